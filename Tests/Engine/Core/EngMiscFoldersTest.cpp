/*
 * These tests point HOME and the XDG variables into a temporary tree and check which folder paths
 * come back and which folders get created. A small guard class changes a variable and puts the old
 * value back when it goes out of scope, so a test can override the fixture's settings in an inner
 * block. The functions write the path into a caller's buffer and return false on failure. Bad
 * arguments fail silently, while trouble with the environment or the file system is logged, so
 * many tests compare the full log.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/EngFolders.h"
#include "Tests/Support/TestSupport.h"

namespace {
// Sets (or with nullptr unsets) an environment variable for the fixture's life.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer getenv returned. Leaving
    // the optional empty records that the variable was not set, which is not the same as being set
    // to "".
    if (const char* old = getenv(name)) previous_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Guards for the same variable can be nested: the inner one is destroyed first and restores the
  // outer one's value.
  ~EnvVar() {
    if (previous_)
      setenv(name_.c_str(), previous_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// False for a missing path and also for a plain file, so it tells a real folder from something
// else of that name.
bool IsDir(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives the complete log line, so both the reporting function and the message are compared.
std::string Error(const std::string& where, const std::string& message) {
  return " <ERROR>  ( " + where + " )    " + message;
}

// A temporary home with the XDG folders pointing into it.
class Folders : public testing::Test {
 protected:
  // The members depend on this order: the paths are built from root_, and the guards read the
  // paths. Destruction runs backwards, so the environment is restored before the temporary folder
  // goes.
  tess::test::TempDir root_;
  std::string home_ = root_.file("home");
  std::string data_ = root_.file("data/share");  // missing until asked for
  EnvVar homeVar_{"HOME", home_.c_str()};
  EnvVar dataVar_{"XDG_DATA_HOME", data_.c_str()};
  // Unset so that the settings are looked for in .config under the temporary home, not in the
  // folder of whoever runs the tests.
  EnvVar configVar_{"XDG_CONFIG_HOME", nullptr};
  tess::test::LogCapture log_;
  char buffer_[1024] = {};

  // Creates the home but not the data folder. That one lies two levels down, so the code under
  // test has to make "data" before "share".
  void SetUp() override { ASSERT_EQ(mkdir(home_.c_str(), 0700), 0); }
};
}  // namespace

TEST_F(Folders, ApplicationDataFolderFollowsXdgAndIsCreated) {
  ASSERT_TRUE(EngMiscGetUserApplicationDataDirectory(buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), data_);
  EXPECT_TRUE(IsDir(data_));
  {
    EnvVar relative("XDG_DATA_HOME", "relative/share");  // ignored, as the XDG rules say
    ASSERT_TRUE(EngMiscGetUserApplicationDataDirectory(buffer_, sizeof buffer_));
    EXPECT_EQ(std::string(buffer_), home_ + "/.local/share");
  }
  {
    // With the variable missing, the result is the same default below the home as for a relative
    // value. This calls the _PC function directly, which must agree with the general one.
    EnvVar unset("XDG_DATA_HOME", nullptr);
    ASSERT_TRUE(EngMiscGetUserApplicationDataDirectory_PC(buffer_, sizeof buffer_));
    EXPECT_EQ(std::string(buffer_), home_ + "/.local/share");
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(Folders, CreatesTheSubAndSubSubFolders) {
  ASSERT_TRUE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Quorvane", "Tessaron",
                                                                      buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), data_ + "/Quorvane/Tessaron");
  EXPECT_TRUE(IsDir(buffer_));
  // Existing folders are fine the second time.
  ASSERT_TRUE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Quorvane", "Tessaron",
                                                                      buffer_, sizeof buffer_));
  ASSERT_TRUE(EngMiscCreateUserApplicationDataSubDirectoryIfNeeded("Other", buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), data_ + "/Other");
  EXPECT_TRUE(IsDir(buffer_));
  // The Get function just puts the path together. It succeeds for a folder that does not exist and
  // leaves it missing, unlike the Create functions above.
  ASSERT_TRUE(EngMiscGetUserApplicationDataSubDirectory("Not made", buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), data_ + "/Not made");
  EXPECT_FALSE(IsDir(buffer_));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(Folders, ReportsAFolderThatCannotBeMade) {
  // Called for its side effect: it creates the data folder, which the file written next needs.
  ASSERT_TRUE(EngMiscGetUserApplicationDataDirectory(buffer_, sizeof buffer_));
  tess::test::WriteFile(data_ + "/Quorvane", "a file in the way");
  EXPECT_FALSE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("Quorvane", "Tessaron",
                                                                       buffer_, sizeof buffer_));
  // Work stops at the first level, so both lines name the outer folder and not Tessaron. The lower
  // function logs first, then the one that called it.
  std::string path = data_ + "/Quorvane";
  EXPECT_EQ(log_.Lines(),
            (std::vector<std::string>{
                Error("EngFileCreateDirectory", "Failed to create directory <" + path + ">"),
                Error("EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded",
                      "Could not create dir <" + path + ">")}));
}

TEST_F(Folders, RefusesSmallBuffersAndPathsThatDoNotFit) {
  // 255 is one byte under the smallest accepted size. The call with 256 further down gets past
  // this check and fails for another reason.
  EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory(buffer_, 255));
  EXPECT_FALSE(EngMiscGetDesktopDirectory(nullptr, 1024));
  // The application-data path must leave room for '/' and the sub folder.
  std::string sub(1024 - 256, 's');
  // The sub folder is 768 characters long. With the '/' it leaves 255 of the 1,024 bytes for the
  // data path, the size already refused above.
  EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory(sub.c_str(), buffer_, sizeof buffer_));
  EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory(nullptr, buffer_, sizeof buffer_));
  EXPECT_TRUE(log_.Lines().empty());

  // The two names and the '/' between them come to 301 characters, too many for a buffer of 256.
  // They are two names because Linux file systems commonly limit a single one to 255 bytes, and
  // here the buffer should be the sole obstacle.
  std::string deep = root_.file(std::string(150, 'd') + "/" + std::string(150, 'e'));
  EnvVar longData("XDG_DATA_HOME", deep.c_str());
  EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory(buffer_, 256));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{Error(
                              "EngMiscGetUserApplicationDataDirectory_PC", "Could not get app data path")});
}

// Both variables must go: a data folder set through XDG_DATA_HOME would be found without a home.
// The desktop has just the home to start from, so it fails too.
TEST_F(Folders, NoHomeMeansNoFolders) {
  EnvVar noHome("HOME", nullptr);
  EnvVar noData("XDG_DATA_HOME", nullptr);
  EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory(buffer_, sizeof buffer_));
  EXPECT_FALSE(EngMiscGetDesktopDirectory(buffer_, sizeof buffer_));
  EXPECT_EQ(log_.Lines(),
            (std::vector<std::string>{
                Error("EngMiscGetUserApplicationDataDirectory_PC", "Could not get app data directory"),
                Error("EngMiscGetDesktopDirectory_PC", "Could not get desktop directory")}));
}

TEST_F(Folders, DesktopFollowsTheUserDirsFile) {
  // No desktop folder: the home never stands in (a download would be written into it).
  EXPECT_FALSE(EngMiscGetDesktopDirectory(buffer_, sizeof buffer_));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{Error("EngMiscGetDesktopDirectory_PC",
                                                         "Could not get desktop directory")});
  // Cleared after the expected error, so the empty log at the end covers the successful lookups
  // that follow.
  log_.Clear();
  ASSERT_EQ(mkdir((home_ + "/Desktop").c_str(), 0700), 0);
  ASSERT_TRUE(EngMiscGetDesktopDirectory(buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), home_ + "/Desktop");
  ASSERT_EQ(mkdir((home_ + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home_ + "/Schreibtisch").c_str(), 0700), 0);
  // The entry is used in place of ~/Desktop, which exists at this point as well, and its $HOME has
  // to be replaced by the real home path.
  tess::test::WriteFile(home_ + "/.config/user-dirs.dirs",
                        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ASSERT_TRUE(EngMiscGetDesktopDirectory_PC(buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), home_ + "/Schreibtisch");
  // The home named as the desktop is the convention's "no desktop": ~/Desktop serves.
  tess::test::WriteFile(home_ + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
  // The file says "$HOME/" with a slash at the end, which must still be recognised as the home
  // itself.
  ASSERT_TRUE(EngMiscGetDesktopDirectory_PC(buffer_, sizeof buffer_));
  EXPECT_EQ(std::string(buffer_), home_ + "/Desktop");
  EXPECT_TRUE(log_.Lines().empty());
}
