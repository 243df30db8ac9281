// Saved network games: the header's bytes, the file of a game from its start through its saves,
// the search for the opponent's game, and saves that fail or are killed half-way.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "Engine/Core/EngBytes.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Platform/PlatFileReplace.h"
#include "Platform/PlatTime.h"
#include "Services/PrefFolder.h"
#include "Tests/Multiplayer/PreGame/MpPreGameFixture.h"

using namespace mptest;
using tess::test::ReadFile;
using tess::test::WriteFile;

namespace {

// The sizes written as plain text further down follow from this value: with its 124-byte header a
// sound file is 124 + 3068 = 3192 bytes, which is why the refusals name 3191, 3193 and 3067.
constexpr u32 kDataSize = 3068;
const plat::LocalTime kStart = {2026, 12, 24, 16, 35, 22};
const plat::LocalTime kLater = {2026, 12, 25, 9, 5, 7};
// The user id comes first, then the start time as day, month, year, hour, minute and second. Parts
// under ten are padded with a zero, as 09_05_07 shows in the later name.
constexpr const char* kStartFile = "101_24_12_2026_16_35_22.game";
constexpr const char* kLaterFile = "101_25_12_2026_09_05_07.game";

// Byte i is seed + 7i, cut to eight bits, so Data(1) begins 1, 8, 15 and Data(2) begins 2, 9, 16.
// Two different seeds differ at each position, so a file mixed from two saves equals neither.
std::vector<u8> Data(u8 seed) {
  std::vector<u8> data(kDataSize);
  for (u32 i = 0; i < kDataSize; ++i) data[i] = static_cast<u8>(seed + i * 7);
  return data;
}

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Alice (user 101) in a two-player pre-game whose player 1 is Bob, over a per-user folder of the
// test's own; saved games are set up as the pre-game's start does it.
class SavedGames : public ::testing::Test {
 protected:
  // The members are constructed before this runs, so XDG_DATA_HOME already points into the
  // temporary folder when the preference folder is set up. Both modules are pointed at the
  // fixture's own state before saved games are set up on it.
  void SetUp() override {
    PrefFolderSetup("Tessaron", 0, nullptr);
    MpPreGameUseState(&pregame_);
    MpSaveGameUseState(&saves_);
    pregame_.details.players = 2;
    pregame_.details.player[0] = Player(0, 101, "Alice", 12);
    pregame_.details.player[1] = Player(1, 202, "Bob", 34);
    plat::test::SetLocalTime(&kStart);
    ASSERT_TRUE(MpSaveGameSetup(101, 1.6f, kDataSize));
  }

  // MpSaveGameExit comes first, while the module still works on saves_; the states are let go
  // last, before the members behind them are destroyed. The hook and the local time are set
  // outside the fixture and would otherwise carry over into the next test. GoogleTest runs this
  // even when an ASSERT in SetUp has failed.
  void TearDown() override {
    MpSaveGameExit();
    plat::test::SetReplaceStepHook(nullptr);
    plat::test::SetLocalTime(nullptr);
    MpSaveGameUseState(nullptr);
    MpPreGameUseState(nullptr);
  }

  std::string Folder() const { return home_.path() + "/Quorvane/Tessaron/MpSavedGames"; }
  std::string File(const std::string& name) const { return Folder() + "/" + name; }

  // With the error code a folder that does not exist yet gives an empty set instead of an
  // exception. Files whose names begin with a dot are listed too, so leftover temporary files show
  // up in the exact comparisons.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), error))
      names.insert(entry.path().filename());
    return names;
  }

  // A game against Bob started and saved once with the data.
  void StartAndSave(const std::vector<u8>& data) {
    MpSaveGameIsSavedGameAvailableForMpOpponent(1);  // the pre-game's search names the opponent
    // A failed ASSERT in a helper leaves only the helper; the test that called it runs on.
    ASSERT_TRUE(MpSaveGameInitNewSavedGame());
    ASSERT_TRUE(MpSaveGameSaveCurrentGame(data.data(), kDataSize));
  }

  // The data of the game found for Bob, empty when none.
  std::vector<u8> Found() {
    // Each call searches the folder afresh. The bytes are copied into a vector, so a result kept
    // from one search can still be compared after later searches and saves.
    if (!MpSaveGameIsSavedGameAvailableForMpOpponent(1)) return {};
    u32 size = 0;
    const u8* data = MpSaveGameGetSavedGameData(&size);
    return std::vector<u8>(data, data + size);
  }

  // Declared before xdg_, whose initializer reads the path; members are built in this order and
  // destroyed in the reverse one.
  tess::test::TempDir home_;
  tess::test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.path().c_str()};
  tess::test::LogCapture log_;
  MpPreGameState pregame_{};
  MpSaveGameState saves_{};
};

}  // namespace

TEST(SavedGameHeader, BytesFollowTheLayoutAndReadBack) {
  MpSavedGameHeader header{};
  header.valid = 1;
  header.version = 1.6f;
  header.started = {{2026, 12, 24, {0, 0}}, {16, 35, 22}};
  header.saveCount = 3;
  header.opponent = Player(1, 202, "Bob", 34);
  header.opponent.inMenu = 1;
  header.opponent.wins = 2;
  header.opponent.starter = 1;
  header.opponent.startPressed = 1;
  header.dataSize = 3068;
  u8 bytes[MP_SAVED_GAME_HEADER_SIZE];
  // Filled with a value that the layout does not expect, so a reserved or padding byte the writer
  // skips shows up as 0xEE where the expected image holds zero.
  memset(bytes, 0xEE, sizeof(bytes));
  MpSaveGameHeaderToBytes(&header, bytes);
  // Written out from the layout: little-endian throughout, the opponent's record too.
  std::vector<u8> expected(MP_SAVED_GAME_HEADER_SIZE, 0);
  // Only the bytes listed here are set; the rest of the image must be zero. Numbers have their low
  // byte first: 2026 is 0x07EA and becomes EA 07, 202 is 0x00CA and becomes CA 00, 3068 is 0x0BFC
  // and becomes FC 0B.
  const struct {
    size_t offset;
    std::vector<u8> bytes;
  } fields[] = {
      {0, {1, 0, 0, 0}},                       // valid, reserved
      {4, {0xCD, 0xCC, 0xCC, 0x3F}},           // 1.6f
      {8, {0xEA, 0x07, 0, 0, 12, 24, 0, 0}},   // 2026, December, the 24th
      {16, {16, 0, 0, 0, 35, 0, 0, 0, 22, 0, 0, 0}},
      {28, {3, 0, 0, 0}},                      // saves
      {32, {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}},    // player 1, in the menu, details ok
      {42, {0xCA, 0x00, 'B', 'o', 'b', 0}},    // user 202, the name
      {108, {34, 0, 'W', 2, 0, 0, 0, 0, 1, 1, 0, 0}},
      {120, {0xFC, 0x0B, 0, 0}},               // 3068
  };
  for (const auto& f : fields)
    std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + static_cast<long>(f.offset));
  EXPECT_EQ(std::vector<u8>(bytes, bytes + sizeof(bytes)), expected);

  MpSavedGameHeader back{};
  ASSERT_TRUE(MpSaveGameHeaderFromBytes(bytes, &back));
  // What was read is checked by writing it out again and comparing the bytes, which keeps any
  // padding inside the structs out of the comparison.
  u8 again[MP_SAVED_GAME_HEADER_SIZE];
  MpSaveGameHeaderToBytes(&back, again);
  EXPECT_EQ(memcmp(again, bytes, sizeof(bytes)), 0);
  memset(bytes + 44, 'x', MP_PLAYER_NAME_SIZE);  // the name without its end
  EXPECT_FALSE(MpSaveGameHeaderFromBytes(bytes, &back));
}

TEST_F(SavedGames, AGameIsNamedAtItsStartSavedOnEachMoveAndFoundAgain) {
  EXPECT_FALSE(MpSaveGameIsSavedGameAvailableForMpOpponent(1));
  ASSERT_TRUE(MpSaveGameInitNewSavedGame());
  EXPECT_TRUE(log_.Contains(std::string("MP_SAVE_GAME> Game init: <") + kStartFile + ">"));
  EXPECT_TRUE(Names().empty()) << "nothing is written before the first save";
  for (u8 move = 1; move <= 3; ++move) {
    const std::vector<u8> data = Data(move);
    ASSERT_TRUE(MpSaveGameSaveCurrentGame(data.data(), kDataSize));
    const std::string file = ReadFile(File(kStartFile));
    ASSERT_EQ(file.size(), MP_SAVED_GAME_HEADER_SIZE + kDataSize);
    // Offset 28 holds the save count. It must read 1, 2, 3 over the three moves, while the one
    // file is rewritten under the name it got at the start.
    EXPECT_EQ(EngByteReader(reinterpret_cast<const u8*>(file.data()) + 28, 4).U32LE(), move);
    EXPECT_EQ(file.substr(MP_SAVED_GAME_HEADER_SIZE), Text(data));
  }
  EXPECT_EQ(Names(), (std::set<std::string>{kStartFile}));
  // The next meeting: a new pre-game sets saved games up afresh and finds the game.
  MpSaveGameExit();
  ASSERT_TRUE(MpSaveGameSetup(101, 1.6f, kDataSize));
  EXPECT_EQ(Found(), Data(3));
  EXPECT_EQ(MpSaveGameGetSavedGameDataSize(), kDataSize);
  EXPECT_TRUE(log_.Contains(std::string("MP_SAVE_GAME> Got saved game: <") + kStartFile + ">"));
}

// The new game's file is written before the user's older one goes, and nothing of another
// user's is touched.
TEST_F(SavedGames, ANewGameDeletesTheOlderOneOnlyOnceItsFirstSaveIsWritten) {
  StartAndSave(Data(1));
  // This id begins with 101 as well, so a match on the digits alone, without the underscore after
  // them, would take the file for Alice's.
  const std::string other = File("1011_24_12_2026_16_35_22.game");
  WriteFile(other, "another player's");
  plat::test::SetLocalTime(&kLater);
  ASSERT_TRUE(MpSaveGameInitNewSavedGame());
  // The search runs between the start of the new game and its first save and must not undo the
  // start: the save below still goes to the later name.
  EXPECT_EQ(Found(), Data(1)) << "a crash now still leaves the older game";
  const std::vector<u8> next = Data(9);
  // Only the next replace fails. The retry still has to count as the new game's first save,
  // because it is the one that removes the older file.
  plat::test::FailNextReplace(plat::ReplaceResult::kWriteFailed);
  EXPECT_FALSE(MpSaveGameSaveCurrentGame(next.data(), kDataSize));
  EXPECT_TRUE(Names().count(kStartFile)) << "a failed first save keeps it too";
  ASSERT_TRUE(MpSaveGameSaveCurrentGame(next.data(), kDataSize));
  EXPECT_EQ(Names(), (std::set<std::string>{kLaterFile, "1011_24_12_2026_16_35_22.game"}));
  EXPECT_EQ(Found(), next);
  MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
  EXPECT_EQ(Names(), (std::set<std::string>{"1011_24_12_2026_16_35_22.game"}));
  EXPECT_EQ(ReadFile(other), "another player's");
}

TEST(SavedGameFiles, OnlyTheUsersOwnGamesAreListed) {
  MpSaveGameState saves{};
  MpSaveGameUseState(&saves);
  ASSERT_TRUE(MpSaveGameSetup(1, 1.6f, kDataSize));
  // The filter is given bare names, so no file is created. User 1 makes close misses possible: 12_
  // begins with the same digit, 01_ has the same value, and the name with a leading dot has the
  // form of a temporary file.
  const struct {
    const char* name;
    bool own;
  } cases[] = {
      {"1_24_12_2026_16_35_22.game", true},   {"12_24_12_2026_16_35_22.game", false},
      {"1_.game", false},                     {"1_24_12_2026_16_35_22.gam", false},
      {"1_24_12_2026_16_35_22.game.x", false}, {".1_24_12_2026_16_35_22.game.Ab12Cd", false},
      {"01_24_12_2026_16_35_22.game", false}, {"1-24_12_2026_16_35_22.game", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MpSaveGameFilterOwnFiles(0, c.name, "."), c.own) << c.name;
  // The state is a local of this test, so the module is shut down on it and then detached before
  // it goes out of scope.
  MpSaveGameExit();
  MpSaveGameUseState(nullptr);
}

namespace {

struct FileCase {
  const char* what;
  bool found;
  // Changes the decoded header, which is then encoded back into the file's first 124 bytes.
  std::function<void(MpSavedGameHeader&)> header;
  // Runs after the header is back in place and works on the raw bytes, so it can change the file's
  // length or write a name that has no end. Empty when the case needs no such change.
  std::function<void(std::string&)> file = nullptr;
  const char* logged = nullptr;  // the refusal's line
};

}  // namespace

// What makes a file the game against the current opponent; a file that is refused stays.
TEST_F(SavedGames, AFileCountsOnlyWhenItsHeaderIsSoundAndNamesThisOpponent) {
  // The two data size cases also cut the file to fit their header, 124 + 3067 = 3191 bytes and 124
  // + 0 = 124, so that the size itself is refused and not a mismatch with the file's length. In
  // the one byte cases the header still says 3068 and only the length is wrong.
  const FileCase cases[] = {
      {"the game as saved", true, [](MpSavedGameHeader&) {}},
      {"another version", false, [](MpSavedGameHeader& h) { h.version = 1.5f; }},
      {"not valid", false, [](MpSavedGameHeader& h) { h.valid = 0; }},
      {"another opponent's id", false, [](MpSavedGameHeader& h) { h.opponent.userId = 203; }},
      {"another name", false, [](MpSavedGameHeader& h) { strcpy(h.opponent.name, "Bobby"); }},
      {"another country", false, [](MpSavedGameHeader& h) { h.opponent.country = 35; }},
      {"never saved", false, [](MpSavedGameHeader& h) { h.saveCount = 0; }, {}, "saves 0"},
      {"another data size", false, [](MpSavedGameHeader& h) { h.dataSize = kDataSize - 1; },
       [](std::string& f) { f.pop_back(); }, "size 3067"},
      {"no data size", false, [](MpSavedGameHeader& h) { h.dataSize = 0; },
       [](std::string& f) { f.resize(MP_SAVED_GAME_HEADER_SIZE); }, "size 0"},
      {"one byte short", false, [](MpSavedGameHeader&) {},
       [](std::string& f) { f.pop_back(); }, "Invalid file size 3191"},
      {"one byte long", false, [](MpSavedGameHeader&) {},
       [](std::string& f) { f.push_back(0); }, "Invalid file size 3193"},
      {"a short header", false, [](MpSavedGameHeader&) {},
       [](std::string& f) { f.resize(100); }, "No header in"},
      {"a name without its end", false, [](MpSavedGameHeader&) {},
       [](std::string& f) { f.replace(44, MP_PLAYER_NAME_SIZE, MP_PLAYER_NAME_SIZE, 'x'); },
       "Unterminated opponent name"},
  };
  StartAndSave(Data(5));
  const std::string good = ReadFile(File(kStartFile));
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    MpSavedGameHeader header{};
    ASSERT_TRUE(MpSaveGameHeaderFromBytes(reinterpret_cast<const u8*>(good.data()), &header));
    c.header(header);
    // Each case starts from the file as saved, so no change carries over to the next. The first
    // case changes nothing and shows that decoding and encoding the header again does not by
    // itself get a file refused.
    std::string file = good;
    u8 bytes[MP_SAVED_GAME_HEADER_SIZE];
    MpSaveGameHeaderToBytes(&header, bytes);
    file.replace(0, sizeof(bytes), reinterpret_cast<const char*>(bytes), sizeof(bytes));
    if (c.file) c.file(file);
    WriteFile(File(kStartFile), file);
    log_.Clear();
    EXPECT_EQ(Found(), c.found ? Data(5) : std::vector<u8>{});
    if (c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged));
    }
    EXPECT_EQ(ReadFile(File(kStartFile)), file);
  }
}

TEST_F(SavedGames, OfTwoMatchingFilesTheLastListedIsLoaded) {
  StartAndSave(Data(1));
  const std::string first = ReadFile(File(kStartFile));
  plat::test::SetLocalTime(&kLater);
  ASSERT_TRUE(MpSaveGameInitNewSavedGame());
  ASSERT_TRUE(MpSaveGameSaveCurrentGame(Data(2).data(), kDataSize));
  // The second game's first save has deleted this file, so its bytes, read beforehand, are put
  // back to have two matches in the folder.
  WriteFile(File(kStartFile), first);
  // "101_24_..." lists before "101_25_...".
  EXPECT_EQ(Found(), Data(2));
  // The new name has the later date but lists first, since 101_01 sorts before 101_24. Data(1) is
  // then expected, which shows that the order of names decides and not the date in them.
  std::filesystem::rename(File(kLaterFile), File("101_01_01_2027_00_00_00.game"));
  EXPECT_EQ(Found(), Data(1));
}

namespace {
// The hook captures nothing, so the step reaches it through this global. It is set before the
// fork, and the child gets its own copy.
plat::test::ReplaceStep g_killAt;
}  // namespace

// A save killed at any step of its write, or failing there, leaves the last save whole and the
// game found; a temporary file the kill left behind is never taken for a save.
TEST_F(SavedGames, ASaveKilledOrFailingAtAnyStepLeavesTheLastSaveWhole) {
  StartAndSave(Data(1));
  using Step = plat::test::ReplaceStep;
  for (Step step : {Step::kTempCreated, Step::kDataWritten, Step::kDataFlushed, Step::kTempClosed,
                    Step::kRenamed, Step::kFolderFlushed}) {
    SCOPED_TRACE(static_cast<int>(step));
    // Read anew for each step, because a kill after the rename has already made the new data the
    // last save.
    const std::vector<u8> before = Found();
    g_killAt = step;
    // The save runs in a child so that the kill ends only that process. What the child changes in
    // memory is lost with it; the parent sees just what reached the disk.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Set in the child alone, so the parent's own saves further down run without it. SIGKILL
      // cannot be caught, so no cleanup runs after the chosen step.
      plat::test::SetReplaceStepHook([](Step at) {
        if (at == g_killAt) kill(getpid(), SIGKILL);
      });
      MpSaveGameSaveCurrentGame(Data(static_cast<u8>(10 + static_cast<int>(step))).data(),
                                kDataSize);
      // Reached only if the hook never fired at the chosen step; the exit is then a normal one and
      // the check for SIGKILL below fails. _exit also keeps the child from running on into the
      // rest of the test.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The rename is the point where the new save takes the old one's place: killed in the four
    // steps before it, the old data is found, from it on the new.
    const bool replaced = step == Step::kRenamed || step == Step::kFolderFlushed;
    EXPECT_EQ(Found(), replaced ? Data(static_cast<u8>(10 + static_cast<int>(step))) : before);
  }
  for (plat::ReplaceResult failure :
       {plat::ReplaceResult::kCreateFailed, plat::ReplaceResult::kWriteFailed}) {
    const std::vector<u8> before = Found();
    plat::test::FailNextReplace(failure);
    EXPECT_FALSE(MpSaveGameSaveCurrentGame(Data(99).data(), kDataSize));
    EXPECT_EQ(Found(), before);
  }
  EXPECT_TRUE(log_.Contains("Problem creating file <101_24_12_2026_16_35_22.game>"));
  EXPECT_TRUE(log_.Contains("Problem writing file <101_24_12_2026_16_35_22.game>"));
  // The kills before the rename left their temporary files; only the save is the user's.
  EXPECT_GT(Names().size(), 1u);
  MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
  EXPECT_FALSE(MpSaveGameIsSavedGameAvailableForMpOpponent(1));
  // Whatever is left must begin with a dot and the save's name, so deleting the saved games passes
  // over the temporary files.
  for (const std::string& name : Names()) EXPECT_EQ(name.rfind(".101_24_12_2026", 0), 0u) << name;
}

TEST_F(SavedGames, RefusalsAreLoggedAndChangeNothing) {
  const std::vector<u8> data = Data(1);
  // The cases run in this order on one fixture and build on each other. The two refused setups
  // must leave the one from SetUp working, or the game in the fourth case could not start.
  const struct {
    const char* what;
    std::function<bool()> call;
    const char* line;
  } cases[] = {
      {"no user", [] { return MpSaveGameSetup(0, 1.6f, kDataSize); },
       "( MpSaveGameSetup )    Invalid user id"},
      {"no size", [] { return MpSaveGameSetup(101, 1.6f, 0); },
       "( MpSaveGameSetup )    Invalid data size"},
      {"a save before the start", [&] { return MpSaveGameSaveCurrentGame(data.data(), kDataSize); },
       "( MpSaveGameSaveCurrentGame )    Internal Error"},
      {"no data",
       [] {
         MpSaveGameIsSavedGameAvailableForMpOpponent(1);
         // The start has to succeed for the save to be reached and log its line. It writes no
         // file, so the folder is still empty afterwards.
         return MpSaveGameInitNewSavedGame() && MpSaveGameSaveCurrentGame(nullptr, 0);
       },
       "( MpSaveGameSaveCurrentGame )    No data"},
      {"three players",
       [this] {
         pregame_.details.players = 3;
         return MpSaveGameIsSavedGameAvailableForMpOpponent(1);
       },
       "Invalid num players <3>"},
      {"player 2",
       [this] {
         // Puts the two players back after the case before, so that only the player number is
         // wrong.
         pregame_.details.players = 2;
         return MpSaveGameIsSavedGameAvailableForMpOpponent(2);
       },
       "Invalid player num <2>"},
      {"an opponent without details",
       [this] {
         pregame_.details.player[1].detailsOk = 0;
         // The search has to return false for the start to be called at all, and the line looked
         // for is the start's.
         return MpSaveGameIsSavedGameAvailableForMpOpponent(1) || MpSaveGameInitNewSavedGame();
       },
       "( MpSaveGameInitNewSavedGame )    Player 0 not setup"},
      {"not set up",
       [&] {
         // Stands last because nothing is set up after it. TearDown calls MpSaveGameExit once
         // more, so a second call has to do no harm.
         MpSaveGameExit();
         return MpSaveGameSaveCurrentGame(data.data(), kDataSize);
       },
       "( MpSaveGameSaveCurrentGame )    Not setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    EXPECT_FALSE(c.call());
    EXPECT_TRUE(log_.Contains(c.line));
    EXPECT_TRUE(Names().empty());
  }
}
