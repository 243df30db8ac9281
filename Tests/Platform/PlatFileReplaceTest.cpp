#include "Platform/PlatFileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/TestSupport.h"

using tess::test::ReadFile;
using tess::test::WriteFile;

namespace {
size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.exists();
  return n;
}
}  // namespace

TEST(PlatFileReplace, ReplacesWholeAndLeavesNoTemporaryFile) {
  tess::test::TempDir dir;
  std::string path = dir.file("p.usr");
  WriteFile(path, "old content");
  ASSERT_EQ(plat::ReplaceFileDurably(path.c_str(), "new", 3), plat::ReplaceResult::kOk);
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder that does not exist cannot hold the temporary file.
  std::string missing = dir.file("none/p.usr");
  EXPECT_EQ(plat::ReplaceFileDurably(missing.c_str(), "x", 1), plat::ReplaceResult::kCreateFailed);
  // A target that is a folder cannot be replaced; the temporary file goes again.
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_EQ(plat::ReplaceFileDurably(dir.file("folder").c_str(), "x", 1),
            plat::ReplaceResult::kWriteFailed);
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Two writers of one file at the same moment: every read between and after sees one of the
// two whole contents, never an empty or mixed file.
TEST(PlatFileReplace, SimultaneousWritersEachLeaveAWholeFile) {
  tess::test::TempDir dir;
  std::string path = dir.file("p.usr");
  const std::string a(696, 'a'), b(696, 'b');
  WriteFile(path, a);
  auto writer = [&](const std::string& content) {
    for (int i = 0; i < 50; ++i)
      EXPECT_EQ(plat::ReplaceFileDurably(path.c_str(), content.data(), content.size()),
                plat::ReplaceResult::kOk);
  };
  std::thread t1(writer, a), t2(writer, b);
  int bad = 0;
  for (int i = 0; i < 200; ++i) {
    std::string seen = ReadFile(path);
    bad += seen != a && seen != b;
  }
  t1.join();
  t2.join();
  EXPECT_EQ(bad, 0);
  std::string last = ReadFile(path);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

namespace {
std::vector<std::string> g_seenWhileWriting;
std::string g_folderWritten;
}  // namespace

// While the data is written, the folder holds the file and a hidden temporary file that starts
// and ends unlike it, so that a listing of the folder's own files never takes it for one.
TEST(PlatFileReplace, TheTemporaryFileIsHiddenAndNamedApart) {
  tess::test::TempDir dir;
  std::string path = dir.file("7_game.dat");
  WriteFile(path, "old");
  g_folderWritten = dir.path();
  g_seenWhileWriting.clear();
  plat::test::SetReplaceStepHook([](plat::test::ReplaceStep step) {
    if (step != plat::test::ReplaceStep::kTempClosed) return;
    for (const auto& e : std::filesystem::directory_iterator(g_folderWritten))
      g_seenWhileWriting.push_back(e.path().filename());
  });
  EXPECT_EQ(plat::ReplaceFileDurably(path.c_str(), "new", 3), plat::ReplaceResult::kOk);
  plat::test::SetReplaceStepHook(nullptr);
  ASSERT_EQ(g_seenWhileWriting.size(), 2u);
  std::sort(g_seenWhileWriting.begin(), g_seenWhileWriting.end());
  EXPECT_EQ(g_seenWhileWriting[1], "7_game.dat");
  const std::string& temp = g_seenWhileWriting[0];
  EXPECT_EQ(temp.rfind(".7_game.dat.", 0), 0u) << temp;
  EXPECT_EQ(temp.size(), std::string(".7_game.dat.").size() + 6) << temp;
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}
