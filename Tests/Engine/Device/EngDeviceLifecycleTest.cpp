// Creation, frames, the lost device, GPU synchronisation, result texts and release on the
// recording device.
#include <gtest/gtest.h>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Device/EngVertexBufferDX9.h"
#include "Tests/Support/DeviceFixture.h"

using namespace plat::gfx;
using tess::test::FakeHost;
using tess::test::LogCapture;
using tess::test::RecordingDeviceTest;

// A second begin or end only logs its complaint and still reaches the device, hence two BeginScene
// and two EndScene calls. EngDeviceBeginRenderingIfNeeded is the quiet form: with a scene open it
// returns false and calls nothing.
TEST_F(RecordingDeviceTest, FramesOpenAndCloseTheScene) {
  EXPECT_TRUE(EngDeviceBeginRendering());
  EXPECT_FALSE(EngDeviceBeginRenderingIfNeeded());
  EXPECT_TRUE(EngDeviceBeginRendering());
  EXPECT_TRUE(log.Contains("Already rendering"));
  EngDeviceEndRendering();
  EngDeviceEndRendering();
  EXPECT_TRUE(log.Contains("Not rendering"));
  EXPECT_EQ(rec.Count("BeginScene"), 2);
  EXPECT_EQ(rec.Count("EndScene"), 2);

  // The scene is closed at this point, so the failure comes from the device's answer and not from
  // the check for a scene already open.
  rec.FailNext("BeginScene", kErrInvalidCall);
  EXPECT_FALSE(EngDeviceBeginRendering());
  EXPECT_TRUE(log.Contains("BeginScene: The method call is invalid."));
  EXPECT_TRUE(EngDeviceBeginRenderingIfNeeded()) << "true even when the begin fails";
}

TEST_F(RecordingDeviceTest, PresentFailuresAreTold) {
  // The results are handed out in order, one for each swap, so the first swap meets the driver
  // error and the second the unexpected one.
  rec.presentResults = {kErrDriverInternalError, kErrNotAvailable};
  EngDeviceSwapBuffers();
  EngDeviceSwapBuffers();
  EXPECT_TRUE(log.Contains("Internal Driver Error"));
  EXPECT_TRUE(log.Contains("Unexpected error."));
  EXPECT_TRUE(EngDeviceBeginRendering()) << "neither marks the device lost";
}

// Walks through the whole recovery: a swap reports the loss, frames are skipped while the device
// cannot be reset, a new one is requested once it can, and the replacement starts with the
// settings made on the old one.
TEST_F(RecordingDeviceTest, LostDeviceSkipsFramesThenAsksForANewDevice) {
  // The game's own settings, which a new device must start with.
  EngDeviceSetZBuffer(0);
  EngDeviceTurnOffLighting();
  EngDeviceSetPerspectiveFov(90.0f, 1);
  const f32 eye[3] = {0, -10, 10}, target[3] = {0, 0, 0};
  EngDeviceSetViewMatrixLookAt(eye, target);
  EngDeviceEnableBlendingType(7);
  // Copied now, because the device is about to be replaced and the comparison needs the matrix as
  // it was before.
  Matrix view = Back()->view;

  rec.presentResults = {kErrDeviceLost};
  EngDeviceSwapBuffers();
  EXPECT_TRUE(log.Contains("Warning: Device Lost..."));
  // One answer for each attempted frame. The first two say that the device is still lost, so
  // nothing happens; the third says that it can be reset, and only then is the host asked for a
  // new device.
  rec.cooperativeResults = {kErrDeviceLost, kErrDeviceLost, kErrDeviceNotReset};
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(EngDeviceBeginRendering()) << frame;
    EXPECT_EQ(host.recreateRequests, frame < 2 ? 0 : 1) << frame;
  }
  // While the device is lost a begin only tests its state and does not reach BeginScene, so
  // callers must heed the false and skip the frame.
  EXPECT_EQ(rec.Count("BeginScene"), 0);
  EXPECT_EQ(rec.Count("TestCooperativeLevel"), 3);

  ASSERT_TRUE(Recreate());
  // The settings were all made before the loss, so finding these calls shows that they were sent
  // again and not merely remembered.
  EXPECT_TRUE(rec.Has("SetRenderState(7, 0)"));
  EXPECT_TRUE(rec.Has("SetRenderState(137, 0)"));
  EXPECT_TRUE(rec.Has("SetRenderState(19, 2)"));
  EXPECT_TRUE(rec.Has("SetRenderState(20, 6)"));
  EXPECT_TRUE(rec.Has("SetRenderState(27, 1)"));
  EXPECT_FALSE(EngDeviceIsLightingOn());
  EXPECT_FLOAT_EQ(Back()->fovDegrees, 90.0f);
  // Compared byte for byte: the view must be carried over as it was, not worked out again with
  // small rounding differences.
  EXPECT_EQ(memcmp(&view, &Back()->view, sizeof view), 0);
  EXPECT_TRUE(EngDeviceBeginRendering()) << "drawing resumes";
  EngDeviceEndRendering();
}

// Method 1 waits on an event query, method 0 locks small surfaces, and -1 means that
// synchronisation has been given up. A failing method hands over to the other if the host allows
// it, and the host's setting is changed so that later frames go straight to the one that works.
TEST_F(RecordingDeviceTest, GpuSyncFallsBackThenStops) {
  // The failures name the device calls that are made to fail, and methodAfter is what the host
  // must hold once the first sync is over.
  struct Case {
    const char* name;
    int method;
    bool fallback;
    std::vector<std::string> failures;
    int methodAfter;
  };
  const Case cases[] = {
      {"events work", 1, true, {}, 1},
      {"surfaces work", 0, true, {}, 0},
      {"query fails, surfaces take over", 1, true, {"CreateQuery"}, 0},
      {"issue fails, surfaces take over", 1, true, {"Query.Issue"}, 0},
      {"surface fails, events take over", 0, true, {"CreateOffscreenPlainSurface"}, 1},
      {"no fall-back allowed", 1, false, {"CreateQuery"}, -1},
      {"both fail", 1, true, {"CreateQuery", "CreateOffscreenPlainSurface"}, -1},
  };
  for (const Case& c : cases) {
    // Each case starts with a fresh device, so no method's objects are left over.
    ASSERT_TRUE(Recreate());
    // Failures left unused by the previous case would otherwise strike in this one.
    rec.ClearFailures();
    host.gpuSyncMethod = c.method;
    host.gpuSyncFallback = c.fallback;
    for (const std::string& f : c.failures) rec.FailNext(f, kErrOutOfVideoMemory, 2);
    log.Clear();
    EngDeviceSyncWithGPU();
    EXPECT_EQ(host.gpuSyncMethod, c.methodAfter) << c.name;
    // The message names the method tried first, even when both fail.
    if (!c.failures.empty()) {
      EXPECT_TRUE(log.Contains("Sync method " + std::to_string(c.method) + " failed")) << c.name;
    }
    // A second sync has to get through in whatever state the first one left, including with
    // synchronisation given up.
    EngDeviceSyncWithGPU();
  }
  // The log is cleared for each case, so this message comes from the last one, in which the
  // surfaces fail as well.
  EXPECT_TRUE(log.Contains("Creation of surface 0 failed"));
}

TEST_F(RecordingDeviceTest, EventSyncWaitsForTheQuery) {
  host.gpuSyncMethod = 1;
  // Three polls find the query pending and the fourth finds it done, so the wait must poll on
  // until the result is there.
  rec.queryPendingPolls = 3;
  EngDeviceSyncWithGPU();
  EXPECT_EQ(rec.Count("Query.GetData(1)"), 4);
  EngDeviceSyncWithGPU();
  EXPECT_EQ(rec.Count("CreateQuery"), 1) << "made once and kept";

  // Switching the method on a live device is allowed. Two syncs by surface make two surfaces in
  // all, with one fill and one lock for each sync.
  host.gpuSyncMethod = 0;
  EngDeviceSyncWithGPU();
  EngDeviceSyncWithGPU();
  EXPECT_EQ(rec.Count("CreateOffscreenPlainSurface(16, 16, 21, 0)"), 2);
  EXPECT_EQ(rec.Count("ColorFill(0x00000000)"), 2);
  EXPECT_EQ(rec.Count("Surface.LockRect(16)"), 2);
}

// The vertex buffer is still alive when the device goes, so the release must report one object.
// Repeating the release until the count reached zero would take away references that others still
// hold; here the quad gives up its own afterwards and nothing remains.
TEST_F(RecordingDeviceTest, ReleaseCountsObjectsLeftAlive) {
  EngVertexBufferDX9 quad;
  ASSERT_TRUE(quad.Create(EVBT_POS_COL_2D, nullptr));
  device->Release();
  EXPECT_TRUE(log.Contains("Graphics objects not released [1]"));
  EXPECT_EQ(rec.Count("Release(Device)"), 1) << "released once, not in a loop";
  quad.Release();
  EXPECT_EQ(rec.liveObjects, 0);
}

// A failed creation shows two boxes: first the cause, then the general one from the caller.
// Running out of video memory with multisampling on gets its own advice, since turning that off
// may cure it.
TEST_F(RecordingDeviceTest, CreationFailuresShowTheirBoxes) {
  struct Case {
    const char* name;
    int multisample;
    Result result;
    // Title and text joined by a bar, the form in which the fake host records its boxes.
    const char* box;
  };
  const Case cases[] = {
      {"video memory with anti-aliasing", 2, kErrOutOfVideoMemory,
       "Cannot Create Direct 3D Device|Try turning off anti aliasing, or running in a lower "
       "resolution."},
      {"video memory", 0, kErrOutOfVideoMemory,
       "EngDeviceDX9::DoChangeDevice|Could not create the Direct3D device"},
      {"other", 0, kErrNotAvailable,
       "EngDeviceDX9::DoChangeDevice|Error creating the Direct3D device"},
  };
  for (const Case& c : cases) {
    // Each case needs a creation from nothing, so the device from the fixture is released first.
    device->Release();
    host.boxes.clear();
    host.multisampleType = c.multisample;
    rec.FailNext("CreateDevice", c.result);
    EXPECT_FALSE(device->Create(1, 640, 480, 32, 60)) << c.name;
    ASSERT_GE(host.boxes.size(), 2u) << c.name;
    EXPECT_EQ(host.boxes[0], c.box) << c.name;
    EXPECT_EQ(host.boxes[1], "EngDeviceDX9::Create|Could not change device") << c.name;
    // A failed creation must not leave the global pointer on a half-made device.
    EXPECT_EQ(g_EngDeviceCurrent, nullptr);
  }
  EXPECT_TRUE(log.Contains("CreateDevice: This device does not support the queried technique."));

  device->Release();
  host.boxes.clear();
  host.multisampleType = 0;
  // Fails one step earlier, at the Direct3D object itself, before a device is attempted. Only one
  // box appears, as nothing went on to change the device.
  rec.failCreateSystem = true;
  EXPECT_FALSE(device->Create(1, 640, 480, 32, 60));
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Error|Could not create Direct3D Object"});
  rec.failCreateSystem = false;
  // Creating works again afterwards, so none of the failures above left anything behind that
  // blocks a later attempt.
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
}

TEST_F(RecordingDeviceTest, DeviceIsMadeWithTheWindowMultisamplingAndNoRetraceWait) {
  host.multisampleType = 4;
  ASSERT_TRUE(Recreate());
  EXPECT_EQ(rec.lastPresent.multiSampleType, 4u);
  // Direct3D 9 allows multisampling only with the discard swap effect, so this has to hold
  // whenever the sample count is not zero.
  EXPECT_EQ(rec.lastPresent.swapEffect, u32(SWAPEFFECT_DISCARD));
  EXPECT_EQ(rec.lastPresent.presentationInterval, u32(PRESENT_INTERVAL_IMMEDIATE));
  EXPECT_EQ(rec.lastPresent.fullScreenRefreshRateInHz, 0u);
  EXPECT_TRUE(rec.Has("SetRenderState(161, 1)"));
  EXPECT_EQ(host.screenBits, 32);
  EXPECT_EQ(Back()->backBufferDesc.width, 640u);
}

// Only kOk passes. kFalse and kOkNoAutoGen are not errors by their sign, yet they are logged and
// give false like the real failures, so callers cannot use this check for calls where such answers
// are acceptable.
TEST(EngUtilsDX9, ResultTexts) {
  struct Case {
    Result result;
    const char* line;
  };
  const Case cases[] = {
      {kFalse, "Call: Unknown error <0x1>"},
      {kErrDeviceLost,
       "Call: The device has been lost but cannot be reset at this time. Therefore, rendering is "
       "not possible."},
      {kXErrSkinningNotSupported, "Call: Skinning is not supported. "},
      {kOkNoAutoGen,
       "Call: This is a success code. However, the autogeneration of mipmaps is not supported for "
       "this format..."},
      {kErrFail, "Call: An undetermined error occurred inside the Direct3D subsystem."},
      {Result(0x88769999u), "Call: Unknown error <0x88769999>"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that the count of one line belongs to this result alone.
    LogCapture log;
    EXPECT_FALSE(EngUtilsDX9_CheckResult("Where", "Call", c.result));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("Where"), std::string::npos);
  }
  LogCapture log;
  EXPECT_TRUE(EngUtilsDX9_CheckResult("Where", "Call", kOk));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EngUtilsDX9, FormatTableAndSurfaceFormats) {
  LogCapture log;
  u8 alpha = 0;
  // The last argument decides whether an unknown format is logged. The depth format gives 0 bits
  // either way, silently with 0 and with a message with 1.
  EXPECT_EQ(EngUtilsDX9_GetBitdepthFromFormat(FMT_A4R4G4B4, &alpha, 1), 16u);
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(EngUtilsDX9_GetBitdepthFromFormat(FMT_D16, nullptr, 0), 0u);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(EngUtilsDX9_GetBitdepthFromFormat(FMT_D16, nullptr, 1), 0u);
  EXPECT_TRUE(log.Contains("Unrecognised format [80]"));
  u32 format = 0;
  // This test creates no device to ask, and the call must answer false.
  EXPECT_FALSE(EngUtilsDX9_GetSupportedSurfaceFormat(&format, 1)) << "no device";
}

// Uses no fixture, so it installs the recorder and the host itself and has to remove them at the
// end.
TEST(EngUtilsDX9, ModeListingObjectIsMadeOnce) {
  Recorder rec;
  test::UseRecording(&rec);
  FakeHost host;
  host.Install();
  LogCapture log;
  System* first = EngUtilsDX9_CreateD3D(1);
  ASSERT_NE(first, nullptr);
  // A second call returns the same object and logs a warning. One release is then enough, and the
  // next one only logs that there is nothing to release.
  EXPECT_EQ(EngUtilsDX9_CreateD3D(1), first);
  EXPECT_TRUE(log.Contains("Already called"));
  EngUtilsDX9_ReleaseD3D();
  EngUtilsDX9_ReleaseD3D();
  EXPECT_TRUE(log.Contains("Not created"));

  rec.failCreateSystem = true;
  EXPECT_EQ(EngUtilsDX9_CreateD3D(1), nullptr);
  EXPECT_TRUE(log.Contains("DirectX9 Not Installed"));
  ASSERT_EQ(host.boxes.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this tests how the
  // text begins and leaves its ending open.
  EXPECT_EQ(host.boxes[0].rfind("DirectX 9 Not Detected|DirectX version 9 or later does not "
                                "appear to be installed on your system.\n\nTo get the latest "
                                "version of Direct X, go to:\n\n",
                                0),
            0u);
  EXPECT_EQ(rec.liveObjects, 0);
  // The host and the recorder are locals, so both are taken out of use before they go out of
  // scope.
  EngDeviceSetActiveHost(nullptr);
  test::UseRecording(nullptr);
}
