/*
 * Checks moving, listing, creating and deleting files against real temporary folders. Each test
 * builds its own folder, calls the platform functions and then looks at the disk to see what they
 * did. Where a failure's reason matters, LastError is read right after the failing call, before
 * another call can change it. The move between file systems needs a second device and is skipped
 * without one.
 */
#include "Platform/PlatFs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/TestSupport.h"

using tess::test::ReadFile;
using tess::test::WriteFile;

namespace {
// A path that cannot be read gives 0.
dev_t DeviceOf(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// A temporary folder on another file system than the test's TempDir, when there is one.
class OtherFileSystemDir {
 public:
  // mkdtemp writes the final name over the X's in pattern, which is why it is a writable array. On
  // failure path_ stays empty, and the test using the folder skips itself.
  OtherFileSystemDir() {
    char pattern[] = "/dev/shm/tessaron-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~OtherFileSystemDir() {
    // The error_code form reports a failed removal without throwing, as a destructor must not let
    // an exception out.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
}  // namespace

TEST(PlatFs, MoveNeverReplaces) {
  tess::test::TempDir dir;
  std::string from = dir.file("from"), to = dir.file("to");
  WriteFile(from, "payload");
  WriteFile(to, "existing");
  EXPECT_FALSE(plat::MoveFileNoReplace(from.c_str(), to.c_str()));
  EXPECT_EQ(plat::LastError(), EEXIST);
  EXPECT_EQ(ReadFile(to), "existing");
  std::string fresh = dir.file("fresh");
  EXPECT_TRUE(plat::MoveFileNoReplace(from.c_str(), fresh.c_str()));
  EXPECT_EQ(ReadFile(fresh), "payload");
  EXPECT_FALSE(plat::IsRegularFile(from.c_str()));
}

// Across file systems the file is copied and the source deleted, still never replacing.
TEST(PlatFs, MoveAcrossFileSystemsCopies) {
  tess::test::TempDir dir;
  OtherFileSystemDir other;
  if (other.path().empty() || DeviceOf(other.path()) == DeviceOf(dir.path()))
    GTEST_SKIP() << "no second file system to move across";
  std::string from = other.path() + "/download.bin", to = dir.file("download.bin");
  std::string payload(200000, 'x');
  // One odd byte makes the content uneven, so the comparison also catches data copied to the wrong
  // offset.
  payload[12345] = 'y';
  WriteFile(from, payload);
  WriteFile(to, "existing");
  EXPECT_FALSE(plat::MoveFileNoReplace(from.c_str(), to.c_str()));
  EXPECT_EQ(ReadFile(to), "existing");
  EXPECT_TRUE(plat::IsRegularFile(from.c_str()));
  // Frees the target name, so that the same move refused above can now succeed.
  std::remove(to.c_str());
  EXPECT_TRUE(plat::MoveFileNoReplace(from.c_str(), to.c_str()));
  EXPECT_EQ(ReadFile(to), payload);
  EXPECT_FALSE(plat::IsRegularFile(from.c_str()));
}

TEST(PlatFs, ListsNamesInCaseInsensitiveOrder) {
  tess::test::TempDir dir;
  for (const char* name : {"b.usr", "A.usr", "c.usr", "a2.usr"}) WriteFile(dir.file(name), "1234");
  ASSERT_TRUE(plat::MakeDir(dir.file("Dir").c_str()));
  std::vector<std::string> names;
  plat::FindData data{};
  void* handle = plat::FindFirst(dir.path().c_str(), &data);
  ASSERT_NE(handle, nullptr);
  // FindFirst has already filled data with the first entry, so the body runs before FindNext is
  // asked.
  do {
    names.push_back(data.name);
    EXPECT_EQ(data.attributes == plat::kAttrDirectory, names.back() == "Dir");
  } while (plat::FindNext(handle, &data));
  plat::FindClose(handle);
  // Plain byte order would put Dir before a2.usr, as capitals sort first. A.usr precedes a2.usr
  // because '.' sorts before '2'.
  EXPECT_EQ(names, (std::vector<std::string>{"A.usr", "a2.usr", "b.usr", "c.usr", "Dir"}));

  // An empty folder gives null just as a missing one does, so neither leaves a handle to close.
  EXPECT_EQ(plat::FindFirst(dir.file("Dir").c_str(), &data), nullptr);  // empty
  EXPECT_EQ(plat::FindFirst(dir.file("none").c_str(), &data), nullptr);
  EXPECT_EQ(plat::LastError(), ENOENT);
}

TEST(PlatFs, FileAndFolderTests) {
  tess::test::TempDir dir;
  std::string file = dir.file("f"), folder = dir.file("d");
  WriteFile(file, "x");
  ASSERT_TRUE(plat::MakeDir(folder.c_str()));
  EXPECT_TRUE(plat::IsRegularFile(file.c_str()));
  EXPECT_FALSE(plat::IsRegularFile(folder.c_str()));
  EXPECT_TRUE(plat::IsDirectory(folder.c_str()));
  EXPECT_FALSE(plat::IsDirectory(file.c_str()));
  EXPECT_FALSE(plat::MakeDir(folder.c_str()));
  EXPECT_EQ(plat::LastError(), EEXIST);
  EXPECT_STREQ(plat::LastErrorText(), "File exists");
  EXPECT_TRUE(plat::DeleteFile(file.c_str()));
  // The file is already gone, so deleting it again reports failure.
  EXPECT_FALSE(plat::DeleteFile(file.c_str()));
  EXPECT_FALSE(plat::IsRegularFile(nullptr));
  EXPECT_FALSE(plat::IsDirectory(""));
}
