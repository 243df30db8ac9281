// Render state, 2-D mode, matrix stacks, blending and picking on the recording device.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Tests/Support/DeviceFixture.h"

using namespace plat::gfx;
using tess::test::RecordingDeviceTest;

namespace {
// Builds the text the recorder keeps for one render-state call, so RS(137, 0) gives
// "SetRenderState(137, 0)". Some tests compare whole strings, so the spacing has to match the
// recorder's format exactly.
std::string RS(uint32_t state, uint32_t value) {
  return "SetRenderState(" + std::to_string(state) + ", " + std::to_string(value) + ")";
}
}  // namespace

TEST_F(RecordingDeviceTest, DefaultStatesAreSentAtCreation) {
  // Asserted rather than expected, since the checks below mean nothing if no device was made.
  ASSERT_TRUE(Recreate());
  // Each call is looked up on its own, so neither the order of the defaults nor further calls are
  // pinned down. The failing text is printed because all the checks share one line.
  for (const std::string& call :
       {RS(RS_ZENABLE, 1), RS(RS_SPECULARENABLE, 0), RS(RS_LOCALVIEWER, 1),
        RS(RS_ALPHABLENDENABLE, 0), RS(RS_MULTISAMPLEANTIALIAS, 0),
        std::string("SetTextureStageState(0, 4, 13)"), std::string("SetTextureStageState(1, 4, 1)"),
        std::string("SetSamplerState(0, 5, 2)"), std::string("SetSamplerState(0, 6, 2)"),
        std::string("SetTexture(0, none)"), std::string("SetMaterial")})
    EXPECT_TRUE(rec.Has(call)) << call;
  // The text stops after the state number, so sending either value would fail. Direct3D 9 starts
  // with lighting enabled, which is why the device may report lighting on without having sent
  // anything.
  EXPECT_FALSE(rec.Has("SetRenderState(137,")) << "a new device starts lit";
  EXPECT_TRUE(EngDeviceIsLightingOn());
}

// Each change runs twice with the recording cleared in between, so what is counted comes from the
// second run alone. The first run may send calls or not, depending on the state left by the case
// before.
TEST_F(RecordingDeviceTest, SecondIdenticalChangeSendsNothing) {
  struct Case {
    const char* name;
    void (*change)();
    const char* prefix;
  };
  // The lambdas capture nothing and so convert to plain function pointers. The two blending cases
  // use the bare call name as prefix, because no render state at all may be sent again, neither
  // the enable nor a factor.
  const Case cases[] = {
      {"lighting off", [] { EngDeviceTurnOffLighting(); }, "SetRenderState(137,"},
      {"blending type", [] { EngDeviceEnableBlendingType(0); }, "SetRenderState("},
      {"blend factors", [] { EngDeviceEnableBlendingFactors(BLEND_ONE, BLEND_ONE); },
       "SetRenderState("},
      {"depth test off for now", [] { EngDeviceTurnOffZBufferIfOn(); }, "SetRenderState(7,"},
      {"two-sided polygons", [] { EngDeviceShowTwoSidedPolygons(1); }, "SetRenderState(22,"},
  };
  for (const Case& c : cases) {
    c.change();
    rec.Clear();
    c.change();
    EXPECT_EQ(rec.Count(c.prefix), 0) << c.name;
  }
  EXPECT_TRUE(log.Contains("Flag already set to 1"));
}

TEST_F(RecordingDeviceTest, BlendingAfterDisableSendsOnlyTheEnable) {
  EngDeviceEnableBlendingType(3);
  // Disabling leaves the factors of type 3 remembered, so enabling the same type again has just
  // the enable flag to send. The comparison takes the whole call list, so a repeated factor would
  // fail it.
  EngDeviceDisableBlending();
  rec.Clear();
  EngDeviceEnableBlendingType(3);
  EXPECT_EQ(rec.calls, std::vector<std::string>{RS(RS_ALPHABLENDENABLE, 1)});
}

TEST_F(RecordingDeviceTest, BlendingTypesMapToTheirFactors) {
  struct Case {
    u32 type, source, destination;
  };
  const Case cases[] = {{0, BLEND_SRCALPHA, BLEND_INVSRCALPHA},
                        {3, BLEND_ONE, BLEND_SRCALPHA},
                        {10, BLEND_ONE, BLEND_ONE},
                        {13, BLEND_SRCCOLOR, BLEND_ONE},
                        {16, BLEND_SRCCOLOR, BLEND_ONE},
                        {17, BLEND_ONE, BLEND_INVSRCCOLOR}};
  for (const Case& c : cases) {
    // The factors are read back through the getter instead of the recording. That way a type whose
    // factors equal the previous ones, such as 16 after 13, can be checked even if it sends
    // nothing.
    EngDeviceEnableBlendingType(c.type);
    u8 on = 0;
    u32 s = 0, d = 0;
    EXPECT_TRUE(EngDeviceGetBlendingState(&on, &s, &d));
    EXPECT_EQ(s, c.source) << c.type;
    EXPECT_EQ(d, c.destination) << c.type;
  }
  rec.Clear();
  // One past the highest type in the table. It must be refused before anything reaches the device,
  // leaving the last valid type as it was.
  EngDeviceEnableBlendingType(18);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(log.Contains("Invalid Blending Type 18"));
  u32 s = 0;
  // Outputs the caller does not want may be null.
  EngDeviceGetBlendingState(nullptr, &s, nullptr);
  EXPECT_EQ(s, u32(BLEND_ONE)) << "type 17 still in force";
}

TEST_F(RecordingDeviceTest, BlendingSaveSlotHoldsOneState) {
  EngDeviceEnableBlendingType(0);
  EXPECT_TRUE(EngDeviceSaveOrRestoreBlendingState(1));
  EngDeviceEnableBlendingType(10);
  // Argument 1 saves and 0 restores. Type 0 already fills the slot, so saving type 10 is refused
  // and must not overwrite it; otherwise the restore below would bring back BLEND_ONE for both
  // factors.
  EXPECT_FALSE(EngDeviceSaveOrRestoreBlendingState(1));
  EXPECT_TRUE(log.Contains("Already saved"));
  // Blending is switched off before the restore, so on == 1 shows that the enable flag is saved
  // along with the factors.
  EngDeviceDisableBlending();
  EXPECT_TRUE(EngDeviceSaveOrRestoreBlendingState(0));
  u8 on = 0;
  u32 s = 0, d = 0;
  EngDeviceGetBlendingState(&on, &s, &d);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(s, u32(BLEND_SRCALPHA)) << "the first saved state comes back";
  EXPECT_EQ(d, u32(BLEND_INVSRCALPHA));
  // A restore empties the slot, so a second one has nothing to give back.
  EXPECT_FALSE(EngDeviceSaveOrRestoreBlendingState(0));
  EXPECT_TRUE(log.Contains("Not saved"));
}

TEST_F(RecordingDeviceTest, TwoDModeRestoresLightingAndDepthTest) {
  struct Case {
    bool lightingBefore;
    bool depthWanted;
  };
  // The pairs cover a state that 2-D mode has to change and one that is already as it needs it,
  // for lighting and for the depth test.
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    if (c.lightingBefore)
      EngDeviceTurnOnLighting();
    else
      EngDeviceTurnOffLighting();
    EngDeviceSetZBuffer(c.depthWanted);
    rec.Clear();
    EngDevicePrepareFor2D(1);
    EXPECT_TRUE(EngDeviceIsPreparedFor2D());
    EXPECT_FALSE(EngDeviceIsLightingOn());
    // Turning the depth test off costs a call if it was on. With depthWanted false nothing is
    // sent, and the restore below must not switch it on either.
    EXPECT_EQ(rec.Count("SetRenderState(7, 0)"), c.depthWanted ? 1 : 0);
    EXPECT_EQ(rec.Count("SetTransform("), 3);
    rec.Clear();
    EngDeviceRestoreAfter2D();
    EXPECT_EQ(EngDeviceIsLightingOn(), c.lightingBefore);
    EXPECT_EQ(rec.Count("SetRenderState(7, 1)"), c.depthWanted ? 1 : 0);
    // With lighting off beforehand the restore has nothing to change, so no lighting call is
    // expected with either value.
    EXPECT_EQ(rec.Count("SetRenderState(137,"), c.lightingBefore ? 1 : 0);
  }
  // 2-D mode does not nest. The first call enters it, the second logs and the third returns false,
  // yet a single restore leaves the mode and the next one finds nothing to undo.
  EXPECT_TRUE(EngDevicePrepareFor2DIfNeeded(0));
  EngDevicePrepareFor2D(0);
  EXPECT_TRUE(log.Contains("Already Called"));
  EXPECT_FALSE(EngDevicePrepareFor2DIfNotPrepared(0));
  EngDeviceRestoreAfter2D();
  EngDeviceRestoreAfter2D();
  EXPECT_TRUE(log.Contains("Not prepared"));
}

TEST_F(RecordingDeviceTest, MatrixStacksHoldTenLevels) {
  EngDeviceDX9* d = Back();
  // Level i is pushed with x = i, so each pop can be matched to its push.
  for (int i = 0; i < 10; ++i) {
    EngDeviceSetTransformMatrixPos(f32(i), 0, 0);
    d->PushAllMatrices();
  }
  // The eleventh push is refused and the level stays at 10. Had 99 replaced the top entry, the
  // first pop would return 99 instead of 9.
  EngDeviceSetTransformMatrixPos(99, 0, 0);
  d->PushAllMatrices();
  EXPECT_TRUE(log.Contains("Too many pushes"));
  EXPECT_EQ(d->allStackLevel, 10);
  for (int i = 9; i >= 0; --i) {
    d->PopAllMatrices();
    f32 m[16];
    d->GetTransformMatrix(m);
    // Element 12 is the x of the translation, which sits in the last row of the matrix (12, 13,
    // 14).
    EXPECT_EQ(m[12], f32(i));
  }
  // Popping an empty stack logs and leaves the level at 0 instead of taking it below.
  d->PopAllMatrices();
  EXPECT_TRUE(log.Contains("Not pushed"));
  EXPECT_EQ(d->allStackLevel, 0);

  EngDeviceSetTransformMatrixPos(5, 6, 7);
  EngDevicePushTransformMatrix();
  // Pushing all matrices while the transform stack is in use is reported, but the entry on that
  // stack has to survive.
  d->PushAllMatrices();
  EXPECT_TRUE(log.Contains("Transform matrix stack level not 0 (1)"));
  d->PopAllMatrices();
  // The reset clears the current matrix first, so the 5 and 7 read below can only come from the
  // popped entry.
  EngDeviceResetTransformMatrix();
  EngDevicePopTransformMatrix();
  f32 m[16];
  d->GetTransformMatrix(m);
  EXPECT_EQ(m[12], 5.0f);
  EXPECT_EQ(m[14], 7.0f);
}

TEST_F(RecordingDeviceTest, NineFloatWorldMatchesTheVectorForm) {
  EngDeviceSetTransformMatrixPosRotScale(1, 2, 3, 0, 0, 0, 2, 3, 4);
  f32 a[16];
  Back()->GetTransformMatrix(a);
  const f32 pos[3] = {1, 2, 3}, scale[3] = {2, 3, 4};
  // A null rotation has to give the same matrix as three zero angles.
  EngDeviceSetTransformMatrixPosRotScaleP(pos, nullptr, scale);
  f32 b[16];
  Back()->GetTransformMatrix(b);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a[i], b[i]) << i;
  // With no rotation the scale lies on the diagonal, so element 10 is the z scale.
  EXPECT_FLOAT_EQ(a[10], 4.0f);
  // Rotation about Y before X: a point on x goes to -z under ry = 90 degrees.
  const f32 rot[3] = {0, f32(M_PI / 2), 0};
  EngDeviceSetTransformMatrixPosRotP(nullptr, rot);
  Back()->GetTransformMatrix(b);
  // Row 0 is where the x axis ends up, and element 2 is its z, -sin(90 degrees) = -1. The
  // tolerance allows for pi / 2 being rounded to a float.
  EXPECT_NEAR(b[2], -1.0f, 1e-6);
}

TEST_F(RecordingDeviceTest, ClearColourAndAspect) {
  EngDeviceSetClearColour(1.0f, 0.5f, 0.0f);
  // Components are scaled by 255 and truncated: 0.5 gives 127.5, stored as 127 or 0x7F. Alpha is
  // set to full.
  EXPECT_EQ(Back()->clearColour, 0xFFFF7F00u);
  // A null colour stands for opaque black. The 3 in the recorded call combines the Direct3D flags
  // for the target (1) and the depth buffer (2).
  EngDeviceSetClearColourP(nullptr);
  EngDeviceClearScreenAndZBuffer();
  EXPECT_TRUE(rec.Has("Clear(3, 0xFF000000, 1)"));

  Matrix before = Back()->projection;
  // An aspect of zero cannot give a usable projection, so the call logs and the matrix must stay
  // the same byte for byte.
  EngDeviceSetPerspectiveAspect(0.0f, 1);
  EXPECT_TRUE(log.Contains("Bad Aspect [ 0.000]"));
  EXPECT_EQ(memcmp(&before, &Back()->projection, sizeof before), 0);
}

TEST_F(RecordingDeviceTest, LookAtWithEyeOnTargetKeepsTheView) {
  const f32 eye[3] = {0, -10, 10}, target[3] = {0, 0, 0};
  // Sets a real view first, so there is something to lose when the bad call follows.
  EngDeviceSetViewMatrixLookAt(eye, target);
  Matrix before = Back()->view;
  rec.Clear();
  // With the eye on the target there is no viewing direction to normalise. The old view is kept
  // and no view transform is sent.
  EngDeviceSetViewMatrixLookAt(target, target);
  EXPECT_EQ(memcmp(&before, &Back()->view, sizeof before), 0);
  EXPECT_EQ(rec.Count("SetTransform(2)"), 0);
  EXPECT_TRUE(log.Contains("eye equals target"));
}

TEST_F(RecordingDeviceTest, PickingFindsTheBoardPoint) {
  EngDeviceSetPerspectiveFov(90.0f, 0);
  EngDeviceSetPerspectiveAspect(640.0f / 480.0f, 1);
  const f32 eye[3] = {0, -10, 10}, target[3] = {0, 0, 0};
  EngDeviceSetViewMatrixLookAt(eye, target);
  // Both start at 1, so the zeros expected below must have been written by the call.
  f32 x = 1, y = 1;
  ASSERT_TRUE(EngDeviceGetPlanePosFromScreenPos(nullptr, 320, 240, 0.0f, &x, &y));
  EXPECT_NEAR(x, 0.0f, 1e-4);
  EXPECT_NEAR(y, 0.0f, 1e-4);
  // The left edge at mid height: x = -aspect * distance.
  ASSERT_TRUE(EngDeviceGetPlanePosFromScreenPos(nullptr, 0, 240, 0.0f, &x, &y));
  // At a 90-degree field of view half the height equals the distance, since tan 45 = 1. The eye is
  // sqrt(100 + 100) = 14.14 from the target, so the edge lies at -(4/3) * 14.14 = -18.86.
  EXPECT_NEAR(x, -(4.0f / 3.0f) * 10.0f * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(y, 0.0f, 1e-4);

  // The rectangle is x, y, width, height, and its far edges count as inside: 100 + 200 = 300 and
  // 50 + 100 = 150 are accepted, one pixel more is not.
  const i32 rect[4] = {100, 50, 200, 100};
  EXPECT_TRUE(EngDeviceGetPlanePosFromScreenPos(rect, 300, 150, 0.0f, &x, &y));
  EXPECT_FALSE(EngDeviceGetPlanePosFromScreenPos(rect, 301, 150, 0.0f, &x, &y));
  EXPECT_FALSE(EngDeviceGetPlanePosFromScreenPos(rect, 300, 151, 0.0f, &x, &y));

  // Eye and target both have z = 0, so the ray through the screen centre runs within the plane and
  // has no single meeting point.
  const f32 flatEye[3] = {0, -10, 0};
  EngDeviceSetViewMatrixLookAt(flatEye, target);
  EXPECT_FALSE(EngDeviceGetPlanePosFromScreenPos(nullptr, 320, 240, 0.0f, &x, &y));
}

TEST_F(RecordingDeviceTest, ScissorAndRatioedRectangles) {
  // Twice the 640 x 480 virtual screen, so coordinates double.
  g_EngMiscScreenWidth = 1280;
  g_EngMiscScreenHeight = 960;
  EngDeviceEnableScissorRect(10, 20, 100.25f, 50);
  // The device takes edges, the caller gives a size: right is (10 + 100.25) * 2 = 220.5, cut to
  // 220, and bottom is (20 + 50) * 2 = 140.
  EXPECT_TRUE(rec.Has("SetScissorRect(20, 40, 220, 140)"));
  EXPECT_TRUE(rec.Has(RS(RS_SCISSORTESTENABLE, 1)));
  i32 r[4];
  EngDeviceSetRectRatioed(r, 10, 20, 30, 40);
  EXPECT_EQ(r[0], 20);
  // This form keeps width and height, so the last value is 40 * 2 = 80 and not a bottom edge of
  // 120.
  EXPECT_EQ(r[3], 80);
}

TEST_F(RecordingDeviceTest, ViewportsAndTheFullScreenOne) {
  EngViewport v{10, 20, 300, 200, 0.0f, 1.0f};
  EngDeviceSetViewportToViewportStruct(&v);
  EngViewport out{};
  EngDeviceGetViewport(&out);
  EXPECT_EQ(out.x, 10u);
  EXPECT_EQ(out.width, 300u);
  host.screenWidth = 800;
  host.screenHeight = 600;
  // The stored full-screen viewport takes the host's new size here, so this has to come before it
  // is set.
  EngDeviceUpdateFullScreenViewport();
  EngDeviceSetViewportFullScreen();
  EXPECT_TRUE(rec.Has("SetViewport(0, 0, 800, 600)"));
  EngDeviceGetViewport(&out);
  EXPECT_EQ(out.height, 600u);
  // A null destination is handed back as null.
  EXPECT_EQ(EngDeviceGetViewport(nullptr), nullptr);
}

TEST_F(RecordingDeviceTest, NothingActsWithoutTheBackEnd) {
  device->Release();
  // Cleared after the release, so the release's own calls do not count against the empty list
  // checked below.
  rec.Clear();
  EXPECT_EQ(g_EngDeviceCurrent, nullptr);
  EXPECT_FALSE(EngDeviceBeginRendering());
  EXPECT_FALSE(EngDeviceBeginRenderingIfNeeded());
  EXPECT_FALSE(EngDeviceIsLightingOn());
  EXPECT_FALSE(EngDevicePrepareFor2DIfNeeded(1));
  EXPECT_FALSE(EngDeviceSaveOrRestoreBlendingState(1));
  // Null outputs go along with the missing device, so the call has to return before writing any
  // result.
  EXPECT_FALSE(EngDeviceGetPlanePosFromScreenPos(nullptr, 1, 1, 0, nullptr, nullptr));
  EngDeviceEnableBlendingType(0);
  EngDeviceClearScreen();
  EngDeviceSwapBuffers();
  EXPECT_TRUE(rec.calls.empty());

  // With graphics type 0 creation fails and must leave no current device behind.
  host.graphicsType = 0;
  EXPECT_FALSE(device->Create(1, 640, 480, 32, 0));
  EXPECT_EQ(g_EngDeviceCurrent, nullptr);
}
