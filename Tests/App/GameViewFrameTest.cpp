// One frame of the game view on the recording device: the board's draws come first, all in
// the board viewport (tiles, board stones, effects, the held tile over its shadow), then the
// panel's in the whole screen (panel, glow, cores, hand, reserve stones); the lobby panel once over
// it all, under the chat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "App/Program.h"
#include "App/ProgramScreens.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/GameCamera.h"
#include "Game/View/GameView.h"
#include "Game/View/TessaronEffects.h"
#include "Game/View/TessaronSound.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Screens/Screens.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/PanelSettings.h"
#include "Tests/Support/TestSupport.h"

namespace {

class GameViewFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
    plat::gfx::test::UseRecording(&rec_);
    EngDeviceDX9ForgetKeptSettings();
    host_.screenWidth = 1024;
    host_.screenHeight = 768;
    EngWindowSetScreenGlobals(1, 1024, 768, 32, 60);
    device_ = new EngDevice(host_);
    ASSERT_TRUE(device_->Create(1, 1024, 768, 32, 60));
    EngWindowSetScreenGlobals(1, 1024, 768, 32, 60);
    ProgramSetHooks();
    ASSERT_EQ(program_.PreDeviceInitCB(), 1);
    ASSERT_TRUE(program_.CreateGraphicsObjectsCB());
    program_.DisplaySizeChanged();
    MidGame();
  }
  void TearDown() override {
    program_.DestroyGraphicsObjects();
    // The sound the start-up step opened goes as at the program's close: an audio device left
    // open would run on under the later tests, and a child forked by one of them would inherit
    // its locks.
    SoundRelease();
    delete device_;
    plat::gfx::test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
    EngWindowSetScreenGlobals(1, 640, 480, 32, 60);
  }

  // A game against the computer with a few tiles down, a stone of each player on the board,
  // a contact glowing, and the local player holding a tile.
  static void MidGame() {
    gvars.gameType = GAME_COMPUTER;
    TessaronInitForNewGame(true);
    const i32 me = gvars.localPlayer;
    for (i32 p : {me, 1 - me}) {
      for (i32 pile = 0; gvars.hands[p].count < kHandSlots; pile = (pile + 1) % kNumPiles) {
        const i32 n = gvars.mainCore.piles[pile].count;
        if (n > 0) TessaronTakeFirstTile(p, pile, n - 1);
      }
    }
    ASSERT_EQ(gvars.playState, PS_NORMAL);
    const i32 placed[][2] = {{22, 23}, {24, 23}, {23, 24}};
    for (const auto& cell : placed) {
      const i32 t = gvars.hands[1 - me].tile[0];
      HandsRemovePieceForTest(1 - me, t);
      gvars.grid[cell[0]][cell[1]] = static_cast<i8>(t);
      gvars.pieces[t].location = LOC_BOARD;
    }
    for (i32 p = 0; p < 2; p++) {
      gvars.stones[p].inReserve = 2;
      gvars.stones[p].onBoard = 1;
      gvars.stones[p].board[0] = {static_cast<f32>(p) - 0.25f, 0.25f};
    }
    TessaronUpdateLayoutVars();
    EffectsAddConnection(23, 23, 1, 24, 23, 0);
    gvars.playerToMove = static_cast<i8>(me);
    gvars.heldPiece = gvars.hands[me].tile[0];
    HandsRemovePieceForTest(me, gvars.heldPiece);
    gvars.playState = PS_HOLDING_TILE;
    TessaronSetHeldPosition(2.0f, 1.0f);
  }
  static void HandsRemovePieceForTest(i32 player, i32 tile) {
    HandRecord& h = gvars.hands[player];
    for (i32 s = 0; s < h.count; s++) {
      if (h.tile[s] != tile) continue;
      HandsRemovePiece(&h, &g_HandLayouts[player], s);
      return;
    }
  }

  // The view's pictures by their device textures.
  static std::map<const plat::gfx::Texture*, std::string> Names() {
    GameViewPictures& p = g_GameViewPictures;
    std::map<const plat::gfx::Texture*, std::string> names;
    auto add = [&](EngTexture& t, const std::string& name) {
      names[EngTextureGetDeviceTexture(&t)] = name;
    };
    add(p.panel, "panel");
    add(p.helpBack, "help");
    add(p.glow, "glow");
    add(p.shadow, "shadow");
    add(p.pile, "pile");
    add(p.hoverFrame, "frame");
    add(p.effect, "effect");
    for (EngTexture& t : p.tiles) add(t, "tile");
    for (auto& player : p.stones) {
      for (EngTexture& t : player) add(t, "stone");
    }
    return names;
  }

  plat::gfx::Recorder rec_;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  Program program_;
};

// Runs of equal names, in order (so "tile tile stone" is "tile stone").
std::vector<std::string> Runs(const std::vector<std::string>& names) {
  std::vector<std::string> runs;
  for (const std::string& n : names) {
    if (runs.empty() || runs.back() != n) runs.push_back(n);
  }
  return runs;
}

TEST_F(GameViewFrame, TheBoardIsDrawnFirstInItsViewportThenThePanel) {
  const auto names = Names();
  rec_.Clear();
  ASSERT_TRUE(EngDeviceBeginRenderingIfNeeded());
  TessaronRender();
  EngDeviceEndRendering();
  const u32 boardHeight = static_cast<u32>(380.0f * 768.0f / 480.0f);
  std::vector<std::string> board, panel;
  for (const plat::gfx::RecordedDraw& d : rec_.draws) {
    const auto found = names.find(d.texture);
    const std::string name = found == names.end() ? "text" : found->second;
    const bool inBoard = d.viewport.x == 0 && d.viewport.y == 0 && d.viewport.width == 1024 &&
                         d.viewport.height == boardHeight;
    const bool full = d.viewport.width == 1024 && d.viewport.height == 768;
    if (inBoard) {
      EXPECT_TRUE(panel.empty()) << name << " drawn in the board viewport after the panel began";
      board.push_back(name);
    } else {
      EXPECT_TRUE(full) << name << " drawn in a viewport of " << d.viewport.width << " x "
                        << d.viewport.height;
      panel.push_back(name);
    }
  }
  EXPECT_EQ(Runs(board), (std::vector<std::string>{"tile", "stone", "effect", "shadow", "tile"}));
  EXPECT_EQ(std::count(board.begin(), board.end(), "tile"), 4 + 1) << "the start tile, three more, the held one";
  EXPECT_EQ(std::count(board.begin(), board.end(), "stone"), 2);
  // The panel: the help line and its text, the panel picture, the cores' piles, the hand's
  // tiles, the reserve stones, the clocks' text (nothing glows while a tile is held).
  std::vector<std::string> order;
  for (const std::string& r : Runs(panel)) {
    if (r != "text") order.push_back(r);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"help", "panel", "pile", "tile", "stone"}));
  EXPECT_EQ(std::count(panel.begin(), panel.end(), "tile"), 5) << "the hand without the held tile";
  EXPECT_EQ(std::count(panel.begin(), panel.end(), "stone"), 2) << "the two in reserve";
}

// The first tiles' take with the pointer resting on a pile's top tile: once that tile is gone,
// whoever took it, no frame is drawn where it was (a frame of no size, once a frame, until the
// pointer moved) and nothing is logged.
TEST_F(GameViewFrame, ATakenTileLeavesNoHoverFrameBehind) {
  const auto names = Names();
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local ? "taken by the local player" : "taken by the other player");
    TessaronInitForNewGame(true);
    ASSERT_EQ(gvars.playState, PS_FIRST_TILES);
    StackLayout& m = g_MainCoreLayout;
    const i32 top = gvars.mainCore.piles[0].count - 1;
    ASSERT_GT(top, 0);
    const GameRect r = m.pos[0][top];
    ASSERT_TRUE(StacksUpdateMouseOver(&gvars.mainCore, &m, r.x + r.w / 2, r.y + r.h / 2));
    ASSERT_EQ(m.hoveredPos, top);
    const i32 me = gvars.localPlayer;
    ASSERT_TRUE(TessaronTakeFirstTile(local ? me : 1 - me, 0, top));
    tess::test::LogCapture log;
    rec_.Clear();
    ASSERT_TRUE(EngDeviceBeginRenderingIfNeeded());
    TessaronRender();
    EngDeviceEndRendering();
    EXPECT_FALSE(log.Contains("Invalid sizes"));
    for (const plat::gfx::RecordedDraw& d : rec_.draws) {
      const auto found = names.find(d.texture);
      EXPECT_FALSE(found != names.end() && found->second == "frame") << "a hover frame drawn";
    }
  }
}

// The pointer on the menu button: the glow's bright rim rings the button's area, so the
// label inside it stays readable (a glow laid over just the area ran its rim through the
// letters).
TEST_F(GameViewFrame, TheMenuButtonsGlowRingsItsLabel) {
  const auto names = Names();
  const GameRect& m = g_GameScreen.menuButton;
  g_GamePointer.vx = m.x + m.w / 2;
  g_GamePointer.vy = m.y + m.h / 2;
  rec_.Clear();
  ASSERT_TRUE(EngDeviceBeginRenderingIfNeeded());
  TessaronRender();
  EngDeviceEndRendering();
  g_GamePointer = {};
  i32 glows = 0;
  for (const plat::gfx::RecordedDraw& d : rec_.draws) {
    const auto found = names.find(d.texture);
    if (found == names.end() || found->second != "glow" || d.positions.empty()) continue;
    ++glows;
    f32 x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& [dx, dy] : d.positions) {  // device units, y upwards
      const f32 vx = (dx + 1.0f) * 320.0f, vy = (1.0f - dy) * 240.0f;
      x0 = std::min(x0, vx);
      x1 = std::max(x1, vx);
      y0 = std::min(y0, vy);
      y1 = std::max(y1, vy);
    }
    const f32 rimX = kGlowRimX * (x1 - x0), rimY = kGlowRimY * (y1 - y0);
    EXPECT_LE(x0 + rimX, m.x + 0.01f);
    EXPECT_GE(x1 - rimX, m.x + m.w - 0.01f);
    EXPECT_LE(y0 + rimY, m.y + 0.01f);
    EXPECT_GE(y1 - rimY, m.y + m.h - 0.01f);
  }
  EXPECT_EQ(glows, 1) << "the menu button's glow, nothing else glows while a tile is held";
}

// The lobby panel's message box over the game view of a network game with a chat
// line: the panel is drawn once, after the board and before the chat.
TEST_F(GameViewFrame, ThePanelIsDrawnOnceBetweenTheBoardAndTheChat) {
  MpSystemControlSettings settings = tess::test::PanelSettings();
  strcpy(settings.textureFile, "Data/1050.dat");
  settings.fade = 0;
  mpsystem_control_test::Reset();
  ASSERT_TRUE(MpSystemControlSetup(&settings));
  ASSERT_TRUE(MpSystemControlCreateGraphics(true, settings.textureFile));
  MpSystemControlShowMessage("Logging in ...", nullptr);
  gvars.gameType = GAME_NETWORK;
  MpMainResetChat("Ada", false);
  MpMainAddChatLine(0, "Bob", "hello", 0);
  if (ProgramScreensOn()) ScreensStop();
  program_.started = true;
  const plat::gfx::Texture* atlas = EngTextureGetDeviceTexture(&Mpsc().texture);
  const auto board = Names();
  rec_.Clear();
  program_.Render();
  i32 panel = 0;
  size_t firstPanel = rec_.draws.size(), lastPanel = 0, lastBoard = 0;
  for (size_t i = 0; i < rec_.draws.size(); ++i) {
    const plat::gfx::Texture* t = rec_.draws[i].texture;
    if (t == atlas) {
      ++panel;
      firstPanel = std::min(firstPanel, i);
      lastPanel = i;
    } else if (board.count(t)) {
      lastBoard = i;
    }
  }
  EXPECT_EQ(panel, 1) << "the message box, once";
  EXPECT_GT(firstPanel, lastBoard) << "over the board";
  // The chat's line (its shadow, then its text) in the chat's font over the panel.
  const EngFont* chat = MpMainChatFont();
  ASSERT_NE(chat, nullptr);
  const auto inChatFont = [chat](const plat::gfx::RecordedDraw& d) {
    return std::count(chat->sheetTextures, chat->sheetTextures + chat->sheetCount, d.texture) > 0;
  };
  EXPECT_TRUE(std::any_of(rec_.draws.begin() + static_cast<std::ptrdiff_t>(lastPanel),
                          rec_.draws.end(), inChatFont))
      << "the chat over the panel";
  MpMainResetChat(nullptr, false);
  mpsystem_control_test::Reset();
}

// The player's turn, tilt and zoom of the board stay from one game to the next; only the
// target goes back to the start tile.
TEST_F(GameViewFrame, ANewGameCentresTheCameraAndKeepsItsTurnTiltAndZoom) {
  GameCamera& c = g_GameCamera;
  c.target[0] = 3.0f;
  c.target[1] = -2.0f;
  c.yaw = 0.7f;
  c.tilt = 1.5f;
  c.zoom = 2.0f;
  GameCameraCompute();
  TessaronInitForNewGame(true);
  EXPECT_EQ(c.target[0], 0.0f);
  EXPECT_EQ(c.target[1], 0.0f);
  EXPECT_EQ(c.yaw, 0.7f);
  EXPECT_EQ(c.tilt, 1.5f);
  EXPECT_EQ(c.zoom, 2.0f);
  EXPECT_FLOAT_EQ(c.eye[0], -std::sin(0.7f) * 3.0f);
  EXPECT_FLOAT_EQ(c.eye[2], 10.0f);
}

}  // namespace
