/*
 * Runs a recording program through start, window, device, frames and close, and compares what it
 * did with expected call lists and frame times. The program, the stub device and the message box
 * write to one list, Calls(), so the order between them can be checked. Time comes from clock_,
 * which the tests advance by hand, often inside onTick to stand for a frame's work. The frame time
 * and rate are engine globals, read back after the frames have run.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngResModes.h"
#include "Tests/Support/EngWindowFixture.h"

namespace tess::test {
namespace {

// The engine's side of the game's entry point: start, window, device, frames, close.
void RunLikeTheGame(RecordingProgram* p) {
  // Below zero ends the run silently, zero is a failure that is logged and shown in a box, and
  // above zero goes on to the window.
  i8 started = p->Start(nullptr, "");
  if (started < 0) return;
  if (started == 0) {
    DebugError("Main", "Init Failed");
    DebugWriteFormattedMessagesToFile();
    EngMiscShowErrorRunningProgram();
    return;
  }
  EngResModesGetModesAvailable();
  u8 result = 0;
  // The result byte is read as signed: 255 counts as -1 and closes without the failure box, while
  // 0 to 127 show it.
  if (!p->CreateMainWindow("Tessaron", EngWindowSettings{}, &result)) {
    p->Close();
    if (static_cast<i8>(result) >= 0) EngMiscShowErrorRunningProgram();
    return;
  }
  if (!p->window->CreateGraphicsDevice()) {
    p->Close();
    EngMiscShowErrorRunningProgram();
    return;
  }
  p->MainLoop();
  p->Close();
}

TEST_F(EngWindowTest, StartUpRunsTheSlotsInOrderAndInitDecidesTheEnd) {
  struct Case {
    i8 init;
    std::vector<std::string> calls;
    bool initFailedLogged;
  };
  const std::vector<std::string> fullRun = {"Init",
                                            "PreCreateWindowCB",
                                            "PreDeviceInitCB",
                                            "device create 1024x768 windowed",
                                            "PreCreateGraphicsObjectsCB",
                                            "CreateGraphicsObjectsCB",
                                            "PostCreateGraphicsObjectsCB",
                                            "PostDeviceInitCB",
                                            "Tick",
                                            "Render",
                                            "device swap",
                                            "Tick",
                                            "Render",
                                            "device swap",
                                            "PreDeviceDestroyCB",
                                            "PreDestroyGraphicsObjectsCB",
                                            "DestroyGraphicsObjects",
                                            "device release",
                                            "PostDestroyGraphicsObjectsCB",
                                            "PostDeviceDestroyCB",
                                            "Shutdown"};
  const Case cases[] = {
      {-1, {"Init"}, false},
      {0,
       {"Init",
        "box Error Running Program: The program had to terminate prematurely.\n\n"
        "Do you wish to see the log file ?"},
       true},
      {1, fullRun, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.init));
    Calls().clear();
    log_.Clear();
    auto* p = new RecordingProgram;
    p->initResult = c.init;
    int ticks = 0;
    // The user closes the window during the second frame.
    p->onTick = [&] {
      // That frame is still drawn and swapped, because the close is only handled after it; hence
      // two whole Tick, Render, swap groups in fullRun.
      if (++ticks == 2) plat::test::InjectMsg(plat::Msg{p->window->systemWindow, plat::WM_CLOSE});
      return true;
    };
    RunLikeTheGame(p);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(log_.Contains("( Main )    Init Failed"), c.initFailedLogged);
    // The two failed starts return before any Close, so the program is still registered; a full
    // run has cleared the pointer.
    EXPECT_EQ(g_EngProgram, c.init > 0 ? nullptr : p);
    delete p;
    EXPECT_EQ(StubDevice::live, 0);
  }
}

TEST_F(EngWindowTest, FramesLastAtLeastASixtiethAndMeasureTheirTime) {
  struct Case {
    f64 tickSeconds;
    bool sleeps;
  };
  for (const Case c : {Case{0.002, true}, Case{0.030, false}}) {
    SCOPED_TRACE(c.tickSeconds);
    RecordingProgram* p = StartWithDevice(true);
    int ticks = 0;
    f64 slept = 0.0;
    p->onTick = [&] {
      // Noted as each tick begins, so the difference after the loop is the sleep of the last frame
      // alone.
      slept = clock_.sleptSeconds;
      clock_.seconds += c.tickSeconds;
      if (++ticks == 3) p->SetQuitFlag();
      return true;
    };
    clock_.sleptSeconds = 0.0;
    EXPECT_FALSE(p->MainLoop());
    EXPECT_EQ(ticks, 3);
    // A tick of 0.002 s is padded with about 0.0147 s of sleep to reach 1/60 s; one of 0.030 s is
    // already longer and is measured as it is.
    f32 expected = c.sleeps ? 1.0f / 60.0f : static_cast<f32>(c.tickSeconds);
    EXPECT_GE(g_EngFrameTime, expected - 1e-4f);
    EXPECT_LE(g_EngFrameTime, expected + 1.1e-3f);
    EXPECT_EQ(g_EngFramesPerSecond, static_cast<i32>(1.0f / g_EngFrameTime));
    EXPECT_EQ(clock_.sleptSeconds - slept > 0.0, c.sleeps);
    delete program_;
    program_ = nullptr;
  }
}

// The frames keep to a schedule a sixtieth apart: one that ends a little late is made up by
// a shorter sleep after the next, one that overran a whole frame starts the schedule again.
TEST_F(EngWindowTest, FramesKeepTheirScheduleAndALongFrameRestartsIt) {
  RecordingProgram* p = StartWithDevice(true);
  const f64 tickSeconds[] = {0.002, 0.020, 0.002, 0.002, 0.050, 0.002, 0.002};
  const f64 f = 1.0 / 60.0;
  // The second frame ends at f + 0.020 = 0.0367, past 2f = 0.0333 by less than a frame, so the
  // third starts at once and then sleeps only until 3f. The fifth ends at 4f + 0.050 = 0.1167, two
  // frames past 5f = 0.0833, so the schedule is counted from there and the last start comes one f
  // later.
  const f64 expectedStarts[] = {0.0, f, f + 0.020, 3 * f, 4 * f, 4 * f + 0.050, 5 * f + 0.050};
  std::vector<f64> starts;
  f64 origin = 0.0;
  p->onTick = [&] {
    if (starts.empty()) origin = clock_.seconds;
    starts.push_back(clock_.seconds - origin);
    clock_.seconds += tickSeconds[starts.size() - 1];
    if (starts.size() == std::size(tickSeconds)) p->SetQuitFlag();
    return true;
  };
  p->MainLoop();
  ASSERT_EQ(starts.size(), std::size(expectedStarts));
  for (size_t i = 0; i < starts.size(); i++) EXPECT_NEAR(starts[i], expectedStarts[i], 1e-6) << i;
}

TEST_F(EngWindowTest, ATickThatClosesEndsTheLoopBeforeDrawing) {
  RecordingProgram* p = StartWithDevice(true);
  int ticks = 0;
  p->onTick = [&] {
    if (++ticks == 2) p->Close();
    return true;
  };
  p->MainLoop();
  // StartWithDevice leaves the list empty, so entry 0 is the first Tick and a search from entry 1
  // finds the second, the one that called Close.
  std::vector<std::string> after(std::find(Calls().begin() + 1, Calls().end(), "Tick"),
                                 Calls().end());
  EXPECT_EQ(std::count(after.begin(), after.end(), "Render"), 0);
  EXPECT_EQ(after.back(), "Shutdown");
  EXPECT_EQ(g_EngProgram, nullptr);
}

// With no window, Close sets quit but runs no recorded callback and leaves the program registered.
TEST_F(EngWindowTest, CloseWithoutWindowOnlyQuitsAndShutdownNeedsAnInitialisedDevice) {
  program_ = new RecordingProgram;
  program_->Close();
  EXPECT_EQ(program_->quit, 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(g_EngProgram, program_);
  // A window whose device never came up closes without the application's shutdown.
  program_->quit = 0;
  u8 result = 0;
  ASSERT_NE(program_->CreateMainWindow("T", EngWindowSettings{}, &result), nullptr);
  EXPECT_EQ(program_->CreateMainWindow("T", EngWindowSettings{}, &result), nullptr);
  EXPECT_TRUE(log_.Contains("Can only have one window at a time"));
  program_->Close();
  EXPECT_EQ(CallsStarting("Shutdown").size(), 0u);
}

TEST_F(EngWindowTest, FrameRequestsOnlyActInDrawOnDemandMode) {
  program_ = new RecordingProgram;
  for (i32 mode : {0, 1, 2, 3}) {
    program_->SetLoopMode(mode);
    program_->framesStillToDraw = 0;
    // The return value is 2 in all four modes, so only framesStillToDraw tells whether the request
    // took effect.
    EXPECT_EQ(program_->RequestRedraw(), 2);
    EXPECT_EQ(program_->framesStillToDraw, mode == 2 ? 2 : 0);
  }
  program_->SetLoopMode(2);
  log_.Clear();
  program_->ConstantFrameRateLoopSetConstantFrameRate(30);
  EXPECT_TRUE(log_.Contains("Constant frame rates not setup"));
  program_->SetLoopMode(0);
  program_->ConstantFrameRateLoopSetConstantFrameRate(30);
  EXPECT_EQ(g_EngFramesPerSecond, 30);
  EXPECT_FLOAT_EQ(g_EngFrameTime, 1.0f / 30.0f);
}

}  // namespace
}  // namespace tess::test

namespace tess::test {
namespace {

TEST_F(EngWindowTest, VariableModeMeasuresEachFrameAndCanSmooth) {
  struct Step {
    f64 advance;
    f32 frameTime;
    i32 fps;
  };
  struct Case {
    u8 smoothing;
    std::vector<Step> steps;
  };
  // A step in which no time passes keeps the last values. With smoothing, 0.040 after 0.020 gives
  // (0.040 + 0.020) / 2 = 0.030, and 0.030 then gives (0.030 + 0.020 + 0.030) / 3 = 0.026667: the
  // history holds the smoothed 0.030, not the raw 0.040. Rates are cut to whole numbers, so 37.5
  // becomes 37.
  const Case cases[] = {
      {0, {{0.0, 1.0f / 60.0f, 60}, {0.020, 0.020f, 50}, {0.0, 0.020f, 50}, {0.040, 0.040f, 25}}},
      // Smoothed: the raw time averaged with the non-zero history of smoothed times.
      {1,
       {{0.0, 1.0f / 60.0f, 60}, {0.020, 0.020f, 50}, {0.040, 0.030f, 33}, {0.030, 0.026667f, 37}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.smoothing));
    program_ = new RecordingProgram;
    program_->SetLoopMode(ELM_VARIABLE);
    program_->frameTimeSmoothing = c.smoothing;
    // These globals outlive the program, and the first step expects to find them unchanged.
    g_EngFrameTime = 1.0f / 60.0f;
    g_EngFramesPerSecond = 60;
    for (const Step& s : c.steps) {
      clock_.seconds += s.advance;
      program_->UpdateFrameTiming();
      EXPECT_NEAR(g_EngFrameTime, s.frameTime, 1e-4f);
      EXPECT_EQ(g_EngFramesPerSecond, s.fps);
    }
    delete program_;
    program_ = nullptr;
  }
}

}  // namespace
}  // namespace tess::test
