// The graphics device inside the main window, on the recording implementation: start-up, a
// lost device and its re-creation through the window's slots, and the final teardown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngDeviceWindowHolder.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/EngWindowFixture.h"

using namespace plat::gfx;

namespace {

// The fake windows have no SDL window behind them: the main window's holder draws into a
// hidden offscreen one. Everything else comes from the real window and program.
tess::test::OffscreenWindow* s_offscreen = nullptr;

// Replaces just the handle the device draws into, so the rest of the holder runs as in the
// program. s_offscreen must be set before a device is made, because WindowHandle() dereferences it
// unchecked.
class HolderOnOffscreenWindow : public EngDeviceWindowHolder {
 public:
  using EngDeviceWindowHolder::EngDeviceWindowHolder;
  plat::gfx::WindowHandle WindowHandle() const override { return s_offscreen->Handle(); }
};

// Runs the real window code on a recording device. The recorder and the hook are installed before
// a test starts its program, and the teardown checks that no device object outlives it.
class DeviceInWindowTest : public tess::test::EngWindowTest {
 protected:
  void SetUp() override {
    EngWindowTest::SetUp();
    test::UseRecording(&rec);
    // The back end's kept settings outlive a device, so those of an earlier test would otherwise
    // be applied to this one's.
    EngDeviceDX9ForgetKeptSettings();
    EngWindowHooks windowHooks;
    // The hook below captures nothing and reaches the offscreen window through this pointer.
    s_offscreen = &offscreen;
    windowHooks.makeDevice = [](EngWindow* w) -> EngDeviceHolder* {
      return new HolderOnOffscreenWindow(w);
    };
    EngWindowSetHooks(&windowHooks);
  }
  void TearDown() override {
    // The base teardown goes first, since the two checks after it expect the device to be gone.
    // The recorder stays in use until then, so that the releases are counted.
    EngWindowTest::TearDown();
    EXPECT_EQ(rec.liveObjects, 0);
    EXPECT_EQ(g_EngDeviceCurrent, nullptr);
    test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
    // The offscreen window is a member of the fixture and is destroyed after TearDown, so the
    // pointer must not outlast it.
    s_offscreen = nullptr;
  }
  Recorder rec;
  tess::test::OffscreenWindow offscreen;
};

TEST_F(DeviceInWindowTest, StartUpMakesTheDeviceWithTheWindowSize) {
  StartWithDevice(true, 800, 600);
  ASSERT_NE(g_EngDeviceCurrent, nullptr);
  EXPECT_TRUE(program_->window->HasDevice());
  // The size given at start-up has to reach both the back buffer and the viewport.
  EXPECT_EQ(rec.lastPresent.backBufferWidth, 800u);
  EXPECT_EQ(rec.lastPresent.backBufferHeight, 600u);
  EXPECT_EQ(rec.lastPresent.windowed, 1u);
  EXPECT_EQ(g_EngScreenBitsPerPixel, 32);
  EngViewport v{};
  EngDeviceGetViewport(&v);
  EXPECT_EQ(v.width, 800u);
  EXPECT_EQ(v.height, 600u);
}

TEST_F(DeviceInWindowTest, LostDeviceIsMadeAgainThroughTheObjectSlots) {
  StartWithDevice(true, 800, 600);
  // Both differ from what a new device starts with, so they have to be sent again after the
  // re-creation.
  EngDeviceSetZBuffer(0);
  EngDeviceTurnOffLighting();
  rec.presentResults = {kErrDeviceLost};
  EngDeviceSwapBuffers();
  // One result for each attempt to begin. While the device is still lost nothing can be done and
  // no re-creation is asked for; once it reports "not reset" the window's request flag goes up.
  rec.cooperativeResults = {kErrDeviceLost, kErrDeviceNotReset};
  EXPECT_FALSE(EngDeviceBeginRendering());
  EXPECT_EQ(program_->window->recreateRequested, 0);
  EXPECT_FALSE(EngDeviceBeginRendering());
  EXPECT_EQ(program_->window->recreateRequested, 1);

  // Clears the calls from start-up, so what is seen below belongs to this one frame step.
  tess::test::Calls().clear();
  rec.Clear();
  program_->window->DoFrameStep();
  const std::vector<std::string> slots = {
      "PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjects",  "PostDestroyGraphicsObjectsCB",
      "PreCreateGraphicsObjectsCB",  "CreateGraphicsObjectsCB", "PostCreateGraphicsObjectsCB"};
  // Keeps the slot names and drops other logged calls. DestroyGraphicsObjects has no "CB" in its
  // name and is matched separately. Comparing the whole list also fixes the order, with
  // destruction complete before creation begins.
  std::vector<std::string> seen;
  for (const std::string& c : tess::test::Calls())
    if (c.find("CB") != std::string::npos || c == "DestroyGraphicsObjects") seen.push_back(c);
  EXPECT_EQ(seen, slots);
  // The old device is released and a new one created, once each.
  EXPECT_EQ(rec.Count("Release(Device)"), 1);
  EXPECT_EQ(rec.Count("CreateDevice("), 1);
  EXPECT_TRUE(rec.Has("SetRenderState(7, 0)")) << "the game's depth test is sent again";
  EXPECT_TRUE(rec.Has("SetRenderState(137, 0)")) << "and its lighting";
  EXPECT_TRUE(EngDeviceBeginRendering());
  EngDeviceEndRendering();
}

// What the program sets on the device once rather than every frame, as the back end keeps it,
// written out so that a difference shows by name.
std::string SetOnce(const EngDeviceDX9& d) {
  // Reads the back end's own fields instead of the recorded calls, so the text can be taken before
  // and after a re-creation and compared.
  std::ostringstream s;
  // std::hex stays in force on a stream, so std::dec follows the colour at once. The int casts
  // make the flags print as digits even where their type is a character type.
  s << "clear colour " << std::hex << d.clearColour << std::dec << ", depth test "
    << int(d.depthTestWanted) << int(d.depthTestOn) << ", lighting " << int(d.lightingOn)
    << ", blending " << int(d.blendingOn) << " " << d.sourceBlend << " " << d.destBlend
    << ", alpha modulate " << int(d.alphaModulateOn) << ", camera " << d.fovDegrees << " "
    << d.aspect << " " << d.zNear << " " << d.zFar;
  for (const Matrix* m : {&d.projection, &d.view}) {
    s << ",";
    // Prints with the stream's default six significant digits, so smaller differences do not show.
    for (f32 f : m->m) s << " " << f;
  }
  return s.str();
}

// Every way the window makes the device again, each after the game's once-set states (its
// backdrop colour, no depth test, no lighting, its camera, a blending type): the new device
// clears with the same colour and draws under the same states.
TEST_F(DeviceInWindowTest, WhatTheProgramSetHoldsAgainWhenTheDeviceIsMadeAgain) {
  struct Path {
    const char* name;
    void (*remake)(EngWindow* window, Recorder* rec);
  };
  // Each entry is a captureless function that takes a running program to the point where its
  // device has been replaced.
  const Path paths[] = {
      {"a lost device",
       [](EngWindow* w, Recorder* r) {
         // Present reports the loss, the next begin sees that the device can be reset and asks for
         // it, and the frame step then does the work.
         r->presentResults = {kErrDeviceLost};
         EngDeviceSwapBuffers();
         r->cooperativeResults = {kErrDeviceNotReset};
         EngDeviceBeginRendering();
         w->DoFrameStep();
       }},
      {"a new client size", [](EngWindow* w, Recorder*) { w->ClientSizeChanged(800, 600); }},
      {"the focus back in full screen",
       [](EngWindow* w, Recorder*) {
         // Losing the focus and getting it back count as one path, which is expected to create one
         // device.
         w->GotActiveMsg(0);
         w->GotActiveMsg(1);
       }},
      {"the full-screen toggle", [](EngWindow* w, Recorder*) { w->ToggleFullscreenMode(); }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    StartWithDevice(false, 1024, 768);
    // None of these values is set again later in the loop, so the new device can have them only
    // from what the back end kept.
    EngDeviceSetClearColour(0.3f, 0.31f, 0.38f);
    EngDeviceSetZBuffer(0);
    EngDeviceTurnOffLighting();
    EngDeviceSetPerspectiveFov(90.0f, 0);
    EngDeviceSetPerspectiveAspect(4.0f / 3.0f, 0);
    EngDeviceSetPerspectiveNearFar(0.1f, 1000.0f, 1);
    const f32 eye[3] = {0.0f, -1.0f, 5.0f}, target[3] = {0.0f, 0.0f, 0.0f};
    EngDeviceSetViewMatrixLookAt(eye, target);
    EngDeviceEnableBlendingType(3);
    // Taken as text because the remake replaces the device. The global is read again afterwards
    // for the same reason.
    const std::string before = SetOnce(*g_EngDeviceDX9);
    rec.Clear();
    p.remake(program_->window, &rec);
    // Stops here on failure, since g_EngDeviceDX9 is dereferenced next.
    ASSERT_NE(g_EngDeviceCurrent, nullptr);
    EXPECT_EQ(rec.Count("CreateDevice("), 1);
    EXPECT_EQ(SetOnce(*g_EngDeviceDX9), before);
    rec.Clear();
    EngDeviceClearScreenAndZBuffer();
    // Truncated from 255ths: 0.3 gives 76.5 or 0x4C, 0.31 gives 79.05 or 0x4F and 0.38 gives 96.9
    // or 0x60.
    EXPECT_TRUE(rec.Has("Clear(3, 0xFF4C4F60, 1)")) << "the backdrop's colour";
    // Each path needs a program of its own. Clearing the pointer keeps the deleted one from being
    // used again, and forgetting the settings keeps the next path from passing on this one's
    // leftovers.
    delete program_;
    program_ = nullptr;
    EngDeviceDX9ForgetKeptSettings();
  }
}

// Chooses what the image hook below reports, so one test can cover both a loaded and a failed
// cursor image.
bool s_imageLoads = false;
bool LoadCursorImage(EngWindow*) { return s_imageLoads; }

TEST_F(DeviceInWindowTest, TextureCursorIsSizedOrGivesWayToTheSystemCursor) {
  StartWithDevice(true, 800, 600);
  EngWindow* w = program_->window;
  EngTextureCursor& c = w->cursor;
  EngDeviceHooks hooks;
  hooks.loadCursorImage = LoadCursorImage;
  EngDeviceSetHooks(&hooks);
  c.on = 1;
  snprintf(c.fileName, sizeof c.fileName, "%s", "Data/0300.dat");
  c.width = 32;
  c.height = 24;
  c.hotX = 8;
  c.hotY = 4;
  s_imageLoads = true;
  // The cursor is set up along with the device, so its new fields take effect once the device is
  // destroyed and made again.
  w->DestroyGraphicsObjects();
  ASSERT_TRUE(w->DoCreateGraphicsDevice());
  EXPECT_EQ(c.drawnWidth, 40) << "32 virtual units at 800 / 640";
  // Each axis has its own ratio: 24 * 600 / 480 = 30 for the height, and the hot spot (8, 4)
  // becomes (10, 5) in the same way.
  EXPECT_EQ(c.drawnHeight, 30);
  EXPECT_EQ(c.drawnHotX, 10);
  EXPECT_EQ(c.drawnHotY, 5);

  s_imageLoads = false;
  w->DestroyGraphicsObjects();
  ASSERT_TRUE(w->DoCreateGraphicsDevice()) << "the cursor never fails the device";
  // When the image fails, the texture cursor is switched off and the system cursor shown, so the
  // player is not left without one.
  EXPECT_EQ(c.on, 0);
  EXPECT_TRUE(log_.Contains("Could not create texture cursor <Data/0300.dat>"));
  EXPECT_EQ(w->cursorShown, 1);
  // Removes the hook so that LoadCursorImage does not serve later tests.
  EngDeviceSetHooks(nullptr);
}

}  // namespace
