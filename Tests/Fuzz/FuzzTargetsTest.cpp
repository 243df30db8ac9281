// Every fuzz target, built as an ordinary function, over the seeds the program's own writers
// make and over the kept inputs of the faults the campaigns found (Fuzz/Regressions), so that
// a mended parser that breaks again fails here without a campaign.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/FuzzTarget.h"
#include "Tests/Support/TestSupport.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

TEST(FuzzTargets, EachTakesItsSeedsAndTheKeptInputsOfMendedFaults) {
  tess::test::TempDir dir;
  ASSERT_TRUE(FuzzWriteSeeds(dir.path().c_str(), TESS_SOURCE_DIR));
  size_t count = 0;
  const FuzzTargetEntry* targets = FuzzTargets(&count);
  ASSERT_GT(count, 0u);
  std::set<std::string> names;
  for (size_t i = 0; i < count; i++) {
    names.insert(targets[i].name);
    size_t inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir.path() + "/" + targets[i].name)) {
      const std::vector<uint8_t> input = ReadAll(file.path());
      EXPECT_EQ(0, targets[i].run(input.data(), input.size())) << file.path();
      inputs++;
    }
    EXPECT_GT(inputs, 0u) << targets[i].name << " has no seeds";
  }
  // Every target seeds are written for is here, and every kept input belongs to one.
  for (const auto& folder : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(names.count(folder.path().filename().string())) << folder.path();
  for (const auto& folder :
       std::filesystem::directory_iterator(std::string(TESS_SOURCE_DIR) + "/Fuzz/Regressions"))
    EXPECT_TRUE(names.count(folder.path().filename().string())) << folder.path();
}

// The profile target's seeds are profiles it accepts, so the save and the load back are fuzzed.
TEST(FuzzTargets, TheProfileSeedsReachTheRoundTrip) {
  tess::test::TempDir dir;
  ASSERT_TRUE(FuzzWriteSeeds(dir.path().c_str(), TESS_SOURCE_DIR));
  size_t count = 0;
  const FuzzTargetEntry* targets = FuzzTargets(&count);
  for (size_t i = 0; i < count; i++) {
    if (std::string(targets[i].name) != "profile") continue;
    for (const char* seed : {"plain", "file"}) {
      const size_t before = FuzzProfileRoundTrips();
      const std::vector<uint8_t> input = ReadAll(dir.path() + "/profile/" + seed);
      ASSERT_FALSE(input.empty()) << seed;
      EXPECT_EQ(0, targets[i].run(input.data(), input.size()));
      EXPECT_EQ(FuzzProfileRoundTrips(), before + 1) << seed << " was refused";
    }
    return;
  }
  FAIL() << "no profile target";
}

TEST(FuzzTargets, KeptInputsAreHexTextWithComments) {
  tess::test::TempDir dir;
  const std::string file = dir.file("kept.hex");
  std::ofstream(file) << "# a comment\n00 ff\n# another 12\n7A\tb0\n";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FuzzReadHexFile(file.c_str(), &bytes));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0xff, 0x7a, 0xb0}), bytes);
  std::ofstream(file) << "0f 1\n";
  EXPECT_FALSE(FuzzReadHexFile(file.c_str(), &bytes));
  std::ofstream(file) << "zz\n";
  EXPECT_FALSE(FuzzReadHexFile(file.c_str(), &bytes));
}

}  // namespace
