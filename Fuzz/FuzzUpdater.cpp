// The version-check script's answer as the updater reads it, and the download's file name
// made from the link it names.
#include <cstring>
#include <string>

#include "Fuzz/FuzzTarget.h"
#include "Services/Updater.h"

namespace {
// Accepts letters, digits, '.', '_' and '-', but not the two folder names made of dots alone. With
// no separator allowed, a name cannot lead out of its folder.
bool NameIsClean(const char* name) {
  if (!strcmp(name, ".") || !strcmp(name, "..")) return false;
  for (const char* c = name; *c; c++) {
    const bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                    (*c >= '0' && *c <= '9') || *c == '.' || *c == '_' || *c == '-';
    if (!ok) return false;
  }
  return true;
}

// Holds for any text, link or not: success and a non-empty name must go together.
void CheckName(const char* link) {
  char name[UPDATER_FILE_NAME_SIZE];
  const bool ok = UpdaterFileNameFromLink(link, name, sizeof name);
  FUZZ_REQUIRE(strlen(name) < sizeof name, "the name is bounded");
  FUZZ_REQUIRE(ok == (name[0] != 0), "a refused name is empty");
  FUZZ_REQUIRE(!ok || NameIsClean(name), "the name keeps to its characters");
}
}  // namespace

TESS_FUZZ_TARGET(updater) {
  FuzzLogRestart();
  char reply[UPDATER_REPLY_SIZE + 1];
  // Longer input is cut to the reply size; the buffer's extra byte leaves room for the zero even
  // then.
  const size_t n = size < UPDATER_REPLY_SIZE ? size : UPDATER_REPLY_SIZE;
  memcpy(reply, data, n);
  reply[n] = 0;
  // Copied first because the parser shortens reply in place; the copy proves that only its end was
  // cut.
  const std::string before(reply);
  char link[UPDATER_LINK_SIZE];
  const bool ok = UpdaterParseReply(reply, link, sizeof link);
  FUZZ_REQUIRE(before.compare(0, strlen(reply), reply) == 0, "the text is the answer's start");
  FUZZ_REQUIRE(!ok || strstr(reply, "#DL:<") == nullptr, "the text ends before the marker");
  FUZZ_REQUIRE(strlen(link) < sizeof link && !strchr(link, '>'), "the link is bounded");
  FUZZ_REQUIRE(ok || !link[0], "a refused answer names no link");
  CheckName(link);
  // The whole raw answer is tried as a link too, reaching texts the parser would refuse.
  CheckName(before.c_str());
  return 0;
}
