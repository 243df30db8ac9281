/*
 * Runs the program and window code over fake windows, a fake clock and a stub device, and gathers
 * what happens as lines in one shared list. SetUp installs the fakes, StartWithDevice builds
 * program, window and device in start-up order, and Send pushes single messages through the pump.
 * The list, the fakes and the hooks are global, so SetUp empties the list and TearDown takes the
 * fakes and hooks out again.
 */
#include "Tests/Support/EngWindowFixture.h"

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngResModes.h"
#include "Platform/PlatModes.h"

namespace tess::test {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::vector<std::string> CallsStarting(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind from position 0 can match only at the very start, so a prefix found further along a line
  // does not count.
  for (const std::string& c : Calls())
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

bool StubDevice::Create(u8 windowed, u32 width, u32 height, i32, u32) {
  Calls().push_back("device create " + std::to_string(width) + "x" + std::to_string(height) +
                    (windowed ? " windowed" : " fullscreen"));
  // The flag works once: this attempt is logged and fails, and the next one succeeds unless a test
  // sets the flag again.
  if (failNextCreate) {
    failNextCreate = false;
    return false;
  }
  created = true;
  return true;
}

void StubDevice::Release() {
  Calls().push_back("device release");
  created = false;
}

namespace {
EngDeviceHolder* MakeStub(EngWindow*) { return new StubDevice; }

int RecordBox(const plat::test::MsgBoxCall& call) {
  Calls().push_back("box " + call.title + ": " + call.text);
  // Death tests read what the box said from standard error.
  fprintf(stderr, "box %s: %s\n", call.title.c_str(), call.text.c_str());
  // A yes/no box is answered No and any other box OK, so no test waits for a user.
  return call.yesNo ? plat::IDNO : plat::IDOK;
}

const std::vector<plat::DisplayMode> kModes = {
    {640, 480, 60, plat::kFmtX8R8G8B8},
    {800, 600, 60, plat::kFmtX8R8G8B8},
    {1024, 768, 60, plat::kFmtX8R8G8B8},
    {1280, 1024, 60, plat::kFmtX8R8G8B8},
};
// The visual offers 2 and 4 samples, one level each.
int TwoAndFourSamples(uint32_t, int type) { return type == 0 || type == 2 || type == 4 ? 1 : 0; }

const plat::DisplayMode kDesktop = {1280, 1024, 60, plat::kFmtX8R8G8B8};
}  // namespace

void EngWindowTest::SetUp() {
  Calls().clear();
  clock_.seconds = 100.0;
  // Goes in before the timer starts, so that the timer takes its start from the fake 100 s.
  plat::test::SetClock(&clock_);
  ComDxWinStartTimer();  // the program's clock counts from this test's start, not another's
  plat::test::UseFakeWindows(true);
  plat::test::ClearQueue();
  plat::test::SetWheelScrollLines(3);
  plat::test::SetMsgBoxResponder(RecordBox);
  plat::test::SetModes(&kModes, &kDesktop);
  plat::test::SetMultisample(TwoAndFourSamples);
  StubDevice::failNextCreate = false;
  EngWindowHooks windowHooks;
  windowHooks.makeDevice = MakeStub;
  EngWindowSetHooks(&windowHooks);
  // A fatal error exits through the program object, as the program wires it.
  DebugHooks debugHooks;
  debugHooks.exitWithError = EngProgramExitWithError;
  DebugSetHooks(&debugHooks);
}

void EngWindowTest::TearDown() {
  // The program goes first, while the fake windows, clock and hooks it may still call are in
  // place.
  delete program_;
  program_ = nullptr;
  plat::test::ClearQueue();
  plat::test::UseFakeWindows(false);
  plat::test::SetMsgBoxResponder(nullptr);
  plat::test::SetModes(nullptr, nullptr);
  plat::test::SetClock(nullptr);
  EngWindowSetHooks(nullptr);
  DebugSetHooks(nullptr);
  g_EngWindowEverCreated = 0;
}

RecordingProgram* EngWindowTest::StartWithDevice(bool windowed, i32 width, i32 height) {
  plat::test::ClearQueue();
  program_ = new RecordingProgram;
  EXPECT_EQ(program_->Start(nullptr, ""), 1);
  // The mode list is built before the window is made.
  EXPECT_TRUE(EngResModesGetModesAvailable());
  EngWindowSettings settings;
  settings.windowed = windowed ? 1 : 0;
  settings.width = width;
  settings.height = height;
  u8 result = 0;
  EXPECT_NE(program_->CreateMainWindow("Test", settings, &result), nullptr);
  EXPECT_TRUE(program_->window && program_->window->CreateGraphicsDevice());
  // Forgets the start-up lines, so a test sees just the calls it causes itself.
  Calls().clear();
  return program_;
}

void EngWindowTest::Send(u32 id, u64 w, i64 l) {
  // Needs StartWithDevice first, as program_ is null until then. The message is pumped at once, so
  // its effects are in place when Send returns.
  plat::test::InjectMsg(plat::Msg{program_->window->systemWindow, id, w, l});
  EXPECT_EQ(ComDxWinDoPumpMessage(), 2);
}

}  // namespace tess::test
