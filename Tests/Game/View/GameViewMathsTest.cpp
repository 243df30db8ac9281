// The game screen's layout and camera maths as tables: hand slots, pile heights, the hover of
// the nearest tile position, the pointer's ray to the board plane and the cell under it, at
// 640 x 480 and 1920 x 1080.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/GameCamera.h"
#include "Game/View/GameView.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/GameTestFixture.h"

namespace {

using tess::test::ResetRules;

struct Resolution {
  i32 width, height;
};
// The two shapes, 4:3 and 16:9, differ, so maths that mixes up the horizontal and vertical scales
// cannot pass at both.
constexpr Resolution kResolutions[] = {{640, 480}, {1920, 1080}};

// The pixel of a virtual point at the current resolution.
i32 Px(f32 vx) { return static_cast<i32>(std::lround(vx * g_EngMiscRatioX)); }
// Rounding to a whole pixel means that a point converted back can lie up to half a pixel from
// where it started.
i32 Py(f32 vy) { return static_cast<i32>(std::lround(vy * g_EngMiscRatioY)); }

TEST(GameViewLayout, HandSlotsAreSquareAsTallAsTheAreaAndCentred) {
  ResetRules(GAME_COMPUTER);
  TessaronUpdateLayoutVars();
  const HandLayout& layout = g_HandLayouts[0];
  // Area (20, 410, 310, 42): centre x 175, slots 42 units, left edges 46.2 apart.
  const struct {
    i32 count;
    // The row's width counts a gap after the last slot too, so the first left edge is 175 - count
    // * 46.2 / 2: two tiles give 128.8 and six give 36.4.
    f32 firstLeft;
  } kCases[] = {{1, 151.9f}, {2, 128.8f}, {5, 59.5f}, {6, 36.4f}};
  for (const auto& c : kCases) {
    // Only the count is set, since the slots depend on how many tiles there are. The update must
    // follow each change of it.
    gvars.hands[0].count = static_cast<i8>(c.count);
    HandsUpdateHandsVars(&gvars.hands[0], &g_HandLayouts[0]);
    SCOPED_TRACE(c.count);
    for (i32 i = 0; i < c.count; i++) {
      EXPECT_NEAR(layout.slot[i].x, c.firstLeft + 46.2f * static_cast<f32>(i), 1e-3f);
      EXPECT_FLOAT_EQ(layout.slot[i].y, 410.0f);
      EXPECT_FLOAT_EQ(layout.slot[i].w, 42.0f);
      EXPECT_FLOAT_EQ(layout.slot[i].h, 42.0f);
    }
  }
}

TEST(GameViewLayout, PileHeightsAreBottomAlignedEighths) {
  ResetRules(GAME_COMPUTER);
  TessaronUpdateLayoutVars();
  // The main core's area is (499, 402, 129, 39).
  for (i32 count = 1; count <= 8; count++) {
    gvars.mainCore.piles[2].count = static_cast<i8>(count);
    StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
    // A full pile of eight fills the area, so each tile is 39 / 8 = 4.875 units tall. Three tiles
    // leave five shares empty above them and start at 402 + 24.375 = 426.375.
    const f32 top = 402.0f + 39.0f * static_cast<f32>(8 - count) / 8.0f;
    const f32 share = 39.0f / 8.0f;
    SCOPED_TRACE(count);
    EXPECT_FLOAT_EQ(g_MainCoreLayout.pileX[2], 499.0f + 44.0f);
    EXPECT_NEAR(g_MainCoreLayout.pos[2][count - 1].y, top, 1e-4f) << "the newest tile on top";
    // Index 0 is the oldest tile. Its lower edge stays at 402 + 39 = 441 whatever the count, so a
    // pile grows upwards.
    EXPECT_NEAR(g_MainCoreLayout.pos[2][0].y + g_MainCoreLayout.pos[2][0].h, 441.0f, 1e-4f);
    EXPECT_NEAR(g_MainCoreLayout.pos[2][0].h, share, 1e-4f);
  }
}

class GameViewPointer : public ::testing::TestWithParam<Resolution> {
 protected:
  void SetUp() override {
    // The screen size comes first because the pointer conversions in the tests use the ratios that
    // follow from it.
    EngWindowSetScreenGlobals(1, GetParam().width, GetParam().height, 32, 60);
    ResetRules(GAME_COMPUTER);
    TessaronUpdateLayoutVars();
  }
  // These globals outlive the test, so later tests that set no size of their own get 640 x 480
  // back.
  void TearDown() override { EngWindowSetScreenGlobals(1, 640, 480, 32, 60); }
};

TEST_P(GameViewPointer, HandHoverFollowsThePixelsOfEachSlot) {
  // Six tiles give the widest row in these tests, from 36.4 to 309.4.
  gvars.hands[gvars.localPlayer].count = 6;
  HandLayout* layout = &g_HandLayouts[gvars.localPlayer];
  HandsUpdateHandsVars(&gvars.hands[gvars.localPlayer], layout);
  const struct {
    f32 vx, vy;
    i32 slot;
  } kCases[] = {
      {36.4f + 21.0f, 431.0f, 0},  {82.6f + 21.0f, 431.0f, 1}, {267.4f + 41.0f, 451.0f, 5},
      {36.4f + 43.0f, 431.0f, -1},  // the gap between slots 0 and 1
      {100.0f, 405.0f, -1},         // above the row
      {10.0f, 431.0f, -1},          // outside the hand area
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
    // The point goes to a whole pixel and back, as a real pointer position would, so the hover has
    // to hold after rounding.
    const f32 vx = static_cast<f32>(Px(c.vx)) * g_EngMiscInvRatioX;
    const f32 vy = static_cast<f32>(Py(c.vy)) * g_EngMiscInvRatioY;
    EXPECT_EQ(HandsUpdateMouseOver(&gvars.hands[gvars.localPlayer], layout, vx, vy), c.slot >= 0);
    // The misses come after a hit on slot 5 with the same layout, so they also show that an old
    // hover is cleared to -1.
    EXPECT_EQ(layout->hoveredSlot, c.slot);
  }
}

TEST_P(GameViewPointer, CoreHoverIsTheNearestTilePosition) {
  StackRecord& core = gvars.mainCore;
  // Piles 0 and 2 are full and those after them empty. An empty pile offers no position, so a
  // pointer far to the right falls back to pile 2.
  for (i32 p = 0; p < kNumPiles; p++) core.piles[p].count = static_cast<i8>(p < 3 ? 8 : 0);
  core.piles[1].count = 2;
  StacksUpdateStacksVars(&core, &g_MainCoreLayout);
  // Pile 0 full (positions 4.875 units tall from 402), pile 1 two tiles at the bottom.
  const struct {
    f32 vx, vy;
    // Position k spans 441 - (k + 1) * 4.875 to 441 - k * 4.875. So y 420 is in position 4
    // (416.625 to 421.5), and y 436 is still in position 1 of the short pile, whose lower tile
    // begins at 436.125.
    i32 pile, pos;
  } kCases[] = {
      {508.5f, 404.0f, 0, 7},  // the top of the full pile: its newest tile
      {508.5f, 440.0f, 0, 0},
      {530.5f, 436.0f, 1, 1},  // a short pile's top tile
      {552.5f, 420.0f, 2, 4},
      {620.0f, 420.0f, 2, 4},  // right of every pile, inside the bounds
      {490.0f, 420.0f, -1, -1},  // outside the hover bounds
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
    const f32 vx = static_cast<f32>(Px(c.vx)) * g_EngMiscInvRatioX;
    const f32 vy = static_cast<f32>(Py(c.vy)) * g_EngMiscInvRatioY;
    StacksUpdateMouseOver(&core, &g_MainCoreLayout, vx, vy);
    EXPECT_EQ(g_MainCoreLayout.hoveredPile, c.pile);
    EXPECT_EQ(g_MainCoreLayout.hoveredPos, c.pos);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GameViewPointer, ::testing::ValuesIn(kResolutions),
                         [](const auto& info) {
                           // Gives names such as 640x480; the test framework accepts only letters,
                           // digits and underscores here.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// The camera on a recording device of the given size, reset as a new game resets it.
class GameViewRay : public ::testing::TestWithParam<Resolution> {
 protected:
  void SetUp() override {
    // Recording is switched on before the device exists, so that its creation is recorded as well.
    plat::gfx::test::UseRecording(&rec_);
    EngDeviceDX9ForgetKeptSettings();
    host_.screenWidth = GetParam().width;
    host_.screenHeight = GetParam().height;
    EngWindowSetScreenGlobals(1, GetParam().width, GetParam().height, 32, 60);
    device_ = new EngDevice(host_);
    // If this fails the test body is skipped, but TearDown still runs and restores the globals.
    ASSERT_TRUE(device_->Create(1, GetParam().width, GetParam().height, 32, 60));
    // Set once more after Create, so the tests see the parameter's size whatever Create left in
    // these globals.
    EngWindowSetScreenGlobals(1, GetParam().width, GetParam().height, 32, 60);
    ResetRules(GAME_COMPUTER);
    GameCameraReset();
    GameResetView(false);
  }
  void TearDown() override {
    // The device goes while the recorder is still attached. The recorder is a member of the
    // fixture, so it must be detached before the fixture is destroyed.
    delete device_;
    plat::gfx::test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
    EngWindowSetScreenGlobals(1, 640, 480, 32, 60);
  }

  // The board-plane point of a pixel, worked out from the camera alone: a 90 degree vertical
  // field of view, the aspect of the whole display, the board viewport's pixels.
  static void Expected(i32 px, i32 py, f32* bx, f32* by) {
    const GameCamera& c = g_GameCamera;
    i32 r[4];
    GameViewBoardViewportRect(r);
    // The board view is only part of the display's height, so its own width and height would give
    // a different aspect.
    const f64 aspect = static_cast<f64>(g_EngMiscScreenWidth) / g_EngMiscScreenHeight;
    // Maps the viewport to -1 to 1 on both axes, with 0 in the middle. The y axis is flipped
    // because pixels count downwards.
    const f64 nx = 2.0 * (px - r[0]) / r[2] - 1.0, ny = 1.0 - 2.0 * (py - r[1]) / r[3];
    f64 f[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
    const f64 fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (f64& v : f) v /= fl;
    // Looking along +y this gives +x. The view must not point straight down, or both components
    // are zero and the division by rl fails.
    f64 right[3] = {f[1], -f[0], 0.0};  // f x (0, 0, 1)
    const f64 rl = std::sqrt(right[0] * right[0] + right[1] * right[1]);
    right[0] /= rl;
    right[1] /= rl;
    // The cross product of right and f, which are unit length and at right angles, so the result
    // needs no scaling.
    const f64 up[3] = {right[1] * f[2] - right[2] * f[1], right[2] * f[0] - right[0] * f[2],
                       right[0] * f[1] - right[1] * f[0]};
    f64 d[3];
    // Half of 90 degrees has a tangent of 1, so ny needs no factor. At 4:3 the left edge lies 4/3
    // units aside for each unit ahead.
    for (i32 k = 0; k < 3; k++) d[k] = f[k] + nx * aspect * right[k] + ny * up[k];
    // Solves eye z + t * d z = 0 for the plane z = 0. An eye 5 units up with d z = -0.5 gives t =
    // 10; a level ray would have no solution.
    const f64 t = -c.eye[2] / d[2];
    *bx = static_cast<f32>(c.eye[0] + t * d[0]);
    *by = static_cast<f32>(c.eye[1] + t * d[1]);
  }

  plat::gfx::Recorder rec_;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
};

TEST_P(GameViewRay, PixelsMeetTheBoardPlaneWhereTheCameraLooks) {
  i32 r[4];
  GameViewBoardViewportRect(r);
  EXPECT_EQ(r[2], GetParam().width);
  // The cast drops any fraction: 380 rows at 480 high, 855 at 1080.
  EXPECT_EQ(r[3], static_cast<i32>(380.0f * g_EngMiscRatioY));
  // Starting values far outside the tolerance make the test fail if the call returns true without
  // writing them.
  f32 bx = 9.0f, by = 9.0f;
  ASSERT_TRUE(GameViewPointerToBoardPlane(r[2] / 2, r[3] / 2, &bx, &by));
  EXPECT_NEAR(bx, 0.0f, 0.02f) << "the middle of the board view is the camera's target";
  EXPECT_NEAR(by, 0.0f, 0.02f);
  const i32 pixels[][2] = {{0, 0}, {r[2] - 1, 0}, {0, r[3] - 1}, {r[2] / 4, r[3] / 3},
                           {r[2] - 1, r[3] - 1}};
  for (const auto& p : pixels) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    f32 ex = 0.0f, ey = 0.0f;
    Expected(p[0], p[1], &ex, &ey);
    ASSERT_TRUE(GameViewPointerToBoardPlane(p[0], p[1], &bx, &by));
    // The tolerance grows with distance, because a tiny change of angle moves a far point more: at
    // 20 units it is 0.03.
    EXPECT_NEAR(bx, ex, 0.01f + std::fabs(ex) * 1e-3f);
    EXPECT_NEAR(by, ey, 0.01f + std::fabs(ey) * 1e-3f);
  }
  EXPECT_FALSE(GameViewPointerToBoardPlane(10, r[3] + 5, &bx, &by)) << "below the board view";
}

TEST_P(GameViewRay, TurningPanningAndZoomingMoveTheRayAndTheEyeNeverReachesTheTarget) {
  i32 r[4];
  GameViewBoardViewportRect(r);
  GameCameraPan(0, 100);  // one unit along the view
  f32 bx = 0.0f, by = 0.0f;
  ASSERT_TRUE(GameViewPointerToBoardPlane(r[2] / 2, r[3] / 2, &bx, &by));
  EXPECT_NEAR(bx, 0.0f, 0.02f);
  EXPECT_NEAR(by, 1.0f, 0.02f);
  // A quarter turn is about 1.5708 radians, so one count turns the camera by about 0.005.
  GameCameraTurnAndZoom(314, 0);  // a quarter turn: the target stays under the middle
  ASSERT_TRUE(GameViewPointerToBoardPlane(r[2] / 2, r[3] / 2, &bx, &by));
  EXPECT_NEAR(by, 1.0f, 0.02f);
  // Each value is far beyond the range, so the zoom is driven to one limit and then across to the
  // other. The ray must still meet the board at both.
  for (i32 dy : {-100000, 100000}) {
    GameCameraTurnAndZoom(0, dy);
    const GameCamera& c = g_GameCamera;
    EXPECT_GE(c.zoom, kCameraZoomMin);
    EXPECT_LE(c.zoom, kCameraZoomMax);
    EXPECT_GT(c.eye[2] - c.target[2], 0.5f) << "the eye stays above its target";
    ASSERT_TRUE(GameViewPointerToBoardPlane(r[2] / 2, r[3] / 2, &bx, &by));
  }
  // A large positive amount lowers the tilt, which must stop exactly at its minimum.
  GameCameraTilt(100000, 0);
  EXPECT_FLOAT_EQ(g_GameCamera.tilt, kCameraTiltMin);
}

TEST_P(GameViewRay, TheCellUnderThePointerOnBoundariesAndCorners) {
  // Cell x covers board x from its centre - 0.5 (inclusive) to + 0.5 (exclusive); so does y.
  const struct {
    f32 bx, by;
    // Cell 23 is centred on board 0, so the cell is 23 + floor(b + 0.5): 0.4999 gives 23, 0.5
    // gives 24 and -0.5001 gives 22. The 48 cells reach from -23.5 up to, but not including, 24.5.
    i32 cx, cy;
  } kCases[] = {
      {0.0f, 0.0f, 23, 23},      {0.4999f, 0.0f, 23, 23},   {0.5f, 0.0f, 24, 23},
      {-0.5f, 0.0f, 23, 23},     {-0.5001f, 0.0f, 22, 23},  {0.5f, 0.5f, 24, 24},
      {-0.5f, -0.5f, 23, 23},    {0.5f, -0.5f, 24, 23},     {-23.5f, -23.5f, 0, 0},
      {24.4999f, 24.4999f, 47, 47},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
    // Sets the board point directly, so these cases test the cell rule without the camera.
    TessaronSetHeldPosition(c.bx, c.by);
    i32 x = -1, y = -1;
    ASSERT_TRUE(TessaronGetGridCellUnderMouse(&x, &y));
    EXPECT_EQ(x, c.cx);
    EXPECT_EQ(y, c.cy);
  }
  // One value lies just below the first cell and the other exactly on the excluded upper end.
  for (const f32 outside : {-23.5001f, 24.5f}) {
    TessaronSetHeldPosition(outside, 0.0f);
    EXPECT_FALSE(TessaronGetGridCellUnderMouse(nullptr, nullptr));
  }
  // Through the pointer: the pixel where the ray meets a cell's corner picks the cell up-right.
  i32 r[4];
  GameViewBoardViewportRect(r);
  f32 bx = 0.0f, by = 0.0f;
  // The offset is 60 virtual units rather than pixels, so it is the same share of the view at both
  // resolutions.
  ASSERT_TRUE(GameViewPointerToBoardPlane(r[2] / 2, r[3] / 2 - Py(60.0f), &bx, &by));
  TessaronSetHeldPosition(bx, by);
  i32 x = -1, y = -1;
  ASSERT_TRUE(TessaronGetGridCellUnderMouse(&x, &y));
  EXPECT_EQ(x, 23 + static_cast<i32>(std::floor(bx + 0.5f)));
  EXPECT_EQ(y, 23 + static_cast<i32>(std::floor(by + 0.5f)));
  EXPECT_GT(y, 23) << "up the screen is away from the viewer";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GameViewRay, ::testing::ValuesIn(kResolutions),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
