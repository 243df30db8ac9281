/*
 * Checks the two folder iterators, which are used through free functions without a handle and so
 * keep their state inside the module. A listing goes through open, prepare, repeated calls for the
 * next name until an empty one comes back, then cleanup and close. The tests cover order and
 * filtering, empty results, calls made out of turn, and the independence of the two iterators. The
 * fixture supplies a folder of three files and closes both iterators after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/DirList.h"
#include "Tests/Support/TestSupport.h"

namespace {
using Names = std::vector<std::string>;

// Needs a folder opened beforehand. An empty name marks the end, and cleanup finishes the pass but
// leaves the folder open.
Names ListAll() {
  Names names;
  EXPECT_TRUE(DirListPrepareToGetFilenamesInDir());
  for (const char* n = DirListGetNextFilenameInDir(); n[0]; n = DirListGetNextFilenameInDir())
    names.push_back(n);
  DirListCleanupAfterGettingFilenamesInDir();
  return names;
}

// The filter is a plain function with nowhere to keep results, so it records here. A test has to
// clear this before relying on it.
std::vector<u32> g_indices;
// Keeps a.usr and c.usr and refuses B.usr, noting the index it was given even for a name it
// refuses.
bool KeepOddLetters(u32 index, const char* name, const char*) {
  g_indices.push_back(index);
  return name[0] == 'a' || name[0] == 'c';
}
bool RefuseAll(u32, const char*, const char*) { return false; }

class DirList : public ::testing::Test {
 protected:
  // Created out of order and with one capital on purpose: plain byte order would put B.usr first,
  // while the listing is expected to ignore case. The single byte in each file is the size checked
  // later in the find records.
  void SetUp() override {
    for (const char* name : {"c.usr", "B.usr", "a.usr"})
      tess::test::WriteFile(dir_.file(name), "x");
  }
  // Runs while dir_ still exists, and also after tests that never opened one of the iterators.
  void TearDown() override {
    DirListCloseDir();
    DirListUnicodeCloseDir();
  }
  tess::test::TempDir dir_;
};
}  // namespace

TEST_F(DirList, ListsInNameOrderThroughTheFilter) {
  ASSERT_TRUE(DirListOpenDir(dir_.path().c_str(), nullptr));
  EXPECT_EQ(ListAll(), (Names{"a.usr", "B.usr", "c.usr"}));
  EXPECT_EQ(std::string(DirListGetFilenameWithPath("a.usr")), dir_.file("a.usr"));
  // The filter sees the count of names accepted so far.
  g_indices.clear();
  // Opens again without closing first; the new filter takes over from the earlier listing.
  ASSERT_TRUE(DirListOpenDir(dir_.path().c_str(), KeepOddLetters));
  EXPECT_EQ(ListAll(), (Names{"a.usr", "c.usr"}));
  // a.usr gets 0 and is kept, B.usr gets 1 and is refused, so c.usr gets 1 as well.
  EXPECT_EQ(g_indices, (std::vector<u32>{0, 1, 1}));
}

TEST_F(DirList, EmptyListings) {
  tess::test::TempDir empty;
  tess::test::LogCapture log;
  ASSERT_TRUE(DirListOpenDir(empty.path().c_str(), nullptr));
  EXPECT_EQ(ListAll(), Names{});
  ASSERT_TRUE(DirListOpenDir(dir_.path().c_str(), RefuseAll));
  ASSERT_TRUE(DirListPrepareToGetFilenamesInDir());
  EXPECT_EQ(std::string(DirListGetNextFilenameInDir()), "");
  // Asking again past the end keeps giving an empty name.
  EXPECT_EQ(std::string(DirListGetNextFilenameInDir()), "");
  DirListCleanupAfterGettingFilenamesInDir();
  // Finding nothing, or refusing everything, is a normal result and not an error.
  EXPECT_TRUE(log.Lines().empty());
}

// The calls sit in the array's initializer, which runs from top to bottom, so all of them are made
// before the loop checks the first one. The first entry depends on this, as no folder may be open
// yet.
TEST_F(DirList, CallsOutOfOrderAreLogged) {
  tess::test::LogCapture log;
  std::string missing = dir_.file("missing");
  struct Case {
    bool result;
    std::string line;
  } cases[] = {
      {DirListPrepareToGetFilenamesInDir(),
       "( DirListPrepareToGetFilenamesInDir )    Directory not opened - call DirListOpenDir() "
       "first."},
      {DirListOpenDir("", nullptr), "( DirListOpenDir )    Invalid Path Passed In"},
      {DirListOpenDir(std::string(1025, 'x').c_str(), nullptr), "Invalid Path Passed In"},
      {DirListOpenDir(missing.c_str(), nullptr), "( DirListOpenDir )    Directory does not exist"},
      {DirListUnicodeOpenDir(missing.c_str(), nullptr),
       "( DirListUnicodeOpenDir )    Directory does not exist <" + missing + ">"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  ASSERT_TRUE(DirListOpenDir(dir_.path().c_str(), nullptr));
  EXPECT_EQ(std::string(DirListGetNextFilenameInDir()), "");
  // The complaint appears under the prepare call's name, although it was the request for a next
  // name that caused it.
  EXPECT_TRUE(log.Contains(
      "( DirListPrepareToGetFilenamesInDir )    Call DirListPrepareToGetFilenamesInDir() first."));
  DirListCleanupAfterGettingFilenamesInDir();
  EXPECT_TRUE(
      log.Contains("( DirListCleanupAfterGettingFilenamesInDir )    Not getting files in dir"));
  ASSERT_TRUE(DirListPrepareToGetFilenamesInDir());
  // A second prepare is refused while a pass is running; cleanup or close has to come first.
  EXPECT_FALSE(DirListPrepareToGetFilenamesInDir());
  EXPECT_TRUE(log.Contains("Error - get filenames in progress"));
  EXPECT_EQ(std::string(DirListGetFilenameWithPath("")), "");
  // Closes in the middle of a pass. Afterwards no folder is left to build a path from.
  DirListCloseDir();
  EXPECT_EQ(std::string(DirListGetFilenameWithPath("a")), "");
  EXPECT_TRUE(log.Contains("( DirListGetFilenameWithPath )    Not setup"));
}

TEST_F(DirList, RootFolderPaths) {
  ASSERT_TRUE(DirListOpenDir("/", nullptr));
  // The root already ends in a separator, so joining must not add another and give "//tmp".
  EXPECT_EQ(std::string(DirListGetFilenameWithPath("tmp")), "/tmp");
}

TEST_F(DirList, SecondIteratorIsIndependentAndGivesFindRecords) {
  ASSERT_TRUE(DirListOpenDir(dir_.path().c_str(), nullptr));
  ASSERT_TRUE(DirListPrepareToGetFilenamesInDir());
  EXPECT_EQ(std::string(DirListGetNextFilenameInDir()), "a.usr");
  // A trailing separator is taken off the second iterator's folder.
  ASSERT_TRUE(DirListUnicodeOpenDir((dir_.path() + "/").c_str(), nullptr));
  ASSERT_TRUE(DirListUnicodePrepareToGetFilenamesInDir());
  Names names;
  plat::FindData record{};
  for (const char* n = DirListUnicodeGetNextFilenameInDir(&record); n[0];
       n = DirListUnicodeGetNextFilenameInDir(&record)) {
    names.push_back(n);
    EXPECT_EQ(std::string(record.name), n);
    EXPECT_EQ(record.size, 1u);
  }
  // The call that finds no more names also empties the record, which would otherwise still say
  // c.usr.
  EXPECT_EQ(record.name[0], 0);
  EXPECT_EQ(names, (Names{"a.usr", "B.usr", "c.usr"}));
  // The first iterator carries on after a.usr, although the second has run through the same folder
  // in between.
  EXPECT_EQ(std::string(DirListGetNextFilenameInDir()), "B.usr");
}
