/*
 * Runs the game's sound slots over generated WAV files whose sample rates reveal which file a slot
 * loaded. SoundInit fills the slots from Data/ in the working folder; after that, plays come by
 * slot number, through the toolkit's hook or through the rules' hooks. The tests read the result
 * from buffer status, frequency and volume, and from the captured log. The folder, the fixtures
 * and the choice of device must be in place before SoundInit, and SoundRelease comes before the
 * device choice is undone. One test plays a whole network game on a fake clock, and the last one
 * loads the built sound files when they exist.
 */
#include "Game/View/TessaronSound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/MWin/MWinSound.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/TessaronTurnSound.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/TurnDriver.h"
#include "Tests/Support/WavFixture.h"

namespace tess::test {
namespace {

// Each media file gets a rate of its own, so a slot's frequency tells which file it holds.
u32 RateOf(i32 number) { return 8000 + u32(number - 1060) * 500; }

// Holds every file number that kTable uses, so a complete SoundInit finds all its files. With
// these numbers the rates run from 8000 for 1060 to 26500 for 1097.
constexpr i32 kFiles[] = {1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1080,
                          1081, 1082, 1083, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097};

// A working folder holding Data/ with a fixture for every media file, entered for the test.
class GameSounds : public ::testing::Test {
 protected:
  // The slots name their files relative to the working folder, so the fixtures are written first
  // and the folder is entered afterwards. The old folder is kept for TearDown.
  void SetUp() override {
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(mkdir(dir_.file("Data").c_str(), 0755), 0);
    for (i32 n : kFiles) WriteFixture(n);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    plat::test::SoundUseNullDevice(true);
  }
  // The sounds are released while the null device is still chosen, and the hooks are taken off so
  // that later tests do not call into this one. The temporary folder is left before dir_ is
  // destroyed.
  void TearDown() override {
    SoundRelease();
    GameSetHooks(nullptr);
    plat::test::SoundUseNullDevice(false);
    MWinSoundSetHooks(nullptr);
    ASSERT_EQ(chdir(cwd_), 0);
  }
  // Four equal samples are enough, because the tests look at the rate and the playing status and
  // not at the sound itself.
  void WriteFixture(i32 n) {
    WavFields fields{.rate = RateOf(n), .data = Pcm16({8000, 8000, 8000, 8000})};
    WriteFile(dir_.file("Data/" + std::to_string(n) + ".dat"), MakeWav(fields));
  }
  // A slot without a buffer, as after a failed load, counts as not playing.
  bool Playing(i32 slot) {
    const EngSound& s = SoundGetSlot(slot);
    u32 status = 0;
    return s.buffer && s.buffer->GetStatus(&status) == plat::SOUND_OK &&
           status == plat::SOUND_STATUS_PLAYING;
  }
  i32 CountPlaying() {
    i32 n = 0;
    for (i32 slot = 0; slot < kSoundSlots; slot++) n += Playing(slot) ? 1 : 0;
    return n;
  }
  // Ends the sounds by rendering past them instead of stopping them. The slowest slot plays file
  // 1068 at 12000 x 0.30 = 3600 Hz, where four frames last about 1.1 ms. The output holds two
  // floats for each of its 4096 frames.
  void StopAll() {
    std::vector<float> out(2 * 4096);
    // Every fixture is 4 frames; at most 2.72 x 50 kHz they end within one render.
    plat::test::SoundRender(out.data(), 4096);
  }
  TempDir dir_;
  LogCapture log_;
  char cwd_[4096];
};

// The table as the game's design gives it: file, volume, frequency ratio of every slot.
struct Expected {
  i32 file;
  f32 volume, ratio;
};
// The position in the table is the slot number, 0 to 46. The quiet entries are another slot's file
// at volume 0.3 with its ratio times 1.6: 1.4 becomes 2.24 in slot 18, and 0.30 becomes 0.48 in
// slot 34.
const Expected kTable[kSoundSlots] = {
    {1090, 1, 1},         {1091, 1, 1},         {1092, 1, 1},         {1093, 1, 1},
    {1094, 1, 1},         {1095, 1, 1},         {1096, 1, 1},         {1097, 1, 1},
    {1060, 1, 1},         {1061, 1, 1},         {1062, 1, 1},         {1063, 1, 1},
    {1063, 0.3f, 1.6f},   {1067, 1, 1},         {1067, 1, 1.4f},      {1067, 1, 1.7f},
    {1067, 1, 1.5f},      {1067, 0.3f, 1.6f},   {1067, 0.3f, 2.24f},  {1067, 0.3f, 2.72f},
    {1067, 0.3f, 2.4f},   {1064, 1, 1},         {1065, 1, 1},         {1066, 1, 1},
    {1064, 0.3f, 1.6f},   {1065, 0.3f, 1.6f},   {1066, 0.3f, 1.6f},   {1068, 1, 0.30f},
    {1068, 1, 0.32f},     {1068, 1, 0.34f},     {1068, 1, 0.36f},     {1068, 1, 0.38f},
    {1068, 1, 0.40f},     {1068, 1, 0.42f},     {1068, 0.3f, 0.48f},  {1068, 0.3f, 0.512f},
    {1068, 0.3f, 0.544f}, {1068, 0.3f, 0.576f}, {1068, 0.3f, 0.608f}, {1068, 0.3f, 0.64f},
    {1068, 0.3f, 0.672f}, {1069, 1, 1},         {1070, 1, 1},         {1080, 1, 1},
    {1081, 1, 1},         {1082, 1, 1},         {1083, 1, 1},
};

TEST_F(GameSounds, EverySlotLoadsItsFileWithItsSettings) {
  ASSERT_TRUE(SoundInit());
  for (i32 slot = 0; slot < kSoundSlots; slot++) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const Expected& e = kTable[slot];
    EXPECT_EQ(std::string(g_SoundSlotDefs[slot].file), "Data/" + std::to_string(e.file) + ".dat");
    const EngSound& s = SoundGetSlot(slot);
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.baseFrequency, RateOf(e.file));
    u32 hz = 0;
    s.buffer->GetFrequency(&hz);
    // The tolerance of 1 Hz allows for cutting to whole hertz and for ratios that are inexact as
    // floats. Slot 35 should come to 12000 x 0.512 = 6144.
    EXPECT_NEAR(f64(hz), f64(RateOf(e.file)) * e.ratio, 1.0);
    // Starts at a value that neither expected result has, so a call that sets nothing is noticed.
    // Volumes are hundredths of a decibel: 2000 x log10(0.3) is -1045.8, cut to -1045, and full
    // volume is 0.
    i32 db = 1;
    s.buffer->GetVolume(&db);
    EXPECT_EQ(db, e.volume == 1.0f ? 0 : -1045);
  }
  // The first log line is read only when the check fails, so an empty log is never indexed.
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines()[0];
}

TEST_F(GameSounds, SlotsPlayByNumberAndTheToolkitsEventsReachTheirs) {
  const MWinSoundHooks toolkit = {SoundPlayMWinSound};  // as the program wires it
  MWinSoundSetHooks(&toolkit);
  ASSERT_TRUE(SoundInit());
  SoundPlaySound(SOUND_PICK_UP);
  EXPECT_TRUE(Playing(SOUND_PICK_UP));
  EXPECT_EQ(CountPlaying(), 1);
  StopAll();
  // Slot 47 is one past the last and -1 is below the first. Both are ignored without a log line,
  // as the end of the test confirms.
  SoundPlaySound(47);
  SoundPlaySound(-1);
  EXPECT_EQ(CountPlaying(), 0);
  // The toolkit's events 0 to 3 map to four slots in a row from SOUND_MWIN_FIRST. The check that
  // one sound plays shows that no neighbour is started as well; events outside that range play
  // nothing.
  for (i32 event = 0; event < 4; event++) {
    MWinPlaySound(event);
    EXPECT_TRUE(Playing(SOUND_MWIN_FIRST + event)) << event;
    EXPECT_EQ(CountPlaying(), 1);
    StopAll();
  }
  MWinPlaySound(4);
  MWinPlaySound(-1);
  EXPECT_EQ(CountPlaying(), 0);
  EXPECT_TRUE(log_.Lines().empty());
}

// Two files are missing and one is not a WAV file, yet SoundInit succeeds and the other slots
// load. File 1068 serves slots 27 to 40, so one bad file silences all of those.
TEST_F(GameSounds, AFileThatDoesNotLoadLeavesItsSlotsSilent) {
  ASSERT_EQ(remove("Data/1069.dat"), 0);
  ASSERT_EQ(remove("Data/1090.dat"), 0);
  WriteFile("Data/1068.dat", "not a sound");
  ASSERT_TRUE(SoundInit());
  EXPECT_TRUE(log_.Contains("( SoundLoadGameSounds )    Could not load start turn sound"));
  EXPECT_TRUE(log_.Contains("( SoundLoadMpSounds )    Could not load mp login sound"));
  EXPECT_TRUE(log_.Contains("( LoadSoundFromFileDX )    Invalid format in Data/1068.dat"));
  EXPECT_TRUE(log_.Contains("( SoundLoadGameSounds )    Could not load stones sound"));
  for (i32 slot : {i32(SOUND_TURN_START), i32(SOUND_MP_LOGGED_IN), i32(SOUND_STONE_NOTE), 40})
    EXPECT_FALSE(SoundGetSlot(slot).loaded) << slot;
  EXPECT_TRUE(SoundGetSlot(SOUND_TURN_END).loaded);
  log_.Clear();
  // Unlike a slot number out of range, a valid slot without a buffer does leave a log line.
  SoundPlaySound(SOUND_TURN_START);
  EXPECT_TRUE(log_.Contains("( EngSound::PlayDX )    Sound called but no buffer present"));
  EXPECT_EQ(CountPlaying(), 0);
}

TEST_F(GameSounds, NoAudioDeviceMeansASilentGame) {
  // The null device would hide the driver failure, so it is switched off and SDL is given a driver
  // name it does not have. The variable is needed just while SoundInit runs.
  plat::test::SoundUseNullDevice(false);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(SoundInit());
  }
  EXPECT_TRUE(log_.Contains(
      "( EngSoundInit_DX9 )    DirectSoundCreate - No sound driver is available for use."));
  EXPECT_TRUE(log_.Contains("( SoundInit )    EngSoundInit() failed"));
  log_.Clear();
  SoundPlaySound(SOUND_PICK_UP);
  MWinPlaySound(0);
  EXPECT_TRUE(log_.Lines().empty()) << "a silent game logs nothing more";
}

// The program's whole sound start-up on SDL's dummy driver, then a network game with the real
// slots behind the rules' sound hooks and the turn announcement on the settable clock.
TEST_F(GameSounds, AWholeGameOnTheDummyDriver) {
  plat::test::SoundUseNullDevice(false);
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(SoundInit());
  ASSERT_TRUE(EngSoundIsSetUp());
  plat::test::FakeClock clock;
  plat::test::SetClock(&clock);
  // Started after the fake clock is set, so that the engine's time counts from that clock. The
  // same pair of calls after the loop goes back to the real one, before the local clock object is
  // gone.
  ComDxWinStartTimer();
  ResetRules(GAME_NETWORK);
  // Static because the hook is a plain function pointer and its lambda cannot capture. It is
  // cleared because its contents would last into a repeated run.
  static std::vector<i32> played;
  played.clear();
  // Copies the hooks in force after ResetRules and replaces three of them, so the rest stay as
  // they were.
  GameHooks hooks = g_GameHooks;
  hooks.playSound = [](i32 slot) {
    played.push_back(slot);
    SoundPlaySound(slot);
  };
  hooks.scheduleTurnSound = TessaronScheduleTurnSound;
  hooks.resetTurnSound = TessaronResetTurnSound;
  GameSetHooks(&hooks);
  EngMiscSeedRandom(9);
  TessaronInitForNewGame(true);
  i32 turns = 0, changes = 0;
  // The fixed seed makes the game repeatable, and the step limit ends the loop if the game never
  // finishes. A fatal failure breaks out instead of returning, so that the clock below is still
  // put back.
  for (i32 step = 0; step < 3000 && !gvars.gameOver; step++) {
    const i32 mover = gvars.playerToMove;
    // The state before the action is recorded first, because a change of mover is recognised by
    // comparing it with the new state.
    TessaronSetLastGameVarsFromGameVars();
    TwoSeatStep(&turns);
    if (HasFatalFailure()) break;
    if (gvars.playerToMove != mover) changes++;
    // A second of frames between actions, the game tick's announcement first in each.
    for (i32 frame = 0; frame < 60; frame++) {
      clock.seconds += 1.0 / 60.0;
      EngMiscUpdateTime();
      TessaronPlayDueTurnSound();
    }
  }
  plat::test::SetClock(nullptr);
  ComDxWinStartTimer();
  EXPECT_TRUE(gvars.gameOver);
  i32 announcements = 0;
  for (i32 slot : played) {
    EXPECT_TRUE(SoundGetSlot(slot).loaded) << slot;
    announcements += slot == SOUND_TURN_START || slot == SOUND_TURN_END ? 1 : 0;
  }
  EXPECT_GT(played.size(), 20u);
  EXPECT_GT(changes, 10);
  // The second between actions is longer than either announcement delay, so one announcement has
  // been played before the mover can change again, and the two counts must agree.
  EXPECT_EQ(announcements, changes) << "each change of mover announced once";
  // The sound module's error lines begin with a function name in brackets, such as "( SoundInit
  // )", so none of that form may appear.
  for (const std::string& line : log_.Lines())
    EXPECT_EQ(line.find("( "), std::string::npos) << line;
  SoundRelease();
  EXPECT_FALSE(EngSoundIsSetUp());
}

// The files the build makes, when they are there.
TEST(GameSoundFiles, TheShippedFilesLoadIntoEverySlot) {
  const char* shipped = "../Data/1060.dat";
  struct stat st;
  // Skips before the folder or the device has been changed, so nothing needs undoing.
  if (stat(shipped, &st) != 0) GTEST_SKIP() << "the build has made no sound files yet";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The slots' names begin with Data/, so the tests' parent folder must be the working folder
  // while they load.
  ASSERT_EQ(chdir(".."), 0);
  plat::test::SoundUseNullDevice(true);
  LogCapture log;
  EXPECT_TRUE(SoundInit());
  for (i32 slot = 0; slot < kSoundSlots; slot++) EXPECT_TRUE(SoundGetSlot(slot).loaded) << slot;
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  SoundRelease();
  plat::test::SoundUseNullDevice(false);
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
}  // namespace tess::test
