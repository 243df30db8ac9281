/*
 * Asks for paths in the per-user folder and checks the folders made on the way, the parent path
 * handed back for an unusable name, and the fall to the working folder when nothing can be made.
 * The fixture supplies a temporary home, and the expected main folder is computed below it.
 * PrefFolderSetup leaves state that the getters and the log file name depend on, so the later
 * tests call it first and then read its effect through them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Services/PrefFolder.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/UsersFixture.h"

namespace {
using tess::test::LogCapture;

class PrefFolder : public tess::test::UsersFolder {
 protected:
  std::string Main() const { return home_.path() + "/Quorvane/Tessaron"; }
};

// Runs the body with the working folder moved into a fresh temporary folder.
template <typename Body>
void InTempWorkingFolder(Body body) {
  tess::test::TempDir dir;
  char previous[4096];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // An ASSERT that fails inside the body returns from the body alone, so the move back below still
  // runs. The working folder belongs to the whole process and would otherwise carry over into
  // later tests.
  body();
  ASSERT_EQ(chdir(previous), 0);
}
}  // namespace

TEST_F(PrefFolder, FoldersAreMadeUnderTheApplicationData) {
  EXPECT_EQ(std::string(PrefFolderGetMainFolder()), Main());
  EXPECT_TRUE(EngFileDirectoryExists(Main().c_str()));
  EXPECT_EQ(std::string(PrefFolderGetSubFolder("MpSavedGames")), Main() + "/MpSavedGames");
  EXPECT_TRUE(EngFileDirectoryExists((Main() + "/MpSavedGames").c_str()));
  EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users", "Ann.usr")), Main() + "/Users/Ann.usr");
  EXPECT_EQ(std::string(PrefFolderGetFileInMainFolder("Download.part")), Main() + "/Download.part");
}

TEST_F(PrefFolder, BadNamesFallBackToTheParent) {
  LogCapture log;
  // A file name of 127 characters is the longest accepted here, and one more is refused.
  std::string name128(128, 's'), name127(127, 'f');
  struct Case {
    // The text is copied as soon as each call returns, so the rows do not depend on how long a
    // returned pointer stays valid. All seven calls run while the array is filled, before the loop
    // looks at the log.
    std::string got;
    std::string expected;
    const char* line;
  } cases[] = {
      {PrefFolderGetSubFolder(name128.c_str()), Main(),
       "( PrefFolderGetSubFolder )    Invalid sub folder name"},
      {PrefFolderGetSubFolder(""), Main(), "Invalid sub folder name"},
      {PrefFolderGetSubFolder("Users", ""), Main() + "/Users",
       "( PrefFolderGetSubFolder )    No file specified"},
      {PrefFolderGetSubFolder("Users", (name127 + "x").c_str()), Main() + "/Users",
       "( PrefFolderGetSubFolder )    Filename too long"},
      {PrefFolderGetSubFolder("Users", name127.c_str()), Main() + "/Users/" + name127, nullptr},
      {PrefFolderGetFileInMainFolder(nullptr), Main(),
       "( PrefFolderGetMainFolder )    No file specified"},
      {PrefFolderGetFileInMainFolder((name127 + "x").c_str()), Main(), "Filename too long"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected) << (c.line ? c.line : "");
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
  }
  // A plain file where the sub folder should be: it cannot be made.
  tess::test::WriteFile(Main() + "/Blocked", "x");
  EXPECT_EQ(std::string(PrefFolderGetSubFolder("Blocked")), Main());
  EXPECT_TRUE(log.Contains("( PrefFolderGetSubFolder )    Could not create directory <" + Main() +
                           "/Blocked>"));
}

TEST_F(PrefFolder, WorkingFolderWhenTheFoldersCannotBeMade) {
  InTempWorkingFolder([&] {
    LogCapture log;
    PrefFolderSetup("", 0, nullptr);
    EXPECT_TRUE(log.Contains("( PrefFolderSetup )    Invalid folder name"));
    EXPECT_TRUE(log.Contains("( PrefFolderGetMainFolder )    Folder name is empty"));
    // With no folder name the main folder is ".", so the sub folder becomes "./Users" and is
    // really made in the temporary working folder.
    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users")), "./Users");
    EXPECT_TRUE(EngFileDirectoryExists("Users"));

    // Application data that is a file, not a folder.
    std::string file = home_.file("plain");
    tess::test::WriteFile(file, "x");
    setenv("XDG_DATA_HOME", file.c_str(), 1);
    PrefFolderSetup("Tessaron", 0, nullptr);
    EXPECT_STREQ(PrefFolderGetMainFolder(), ".");
    EXPECT_TRUE(log.Contains("( PrefFolderGetMainFolder )    Could not create/get directory"));
  });
}

TEST_F(PrefFolder, SetupPointsTheLogAtTheMainFolder) {
  LogCapture log;  // restores the log afterwards
  EXPECT_EQ(std::string(PrefFolderSetup("Tessaron", 1, "LogFile.txt")), Main());
  EXPECT_EQ(std::string(DebugGetLogFilename()), Main() + "/LogFile.txt");
  // A null name keeps the current log file; only a real name moves it.
  PrefFolderSetLogFile(nullptr);
  EXPECT_EQ(std::string(DebugGetLogFilename()), Main() + "/LogFile.txt");
  PrefFolderSetLogFile("Other.txt");
  EXPECT_EQ(std::string(DebugGetLogFilename()), Main() + "/Other.txt");
}
