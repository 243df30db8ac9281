#include <gtest/gtest.h>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Platform/PlatShell.h"
#include "Tests/Support/EngWindowFixture.h"

namespace tess::test {
namespace {

TEST_F(EngWindowTest, ExitWithErrorTearsDownTwiceButReleasesOnce) {
  RecordingProgram* p = StartWithDevice(true);
  p->ExitWithError("ERROR", "Something broke");
  const std::vector<std::string> once = {"PreDeviceDestroyCB", "PreDestroyGraphicsObjectsCB",
                                         "DestroyGraphicsObjects"};
  const std::vector<std::string> after = {"PostDestroyGraphicsObjectsCB", "PostDeviceDestroyCB"};
  std::vector<std::string> expect = once;
  expect.push_back("device release");
  expect.insert(expect.end(), after.begin(), after.end());
  expect.insert(expect.end(), once.begin(), once.end());
  expect.insert(expect.end(), after.begin(), after.end());
  expect.push_back("box ERROR: Something broke");
  EXPECT_EQ(Calls(), expect);
  EXPECT_EQ(StubDevice::live, 0);
  EXPECT_EQ(g_EngProgram, nullptr);
  EXPECT_EQ(p->quit, 1);
}

TEST_F(EngWindowTest, AMessageBoxTakesTheDeviceDownFirst) {
  RecordingProgram* p = StartWithDevice(true);
  plat::test::InjectMsg(plat::Msg{p->window->systemWindow, plat::WM_KEYDOWN, 'A', 0});
  EXPECT_EQ(EngMiscMessageBox(1, "Title", "Text"), plat::IDOK);
  EXPECT_EQ(Calls().back(), "box Title: Text");
  EXPECT_EQ(CallsStarting("device release").size(), 1u);
  EXPECT_EQ(CallsStarting("Shutdown").size(), 1u);  // the program was closed on the way
  EXPECT_TRUE(p->inputs.empty());                   // waiting messages were thrown away
  EXPECT_EQ(g_EngProgram, nullptr);
  EXPECT_TRUE(log_.Contains("EngMiscExitDeviceIfCreated - Destroying the device"));
}

// A blocking wait's look at the window between its steps: nothing drawn in its first moment,
// then a frame at a time; a close waiting behind other messages ends the wait at once and
// closes the window, as the frame loop would have, without handing them the window first.
TEST_F(EngWindowTest, AWaitDrawsAfterAMomentAndEndsAtAClose) {
  RecordingProgram* p = StartWithDevice(true);
  Calls().clear();
  const f64 start = EngMiscUpdateTime();
  EXPECT_TRUE(EngMiscDuringWait(start));
  EXPECT_EQ(CallsStarting("Render").size(), 0u);
  clock_.seconds += 0.5;
  EXPECT_TRUE(EngMiscDuringWait(start));
  EXPECT_TRUE(EngMiscDuringWait(start));
  EXPECT_EQ(CallsStarting("Render").size(), 1u) << "a frame drawn twice at one moment";
  clock_.seconds += 0.02;  // a frame later
  EXPECT_TRUE(EngMiscDuringWait(start));
  EXPECT_EQ(CallsStarting("Render").size(), 2u);

  const plat::WinId win = p->window->systemWindow;
  plat::test::InjectMsg(plat::Msg{win, plat::WM_KEYDOWN, 'A', 0});
  plat::test::InjectMsg(plat::Msg{win, plat::WM_CLOSE, 0, 0});
  EXPECT_FALSE(EngMiscDuringWait(start));
  EXPECT_EQ(p->quit, 1);
  EXPECT_FALSE(p->window->HasSystemWindow());
  EXPECT_TRUE(p->inputs.empty());
  EXPECT_EQ(plat::PumpOne(nullptr), 0) << "no quit message for the frame loop";
  EXPECT_FALSE(EngMiscDuringWait(start)) << "the program to end let a wait go on";
}

int SayYes(const plat::test::MsgBoxCall& call) {
  Calls().push_back("box " + call.title);
  return call.yesNo ? plat::IDYES : plat::IDOK;
}

TEST_F(EngWindowTest, TheFailureBoxOffersTheLogFile) {
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  plat::test::SetMsgBoxResponder(SayYes);
  DebugError("Test", "something to show");
  EXPECT_EQ(EngMiscShowErrorRunningProgram(), plat::kShellOk);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], log_.path());
  // Without a log file there is nothing to offer.
  DebugSetLogFilename("", false);
  std::string missing = log_.path() + ".none";
  DebugSetLogFilename(missing.c_str(), false);
  Calls().clear();
  EXPECT_EQ(EngMiscShowErrorRunningProgram(), plat::IDOK);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"box Error Running Program"}));
  plat::test::SetShellRecorder(nullptr);
}

}  // namespace
}  // namespace tess::test
