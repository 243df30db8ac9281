// The manual connection's address list file: loaded, every row shown, then saved; what a save
// writes must load and save again to the same bytes.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/Direct/DirectClientIpList.h"

namespace {

std::string Contents(const std::string& path) {
  // Binary mode keeps line endings as they were written, so the comparison is byte for byte. A
  // file that does not open reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TESS_FUZZ_TARGET(iplist) {
  FuzzLogRestart();
  static const std::string file = std::string(FuzzTempFolder()) + "/Fuzz_IPs.txt";
  static const std::string first = std::string(FuzzTempFolder()) + "/First_IPs.txt";
  static const std::string second = std::string(FuzzTempFolder()) + "/Second_IPs.txt";
  FuzzWriteFile(file.c_str(), data, size);
  FUZZ_REQUIRE(DirectClientLoadIpList(file.c_str()), "a readable list failed to load");
  const DirectClientIpList* list = DirectClientGetIpList();
  FUZZ_REQUIRE(list->count >= 0 && list->count <= DIRECTCLIENT_MAX_ENTRIES, "count out of range");
  // The bound includes the row just past the last entry, so an empty list still has row 0 asked
  // for.
  for (i32 i = 0; i <= list->count; i++)
    FUZZ_REQUIRE(strlen(DirectClientIpListRowText(i)) < 128, "a row text runs long");
  // The input itself may be in a form that a save would not write, so it is not compared. The
  // first save sets the form, and the second must reproduce it.
  FUZZ_REQUIRE(DirectClientSaveIpList(first.c_str()), "a loaded list failed to save");
  FUZZ_REQUIRE(DirectClientLoadIpList(first.c_str()), "a saved list failed to load");
  FUZZ_REQUIRE(DirectClientSaveIpList(second.c_str()), "a reloaded list failed to save");
  FUZZ_REQUIRE(Contents(first) == Contents(second),
               "a saved list does not read back as it was written");
  return 0;
}
