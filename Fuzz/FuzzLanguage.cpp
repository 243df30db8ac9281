// A language file: loaded from a folder of its own, then every token asked for by name and
// by number, every sub-text and one past the last.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Engine/Core/EngLanguages.h"
#include "Fuzz/FuzzTarget.h"

namespace {

// Every byte of every text answered is read, so a text that runs past its end is seen.
volatile size_t s_sink = 0;

void Touch(const char* text) {
  FUZZ_REQUIRE(text != nullptr, "a lookup answered no text");
  s_sink = s_sink + strlen(text);
}

}  // namespace

TESS_FUZZ_TARGET(language) {
  FuzzLogRestart();
  static const std::string folder = std::string(FuzzTempFolder()) + "/Languages";
  static const std::string file = folder + "/Fuzz.txt";
  static const bool made = (mkdir(folder.c_str(), 0700), true);
  (void)made;
  FuzzWriteFile(file.c_str(), data, size);
  if (!EngLanguagesInit(folder.c_str(), "Fuzz")) return 0;
  for (i32 token = 0;; token++) {
    const char* name = EngLanguagesGetTokenName(token);
    if (!name[0]) break;
    i32 subTexts = 0;
    const i32 found = EngLanguagesGetTokenNum(name, &subTexts);
    FUZZ_REQUIRE(found >= 0 && found <= token, "a token is not found by its own name");
    for (i32 k = 0; k <= subTexts; k++) {
      Touch(EngLanguagesGetString(name, k));
      Touch(EngLanguagesGetStringByTokenNum(token, k));
    }
  }
  EngLanguagesReleaseAll();
  return 0;
}
