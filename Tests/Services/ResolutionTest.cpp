// The start-up settings over a temporary per-user folder: the file's layout, the files that are
// refused, what the settings change in the engine, and a failed save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatFileReplace.h"
#include "Services/Resolution.h"
#include "Tests/Support/ResolutionFixture.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class ResolutionFile : public tess::test::ResolutionFolder {};

TEST_F(ResolutionFile, TheFileHoldsTheRecordAtItsOffsetsAndReadsBack) {
  // This is a reference to the live settings, so each assignment below takes effect without a
  // separate set call.
  ResolutionSettings& s = *ResolutionGet();
  s.windowed = 1;
  s.windowX = 33;
  s.windowY = -1;
  s.windowedWidth = 800;
  s.windowedHeight = 600;
  s.fullScreenWidth = 1280;
  s.fullScreenRefreshRate = 75;
  s.windowedMultisampleType = 4;
  s.fullScreenMultisampleQuality = 2;
  s.mouseSync = 1;
  s.cursorType = 0;
  s.internetTest[1] = RESOLUTION_TEST_DONE;
  ResolutionSetLastPlayer("Ann Lee");
  ResolutionSaveSettings();
  // The bytes are compared at fixed offsets, not through the struct, so a moved field fails here
  // even if saving and loading still agree with each other. Neighbouring numbers differ for the
  // same reason: 33, -1, 800 and 600 could not be swapped unnoticed. Values not assigned above,
  // such as the 32 at offset 40, are the defaults.
  const std::string f = ReadBack();
  ASSERT_EQ(f.size(), RESOLUTION_FILE_SIZE);
  EXPECT_EQ(At<f32>(f, 0), 1.5f);
  EXPECT_EQ(At<f32>(f, 4), 1.6f);
  EXPECT_EQ(At<u8>(f, 8), 1);
  EXPECT_EQ(At<u8>(f, 20), 1);
  EXPECT_EQ(At<i32>(f, 24), 33);
  EXPECT_EQ(At<i32>(f, 28), -1);
  EXPECT_EQ(At<i32>(f, 32), 800);
  EXPECT_EQ(At<i32>(f, 36), 600);
  EXPECT_EQ(At<i32>(f, 40), 32);
  EXPECT_EQ(At<i32>(f, 44), 1280);
  EXPECT_EQ(At<i32>(f, 48), 1040) << "the default full-screen height is the work area's";
  EXPECT_EQ(At<i32>(f, 56), 75);
  EXPECT_EQ(At<i32>(f, 60), 4);
  EXPECT_EQ(At<i32>(f, 72), 2);
  EXPECT_EQ(At<u8>(f, 76), 1);
  EXPECT_EQ(At<u8>(f, 77), 1);
  // The language fills 64 bytes from offset 78, so the next field checked is at 78 + 64 = 142. The
  // 32-bit value after that byte starts at 144, a multiple of four.
  EXPECT_STREQ(f.c_str() + 78, "English");
  EXPECT_EQ(At<u8>(f, 142), 1);
  EXPECT_EQ(At<i32>(f, 144), 1);
  EXPECT_EQ(At<u8>(f, 148), 0);
  EXPECT_EQ(At<u8>(f, 149), 1);
  EXPECT_EQ(At<u8>(f, 312), 0xFF);
  EXPECT_EQ(At<u8>(f, 313), 1);
  EXPECT_STREQ(f.c_str() + 316, "Ann Lee");

  // Putting the defaults back first wipes the edited values from memory, so what is compared next
  // can only have come from the file.
  ResolutionSetDefaults();
  EXPECT_TRUE(ResolutionLoadSettings());
  EXPECT_EQ(ResolutionGet()->windowX, 33);
  EXPECT_EQ(ResolutionGet()->fullScreenRefreshRate, 75);
  EXPECT_STREQ(ResolutionGet()->lastPlayer, "Ann Lee");
}

// Every refused file leaves the defaults; a damaged one says so in the log.
TEST_F(ResolutionFile, RefusedFilesGiveTheDefaults) {
  struct Case {
    const char* what;
    std::string content;
    bool logged;
  };
  // The good file has windowed set to 1 while the default is 0. If the short or the long variant
  // were accepted, the windowed check in the loop would show it.
  const std::string good = Saved([](ResolutionSettings* s) { s->windowed = 1; });
  // The first three rows are refused for their size or version and leave no log line. The other
  // six have the right size and version but hold a value out of range, a text without its end, or
  // a player name that is a path, and those are logged.
  const std::vector<Case> cases = {
      {"short", good.substr(0, RESOLUTION_FILE_SIZE - 1), false},
      {"long", good + "x", false},
      {"older version", Saved([](ResolutionSettings* s) { s->fileVersion = 1.4f; }), false},
      {"windowed flag 7", Saved([](ResolutionSettings* s) { s->windowed = 7; }), true},
      {"width 0", Saved([](ResolutionSettings* s) { s->windowedWidth = 0; }), true},
      {"huge height", Saved([](ResolutionSettings* s) { s->fullScreenHeight = 1 << 30; }), true},
      {"mouse sync 9", Saved([](ResolutionSettings* s) { s->mouseSync = 9; }), true},
      {"unended language", Saved([](ResolutionSettings* s) { memset(s->language, 'a', 64); }),
       true},
      {"player as a path",
       Saved([](ResolutionSettings* s) { snprintf(s->lastPlayer, 20, "../../x"); }), true},
  };
  for (const Case& c : cases) {
    // Each row gets its own capture, because the quiet rows must prove that the line is absent and
    // an earlier row may have logged it.
    LogCapture log;
    tess::test::WriteFile(File(), c.content);
    EXPECT_FALSE(ResolutionLoadSettings()) << c.what;
    const ResolutionSettings& s = *ResolutionGet();
    EXPECT_EQ(s.windowed, 0) << c.what;
    EXPECT_EQ(s.fullScreenWidth, 1920) << c.what;
    EXPECT_EQ(s.fullScreenHeight, 1040) << c.what;
    EXPECT_EQ(s.mouseSync, 2) << c.what;
    EXPECT_STREQ(s.lastPlayer, "") << c.what;
    EXPECT_EQ(log.Contains("Bad resolution values"), c.logged) << c.what;
  }
  // A missing file counts as a refusal too: loading returns false and the defaults stand.
  EngFileDelete(File().c_str());
  EXPECT_FALSE(ResolutionLoadSettings()) << "missing";
  EXPECT_EQ(ResolutionGet()->fullScreenWidth, 1920);
}

TEST_F(ResolutionFile, AppliedSettingsReachTheEngineAndTheWindowSettings) {
  ResolutionSettings& s = *ResolutionGet();
  s.windowed = 1;
  s.windowX = 10;
  s.windowY = 20;
  s.windowedWidth = 2500;  // wider and taller than the work area
  s.windowedHeight = 1400;
  s.windowedMultisampleType = 4;
  s.mouseSync = 1;
  // Applying limits the windowed size to the work area, so 2500 x 1400 becomes 1920 x 1040, while
  // the position 10, 20 passes through unchanged.
  ASSERT_TRUE(ResolutionSetSettings());
  EXPECT_EQ(g_EngScreenWindowed, 1);
  EXPECT_EQ(g_EngMiscScreenWidth, 1920);
  EXPECT_EQ(g_EngMiscScreenHeight, 1040);
  EXPECT_EQ(program_.GetGpuSyncMethod(), 0) << "method 1 is the locked surfaces";
  // Bound to the global itself, so the checks after the second ResolutionSetSettings see the new
  // values without fetching them again.
  const EngWindowSettings& w = g_EngWindowDefaultSettings;
  EXPECT_EQ(w.windowed, 1);
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(w.y, 20);
  EXPECT_EQ(w.width, 1920);
  EXPECT_EQ(w.height, 1040);
  EXPECT_EQ(w.multisampleType, 4);
  ResolutionSaveSettings();
  EXPECT_EQ(At<i32>(ReadBack(), 32), 1920) << "saved reduced to the work area";
  EXPECT_EQ(At<i32>(ReadBack(), 36), 1040);

  s.windowed = 0;
  s.fullScreenWidth = 1280;
  s.fullScreenHeight = 1024;
  s.fullScreenRefreshRate = 75;
  // In both cases tried, the engine's method is one below the setting: mouse sync 1 gave method 0,
  // and 0 gives -1.
  s.mouseSync = 0;
  ASSERT_TRUE(ResolutionSetSettings());
  EXPECT_EQ(w.windowed, 0);
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.refreshRate, 75);
  EXPECT_EQ(program_.GetGpuSyncMethod(), -1) << "off";

  // A depth of zero bits makes the whole apply fail. The capture starts only here, so the line it
  // finds belongs to this call.
  s.fullScreenBitsPerPixel = 0;
  LogCapture log;
  EXPECT_FALSE(ResolutionSetSettings());
  EXPECT_TRUE(log.Contains("Bad resolution values"));
}

// A failure is told once while it lasts (the settings are saved at every player change and
// again at the device's tear-down); a good save makes the next failure told again.
TEST_F(ResolutionFile, AFailedSaveSaysSoOnceAndKeepsTheLastFile) {
  // A good save comes first, so there is a file that the failed saves could damage.
  ResolutionSaveSettings();
  const std::string before = ReadBack();
  // Makes the record differ from the file on disk; a failed save that still wrote something would
  // then change the bytes compared below.
  ResolutionGet()->windowed = 1;
  // Two failures in a row at different stages must give one box, and its text is that of the
  // first, the failed creation.
  for (plat::ReplaceResult stage : {plat::ReplaceResult::kCreateFailed,
                                    plat::ReplaceResult::kWriteFailed}) {
    plat::test::FailNextReplace(stage);
    ResolutionSaveSettings();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Problem Creating to Resolution File");
  EXPECT_EQ(boxes[0].text, "Could not create file  " + File() +
                                 "  . \n\n Ensure the disk is not full and has writing permission.");
  EXPECT_EQ(boxes[0].icon, plat::kIconExclamation);
  EXPECT_EQ(ReadBack(), before);
  // This save succeeds and so ends the run of failures. The write failure armed next is therefore
  // told again, as the second box and with the wording for writing.
  ResolutionSaveSettings();
  plat::test::FailNextReplace(plat::ReplaceResult::kWriteFailed);
  ResolutionSaveSettings();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Problem Writing to Resolution File");
  EXPECT_EQ(boxes[1].text, "Could not write to file  " + File() + "  .");
}

}  // namespace
