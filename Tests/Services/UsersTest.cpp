/*
 * Exercises the player profiles from creation to deletion against real files in a test folder.
 * UserNew, UserLoad and UserSave work on the one global UserProfile and on a loaded flag, so the
 * order of calls matters: a load with 1 as its second argument only checks a file and leaves the
 * flag clear, while one with 0 makes the profile current. Files are made either by UserSave or by
 * writing a record directly, which gets contents onto the disk that UserNew would refuse. Log
 * lines, message boxes and the fixture's counters show what the player or the rest of the program
 * would be told.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/EngEncryption.h"
#include "Engine/Core/EngFile.h"
#include "Platform/PlatFileReplace.h"
#include "Platform/PlatMsgBox.h"
#include "Services/Users.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/UsersFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ReadFile;
using tess::test::WriteFile;

// Adds to the folder fixture two ways round the normal path: a record without a change of the
// current one, and a file without a check of its record.
class Users : public tess::test::UsersFolder {
 protected:
  // A valid record of that name, as UserNew makes it, without making it current.
  static UserProfileRecord MakeRecord(const char* name) {
    // UserNew builds its result in the global record, so that is put aside and put back. Only the
    // record is restored; the loaded flag is not.
    UserProfileRecord saved = UserProfile;
    EXPECT_TRUE(UserNew(name, "Wales"));
    UserProfileRecord made = UserProfile;
    UserProfile = saved;
    return made;
  }
  // Writes a record in the file form, bypassing every check.
  void WriteRecord(const std::string& path, const UserProfileRecord& record) {
    // The same two steps give the form that UserLoad reads: first the fixed byte layout, then its
    // encryption.
    u8 bytes[USER_PROFILE_SIZE];
    UserProfileToBytes(&record, bytes);
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting(path.c_str(), false));
    ASSERT_TRUE(EngEncryptionEncryptAndWriteToOpenFile(&file, bytes, USER_PROFILE_SIZE));
  }
};

// Compares the byte forms rather than the structs, since padding the compiler may add between
// fields has no defined contents.
bool SameRecord(const UserProfileRecord& a, const UserProfileRecord& b) {
  u8 x[USER_PROFILE_SIZE], y[USER_PROFILE_SIZE];
  UserProfileToBytes(&a, x);
  UserProfileToBytes(&b, y);
  return memcmp(x, y, sizeof x) == 0;
}
}  // namespace

TEST_F(Users, NewProfileHasTheDefaults) {
  ASSERT_TRUE(UserNew("Player 2", "Scotland"));
  const UserProfileRecord& p = UserProfile;
  EXPECT_TRUE(UserIsProfileLoaded());
  EXPECT_STREQ(p.name, "Player 2");
  EXPECT_STREQ(p.country, "Scotland");
  EXPECT_EQ(p.version, 1.6f);
  // UserLoad keeps the same bounds: RefusedFilesAreKept has the ids 0 and 32769 turned down.
  EXPECT_GE(p.playerId, 1u);
  EXPECT_LE(p.playerId, 32768u);
  EXPECT_EQ(p.port, 4088u);
  EXPECT_EQ(p.sendRate, 50u);
  for (u8 flag : {p.AutoLogin, p.ShowOnline, p.ShowOffline, p.ShowNumOnline, p.Sounds})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(p.backgroundColour[1], 0.31f);
  EXPECT_EQ(p.ownChatColour[2], 0.45f);
  EXPECT_EQ(p.opponentChatColour[0], 1.0f);
  EXPECT_STREQ(p.reserved520, "Player 1");
  EXPECT_STREQ(p.reserved539, "Unknown");
  EXPECT_EQ(p.reserved606, -1);
  EXPECT_EQ(p.reserved672, 0.5f);
  EXPECT_EQ(p.soloGamesCompleted + p.internetGamesPlayed + p.lanGamesWon, 0u);
  EXPECT_EQ(p.bestLanWin.opponentName[0], 0);
}

TEST_F(Users, SetDefaultsClearsStatisticsAndKeepsIdentity) {
  ASSERT_TRUE(UserNew("Ann", "Wales"));
  // The id is drawn when the profile is made, so it has to be remembered here to show that the
  // defaults do not replace it.
  u32 id = UserProfile.playerId;
  UserProfile.bestSoloScore = 30;
  UserProfile.worstLanLoss = {3, 40, "Bob"};
  UserProfile.port = 5000;
  UserSetDefaults();
  EXPECT_EQ(UserProfile.bestSoloScore, 0);
  EXPECT_EQ(UserProfile.worstLanLoss.opponentScore, 0);
  EXPECT_EQ(UserProfile.worstLanLoss.opponentName[0], 0);
  EXPECT_EQ(UserProfile.port, 4088u);
  EXPECT_STREQ(UserProfile.name, "Ann");
  EXPECT_EQ(UserProfile.playerId, id);
}

TEST_F(Users, NameRules) {
  // There are three outcomes. A text that fits with its terminator is accepted, one that just
  // fills its field (16 or 64 bytes) is refused quietly, and a longer one counts as a caller's
  // error. A character outside letters, digits and spaces is refused quietly too.
  struct Case {
    std::string name;
    std::string country;
    bool ok;
    bool fatal;  // logged as a caller's error and the program closed
  } cases[] = {
      {"Abc 123 xyz 456", "Wales", true, false},  // 15 characters
      {"Player 2", "Wales", true, false},
      {"", "Wales", true, false},                   // the screens refuse it
      {"Abcdefghijklmnop", "Wales", false, false},  // 16
      {"Abcdefghijklmnopq", "Wales", false, true},  // 17
      {"Jean-Luc", "Wales", false, false},
      {"Zo\xe9", "Wales", false, false},
      {"a/b", "Wales", false, false},
      {"Ann", std::string(63, 'c'), true, false},
      {"Ann", std::string(64, 'c'), false, false},  // no room left for the terminator
      {"Ann", std::string(65, 'c'), false, true},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the lines of a fatal case from being found in the next
    // one.
    LogCapture log;
    EXPECT_EQ(UserNew(c.name.c_str(), c.country.c_str()), c.ok)
        << c.name << " " << c.country.size();
    // The spelling is that of the logged text, so both have to change together.
    EXPECT_EQ(log.Contains("( UserNew )    Invlalid name or country"), c.fatal) << c.name;
    EXPECT_EQ(log.Contains("CLOSING DOWN"), c.fatal) << c.name;
  }
  // A null name or country is refused and logged like a text that is too long.
  for (auto [name, country] :
       {std::pair<const char*, const char*>{nullptr, "Wales"}, {"Ann", nullptr}}) {
    LogCapture log;
    EXPECT_FALSE(UserNew(name, country));
    EXPECT_TRUE(log.Contains("Invlalid name or country"));
  }
}

TEST_F(Users, SaveCheckLoadAndDelete) {
  ASSERT_TRUE(UserNew("Player 2", "Scotland"));
  UserProfile.bestSoloScore = 12;
  UserProfile.bestInternetWin = {30, 12, "Rival"};
  // Kept for the comparison after the real load further down, because UserNew overwrites the
  // global record in between.
  UserProfileRecord saved = UserProfile;
  UserSave();
  std::string path = UserFile("Player 2");
  std::string first = ReadFile(path);
  // The 16 bytes before the encrypted record and its 680 bytes make 696.
  ASSERT_EQ(first.size(), 696u);
  EXPECT_EQ(lastPlayers_, std::vector<std::string>{"Player 2"});
  UserSave();
  std::string second = ReadFile(path);
  ASSERT_EQ(second.size(), 696u);
  // The leading 16 bytes change with each save although the profile did not, so two saves of one
  // profile cannot be compared as files; SameRecord is there for that.
  EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
  EXPECT_NE(first, second);
  // Nothing but the profile is left in the folder.
  size_t entries = 0;
  // Counts whatever lies beside the profile, such as a temporary file that a save failed to
  // remove.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.path() != path;
  EXPECT_EQ(entries, 0u);

  // A check reads the file and changes nothing else.
  ASSERT_TRUE(UserNew("Other", "Wales"));
  UserProfileRecord other = UserProfile;
  // Starts at a value the file does not hold, so the 0 below must have come from the load.
  u8 continueAtOnce = 9;
  EXPECT_TRUE(UserLoad("Player 2", 1, &continueAtOnce));
  EXPECT_EQ(continueAtOnce, 0);
  // Even a successful check clears the loaded flag, while the global record still holds "Other".
  // The checked data is reached through UserGetCheckedProfile instead.
  EXPECT_FALSE(UserIsProfileLoaded());
  EXPECT_TRUE(SameRecord(UserProfile, other));
  ASSERT_NE(UserGetCheckedProfile(), nullptr);
  EXPECT_STREQ(UserGetCheckedProfile()->country, "Scotland");
  EXPECT_EQ(mainScreens_, 0);

  // Now the profile becomes current: the record is replaced, the flag is set, the main screen is
  // asked for once and the name is noted as the last player.
  EXPECT_TRUE(UserLoad("Player 2", 0, nullptr));
  EXPECT_TRUE(UserIsProfileLoaded());
  EXPECT_TRUE(SameRecord(UserProfile, saved));
  EXPECT_EQ(mainScreens_, 1);
  EXPECT_EQ(lastPlayers_.back(), "Player 2");

  EXPECT_TRUE(UserDelete("Player 2"));
  EXPECT_TRUE(ReadFile(path).empty());
  // The file is already gone, so a second deletion reports failure.
  EXPECT_FALSE(UserDelete("Player 2"));
  LogCapture log;
  EXPECT_FALSE(UserLoad("Player 2", 0, nullptr));
  EXPECT_TRUE(log.Contains("( UserLoad )    Could not load user file <" + path + ">"));
}

TEST_F(Users, RefusedFilesAreKept) {
  using Damage = std::function<void(const std::string& path)>;
  // Writes a whole new file from a changed record. Its encryption is in order, so the refusal has
  // to come from the check of the field that was changed.
  auto record = [this](std::function<void(UserProfileRecord*)> change) -> Damage {
    return [this, change](const std::string& path) {
      UserProfileRecord r = MakeRecord("Victim");
      change(&r);
      WriteRecord(path, r);
    };
  };
  // Changes the encrypted file itself, for damage to its length or raw contents. Both helpers
  // capture the change by value because the returned function runs after they have ended.
  auto bytes = [](std::function<void(std::string*)> change) -> Damage {
    return [change](const std::string& path) {
      std::string data = ReadFile(path);
      change(&data);
      WriteFile(path, data);
    };
  };
  // Each limit is tried just past its edge where it has one: 695 and 697 bytes around the valid
  // 696, id 32769 above 32768, version 1.61 beside 1.6.
  struct Case {
    const char* what;
    Damage damage;
  } cases[] = {
      {"truncated", bytes([](std::string* d) { d->resize(695); })},
      {"long", bytes([](std::string* d) { d->push_back('x'); })},
      {"empty", bytes([](std::string* d) { d->clear(); })},
      {"damaged version", bytes([](std::string* d) { (*d)[17] ^= 0x40; })},
      {"foreign", bytes([](std::string* d) { *d = std::string(696, '\x5a'); })},
      {"version 1.5", record([](UserProfileRecord* r) { r->version = 1.5f; })},
      {"version 1.61", record([](UserProfileRecord* r) { r->version = 1.61f; })},
      {"unterminated name", record([](UserProfileRecord* r) { memset(r->name, 'a', 16); })},
      {"name with a separator", record([](UserProfileRecord* r) { strcpy(r->name, "../x"); })},
      {"empty name", record([](UserProfileRecord* r) { r->name[0] = 0; })},
      {"unterminated country", record([](UserProfileRecord* r) { memset(r->country, 'c', 64); })},
      {"unterminated address",
       record([](UserProfileRecord* r) { memset(r->lobbyServerAddress, '1', 16); })},
      {"unterminated opponent",
       record([](UserProfileRecord* r) { memset(r->worstLanLoss.opponentName, 'o', 16); })},
      {"player id 0", record([](UserProfileRecord* r) { r->playerId = 0; })},
      {"player id 32769", record([](UserProfileRecord* r) { r->playerId = 32769; })},
      {"colour not a number", record([](UserProfileRecord* r) { r->ownChatColour[1] = NAN; })},
      {"colour above 1", record([](UserProfileRecord* r) { r->backgroundColour[0] = 1.5f; })},
      {"port above 65535", record([](UserProfileRecord* r) { r->port = 70000; })},
  };
  std::string path = UserFile("Victim");
  ASSERT_TRUE(UserNew("Current", "Wales"));
  // None of the refused loads may touch this record, which is compared after each case.
  UserProfileRecord current = UserProfile;
  for (const Case& c : cases) {
    // Every case starts from a good file that is shown to load, so the later refusal can only be
    // due to the damage. That load also leaves a checked profile behind, which the failed ones
    // must clear.
    WriteRecord(path, MakeRecord("Victim"));
    ASSERT_TRUE(UserLoad("Victim", 1, nullptr)) << c.what;
    c.damage(path);
    // Taken after the damage, because it is the damaged file that must survive the refusal
    // unchanged.
    std::string before = ReadFile(path);
    LogCapture log;
    EXPECT_FALSE(UserLoad("Victim", 1, nullptr)) << c.what;
    // A check fails without a log line, so the single line counted below belongs to the real load.
    EXPECT_TRUE(log.Lines().empty()) << c.what;
    EXPECT_FALSE(UserLoad("Victim", 0, nullptr)) << c.what;
    EXPECT_TRUE(log.Contains("Could not load user file <" + path + ">")) << c.what;
    EXPECT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_EQ(UserGetCheckedProfile(), nullptr);
    EXPECT_EQ(ReadFile(path), before) << c.what;
    EXPECT_TRUE(SameRecord(UserProfile, current)) << c.what;
  }
  EXPECT_EQ(mainScreens_, 0);
}

TEST_F(Users, NamesThatWouldLeaveTheUsersFolder) {
  // This is one level above the Users folder, exactly where "../victim" would lead if the name
  // were joined to the folder unchecked.
  std::string outside = home_.path() + "/Quorvane/Tessaron/victim.usr";
  WriteRecord(outside, MakeRecord("Victim"));
  std::string before = ReadFile(outside);
  // Covers a way up, an absolute path, a subfolder and an empty name. Each must fail in all three
  // calls and leave the filename empty.
  for (const char* name : {"../victim", "/tmp/x", "a/b", ""}) {
    EXPECT_FALSE(UserMakeFilename(name)) << name;
    EXPECT_STREQ(UserGetFilename(), "") << name;
    EXPECT_FALSE(UserLoad(name, 1, nullptr)) << name;
    EXPECT_FALSE(UserDelete(name)) << name;
  }
  EXPECT_EQ(ReadFile(outside), before);

  // A current profile whose name was changed behind the module's back is not saved.
  ASSERT_TRUE(UserNew("Fine", "Wales"));
  // Written straight into the global record, past the rules of UserNew, so the save itself has to
  // check the name again.
  strcpy(UserProfile.name, "../victim");
  LogCapture log;
  UserSave();
  EXPECT_TRUE(log.Contains("( UserSave )    Problem Creating User File"));
  EXPECT_EQ(ReadFile(outside), before);
  // A save that fails must not note the name as the last player.
  EXPECT_TRUE(lastPlayers_.empty());
  // Fills all 16 bytes and leaves no terminator; a null argument must then be refused as well.
  memset(UserProfile.name, 'x', sizeof UserProfile.name);
  EXPECT_FALSE(UserMakeFilename(nullptr));
}

TEST_F(Users, FailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(UserNew("Keeper", "Wales"));
  UserSave();
  std::string path = UserFile("Keeper");
  std::string before = ReadFile(path);
  ASSERT_EQ(before.size(), 696u);
  // The failure is set at two stages, and each has a log line of its own.
  const struct {
    plat::ReplaceResult stage;
    const char* line;
  } cases[] = {{plat::ReplaceResult::kCreateFailed, "( UserSave )    Problem Creating User File"},
               {plat::ReplaceResult::kWriteFailed, "( UserSave )    Problem Writing to User File"}};
  for (const auto& c : cases) {
    LogCapture log;
    plat::test::FailNextReplace(c.stage);
    // This value must not reach the disk. The reload below finds 0 again and so also resets the
    // record for the next case.
    UserProfile.bestSoloScore = 99;
    UserSave();
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_TRUE(UserLoad("Keeper", 0, nullptr));
    EXPECT_EQ(UserProfile.bestSoloScore, 0);
  }
}

// Outlives a single test, so each test that reads it clears it first.
std::vector<plat::test::MsgBoxCall> g_boxes;
// Answers OK at once, so a save that shows a box goes on without anybody to press the button.
int RecordBox(const plat::test::MsgBoxCall& call) {
  g_boxes.push_back(call);
  return plat::IDOK;
}

// A profile that cannot be saved (a folder stands where its file goes) is told in one box with
// its path while the failure lasts; once a save succeeds, the next failure is told again.
TEST_F(Users, AProfileThatCannotBeSavedIsToldOnceInABox) {
  g_boxes.clear();
  plat::test::SetMsgBoxResponder(RecordBox);
  ASSERT_TRUE(UserNew("Keeper", "Wales"));
  const std::string path = UserFile("Keeper");
  // Makes the profile's own path a folder with something in it, which a file cannot replace.
  std::filesystem::create_directories(path + "/in the way");
  UserSave();
  // The cause is still the same, so this second failure must add no box.
  UserSave();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].title, "Problem Writing to User File");
  EXPECT_EQ(g_boxes[0].icon, plat::kIconExclamation);
  EXPECT_NE(g_boxes[0].text.find("  " + path + "  "), std::string::npos) << g_boxes[0].text;
  std::filesystem::remove_all(path);
  // With the folder gone this save succeeds, and that makes the next failure worth telling again.
  UserSave();
  EXPECT_EQ(ReadFile(path).size(), 696u);
  // A different failure from the first one, so the title of the second box differs too.
  plat::test::FailNextReplace(plat::ReplaceResult::kCreateFailed);
  UserSave();
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1].title, "Problem Creating User File");
  plat::test::SetMsgBoxResponder(nullptr);
}

// A file where the players' folder should be: the profile goes to the main folder, and the
// player is told both places in one box, not again on the next save.
TEST_F(Users, AFileInThePlayersFoldersPlaceIsToldWithBothPlaces) {
  g_boxes.clear();
  plat::test::SetMsgBoxResponder(RecordBox);
  const std::string main = home_.path() + "/Quorvane/Tessaron";
  // The folder has to go first, since a file cannot be created under a name a folder holds.
  std::filesystem::remove_all(main + "/Users");
  WriteFile(main + "/Users", "x");
  ASSERT_TRUE(UserNew("Keeper", "Wales"));
  UserSave();
  // The profile lands in the main folder again, but the box has already been shown.
  UserSave();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].title, "Problem Creating Folder");
  EXPECT_NE(g_boxes[0].text.find("  " + main + "/Users  "), std::string::npos) << g_boxes[0].text;
  EXPECT_NE(g_boxes[0].text.find("  " + main + "  instead"), std::string::npos)
      << g_boxes[0].text;
  EXPECT_EQ(ReadFile(main + "/Keeper.usr").size(), 696u);
  // The file that stands in the way belongs to the player and is neither removed nor overwritten.
  EXPECT_EQ(ReadFile(main + "/Users"), "x");
  plat::test::SetMsgBoxResponder(nullptr);
}

// A damaged file is refused with its reason and kept; a new player of its name keeps it aside
// under another name before the new profile is saved.
TEST_F(Users, ADamagedFileIsToldAndKeptAsideBeforeANewPlayerOfItsName) {
  // A length of 100 instead of 696 is enough for the file to count as damaged.
  const std::string damaged(100, 'x');
  WriteFile(UserFile("Dam"), damaged);
  EXPECT_FALSE(UserLoad("Dam", 0, nullptr));
  EXPECT_EQ(UserGetLoadProblem(), USER_LOAD_DAMAGED);
  // The reason follows the latest load: a file that does not exist replaces "damaged" with
  // "missing".
  EXPECT_FALSE(UserLoad("Nobody", 1, nullptr));
  EXPECT_EQ(UserGetLoadProblem(), USER_LOAD_MISSING);
  char text[256];
  UserDescribeLoadProblem("Dam", USER_LOAD_DAMAGED, text, sizeof text);
  EXPECT_STREQ(text, "The profile of Dam could not be loaded: its file is damaged. The file is "
                     "kept as it is.");
  EXPECT_EQ(ReadFile(UserFile("Dam")), damaged);
  ASSERT_TRUE(UserNew("Dam", "Wales"));
  UserSave();
  // The old contents moved to the new name whole, and the plain name is free for the new profile.
  EXPECT_EQ(ReadFile(UserFile("Dam") + ".damaged"), damaged);
  EXPECT_TRUE(UserLoad("Dam", 1, nullptr));
  UserSave();  // its own file is no damage
  EXPECT_FALSE(std::filesystem::exists(UserFile("Dam") + ".damaged2"));
}

// A file renamed by hand to another player's name is refused: saving it would write over the
// file of the player its record names.
TEST_F(Users, RecordOfAnotherNameIsRefused) {
  // The record is valid in itself; only the file's name and the name inside it disagree.
  WriteRecord(UserFile("Copy"), MakeRecord("Original"));
  LogCapture log;
  EXPECT_FALSE(UserLoad("Copy", 1, nullptr));
  EXPECT_FALSE(UserLoad("Copy", 0, nullptr));
  EXPECT_FALSE(UserIsProfileLoaded());
  EXPECT_EQ(mainScreens_, 0);
  EXPECT_TRUE(log.Contains("( UserLoad )    User file <" + UserFile("Copy") +
                           "> holds another player <Original>"));
}

// A record that asks to continue at once does so for the start that reads it; the program
// itself always writes the byte as 0, so it never asks again.
TEST_F(Users, ContinueAtOnceIsNotWrittenBack) {
  UserProfileRecord record = MakeRecord("Quick");
  record.continueAtOnce = 1;
  WriteRecord(UserFile("Quick"), record);
  u8 continueAtOnce = 0;
  ASSERT_TRUE(UserLoad("Quick", 1, &continueAtOnce));
  EXPECT_EQ(continueAtOnce, 1);
  // This load with 0 is needed before the save: the check above leaves the loaded flag clear, and
  // UserSave writes nothing then.
  ASSERT_TRUE(UserLoad("Quick", 0, &continueAtOnce));
  EXPECT_EQ(continueAtOnce, 1);
  UserSave();
  ASSERT_TRUE(UserLoad("Quick", 1, &continueAtOnce));
  EXPECT_EQ(continueAtOnce, 0);
}

TEST_F(Users, NothingIsSavedWithoutAProfile) {
  // Sets the flag and leaves "Ghost" in the global record. The failed load below clears only the
  // flag, so without that test in UserSave a Ghost file would appear.
  ASSERT_TRUE(UserNew("Ghost", "Wales"));
  UserLoad("Nobody", 1, nullptr);  // any load clears the loaded flag
  UserSave();
  EXPECT_TRUE(ReadFile(UserFile("Ghost")).empty());
}

TEST(UsersSetupTest, ItemFilesAndBlock) {
  UsersSetupBlock block{};
  block.useTitlePicture = 1;
  block.x = 130;
  block.w = 380;
  // The block alone is accepted but does not complete the setup, as there is no function yet to
  // name the item files.
  ASSERT_TRUE(UsersSetup(&block, nullptr));
  EXPECT_FALSE(UsersIsSetup());
  EXPECT_EQ(UsersGetItemFilename(0), nullptr);
  ASSERT_TRUE(
      UsersSetup(nullptr, [](i32 item) { return item == 0 ? "Data/1020.dat" : "Data/1051.dat"; }));
  EXPECT_TRUE(UsersIsSetup());
  EXPECT_STREQ(UsersGetItemFilename(1), "Data/1051.dat");
  // The second call passed no block, and the width from the first is still there: a null argument
  // keeps what was set before.
  EXPECT_EQ(UsersGetSetupBlock()->w, 380.0f);
}
