/*
 * Loads the game's pictures, cuts the tile faces out of their sheet and draws each frame from
 * gvars and the layout records. TessaronRender draws in two passes: tiles, stones, effects and the
 * held item through the board viewport in perspective, then the panel and all that lies on it in
 * 2-D. GameResetView sets the projection, layout and camera that both passes build on, so it has
 * to run before the first frame and after a change of display size.
 */
#include "Game/View/GameView.h"

#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/GameCamera.h"
#include "Game/View/GameHelpLine.h"
#include "Game/View/TessaronClocks.h"
#include "Game/View/TessaronEffects.h"
#include "Game/View/TessaronStonesDraw.h"
#include "Services/UserProfile.h"

GameViewPictures g_GameViewPictures;

namespace {

EngFont* s_font = nullptr;

// The highlight glow: which areas glow, and how far the glow has risen since they changed.
u32 s_glowAreas = 0;
f32 s_glowAlpha = 0.0f;
enum : u32 { GLOW_MAIN_CORE = 1, GLOW_HAND = 2, GLOW_CORE = 4 };

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }
bool LocalToMove() { return gvars.playerToMove == gvars.localPlayer; }

struct PictureFile {
  EngTexture* texture;
  const char* file;
  u32 alphaWanted;
  u32 alphaType;
};

bool LoadPictures() {
  GameViewPictures& p = g_GameViewPictures;
  const PictureFile files[] = {
      {&p.panel, "Data/1000.dat", 0, ETAT_OPAQUE},
      {&p.helpBack, "Data/1002.dat", 1, ETAT_FROM_FILE},
      {&p.glow, "Data/1004.dat", 1, ETAT_FROM_FILE},
      {&p.shadow, "Data/1008.dat", 1, ETAT_FROM_FILE},
      {&p.tutorialPanel, "Data/1011.dat", 1, ETAT_FROM_FILE},
      {&p.sheet, "Data/1007.dat", 1, ETAT_FROM_FILE},
      {&p.pile, "Data/1001.dat", 1, ETAT_FROM_FILE},
      {&p.hoverFrame, "Data/1003.dat", 1, ETAT_FROM_FILE},
      {&p.effect, "Data/1012.dat", 1, ETAT_FROM_FILE},
  };
  for (const PictureFile& f : files) {
    if (!f.texture->LoadFromFile(f.file, f.alphaWanted, f.alphaType)) return false;
  }
  return true;
}

// Tile i comes from column i mod 8, row i div 8 of the sheet, into a texture of its own.
bool CutTilePictures() {
  // The sheet is eight tiles wide: at 1024 pixels a tile is 128 square, and tile 13 is cut from
  // column 5, row 1, at (640, 128).
  GameViewPictures& p = g_GameViewPictures;
  const i32 size = static_cast<i32>(static_cast<f32>(p.sheet.GetWidth()) * 0.125f);
  if (size <= 0) return false;
  for (i32 i = 0; i < kNumPieces; i++) {
    i32 w = size, h = size;
    EngTexture& t = p.tiles[i];
    if (!t.CreateEmptyTexture(&w, &h, 1)) return false;
    // A new texture's pixels are undefined; the cut lays the tile over them by its alpha.
    if (!t.TransformPixels(0, 0, -1, -1, 0.0f, 0.0f, 0.0f, 0.0f)) return false;
    if (!t.CopyAlphaChannelFromAnotherTextureInt(&p.sheet, (i % 8) * size, (i / 8) * size, size,
                                                 size, 0, 0, size, size, 1, 0)) {
      return false;
    }
  }
  return true;
}

void BoardViewport(EngViewport* vp) {
  i32 r[4];
  GameViewBoardViewportRect(r);
  *vp = {static_cast<u32>(r[0]), static_cast<u32>(r[1]), static_cast<u32>(r[2]),
         static_cast<u32>(r[3]), 0.0f, 1.0f};
}

void DrawBoardTiles() {
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      const i32 t = gvars.grid[x][y];
      // A value outside the piece range means there is no tile to draw, and it must not reach the
      // arrays indexed below.
      if (t < 0 || t >= kNumPieces) continue;
      const f32 angle = gvars.pieces[t].rotation == 0 ? 0.0f : pieceVars[t].angle;
      GameViewDrawOnBoard(&g_GameViewPictures.tiles[t], gridCells[x][y].x, gridCells[x][y].y,
                          g_GridCellW, g_GridCellH, angle, 1.0f);
    }
  }
}

void DrawHeldItem() {
  f32 x = 0.0f, y = 0.0f;
  if (!TessaronGetHeldPosition(&x, &y)) return;
  if (gvars.playState == PS_HOLDING_TILE) {
    const i32 t = gvars.heldPiece;
    if (t < 0 || t >= kNumPieces) return;
    const f32 angle = gvars.pieces[t].rotation == 0 ? 0.0f : pieceVars[t].angle;
    // The shadow goes first because the depth test is off and the tile has to cover it. The shift
    // of 0.14 board units on both axes leaves part of it showing.
    GameViewDrawOnBoard(&g_GameViewPictures.shadow, x + 0.14f, y + 0.14f, g_GridCellW,
                        g_GridCellH, angle, 1.0f);
    GameViewDrawOnBoard(&g_GameViewPictures.tiles[t], x, y, g_GridCellW, g_GridCellH, angle, 1.0f);
  } else if (gvars.playState == PS_HOLDING_STONE && TessaronIsPlayer(gvars.playerToMove)) {
    StonesDrawStone3d(gvars.playerToMove, x, y, 0.0f, 0.0f, gvars.stoneDropOk != 0);
  }
}

// Gives, as bits, the areas to highlight for the local player. PS_FIRST_TILES ignores whose turn
// it is, while the other glowing states require the local turn. In PS_NORMAL an empty hand beside
// a stocked core gives GLOW_CORE alone, and a full hand gives GLOW_HAND alone.
u32 GlowingAreas() {
  if (gvars.gameOver != 0) return 0;
  const i32 me = Local();
  switch (gvars.playState) {
    case PS_FIRST_TILES:
      return GLOW_MAIN_CORE;
    case PS_TAKING_OWED:
      return LocalToMove() ? static_cast<u32>(GLOW_MAIN_CORE) : 0u;
    case PS_NORMAL: {
      if (!LocalToMove()) return 0;
      u32 areas = 0;
      if (gvars.hands[me].count > 0) areas |= GLOW_HAND;
      // A full hand has no slot for another tile, so the core stays dark even when it is stocked.
      if (gvars.cores[me].total > 0 && gvars.hands[me].count < kHandSlots) areas |= GLOW_CORE;
      return areas;
    }
    default:
      return 0;
  }
}

void DrawHighlights() {
  const u32 areas = GlowingAreas();
  // All areas share one alpha, so an area that was already lit fades in again when another joins
  // or leaves the set.
  if (areas != s_glowAreas) {
    s_glowAreas = areas;
    s_glowAlpha = 0.0f;
  }
  // Scaled by the frame time, the rise lasts equally long at any frame rate: full strength needs
  // frame times that add up to 0.5.
  s_glowAlpha += 2.0f * g_EngFrameTime;
  if (s_glowAlpha > 1.0f) s_glowAlpha = 1.0f;
  EngTexture* glow = &g_GameViewPictures.glow;
  const GameScreenLayout& s = g_GameScreen;
  const struct {
    u32 flag;
    const GameRect* rect;
  } kAreas[] = {{GLOW_MAIN_CORE, &s.mainCoreBounds},
                {GLOW_HAND, &s.localHandHighlight},
                {GLOW_CORE, &s.localCoreBounds}};
  for (const auto& a : kAreas) {
    if (areas & a.flag) GameViewDraw2D(glow, a.rect->x, a.rect->y, a.rect->w, a.rect->h, 0.0f, s_glowAlpha);
  }
  const GameRect& m = s.menuButton;
  if (GameRectContains(m, g_GamePointer.vx, g_GamePointer.vy)) {
    // The button is not one of the glow bits, so its glow appears at full strength at once and
    // leaves the fade of the areas alone.
    const GameRect r = GameViewGlowAround(m);
    GameViewDraw2D(glow, r.x, r.y, r.w, r.h, 0.0f, 1.0f);
  }
}

// Shows each pile as the lower part of one picture, cropped rather than squashed. Three tiles give
// a share of 0.375: the quad starts 62.5% down the area and the texture is read from 0.625 to its
// bottom edge.
void DrawStack(const StackRecord& stack, const StackLayout& layout) {
  EngTexture& pile = g_GameViewPictures.pile;
  const GameRect& a = layout.area;
  for (i32 p = 0; p < stack.numPiles && p < kNumPiles; p++) {
    i32 count = stack.piles[p].count;
    if (count <= 0) continue;
    // A fuller pile is drawn no taller than one of kMaxPerPileSlots tiles.
    if (count > kMaxPerPileSlots) count = kMaxPerPileSlots;
    const f32 share = static_cast<f32>(count) / 8.0f;
    pile.PositionRatioed(layout.pileX[p], a.y + a.h * (1.0f - share), 19.0f, a.h * share);
    pile.DrawWithTextureCoordinatesAndColour(0.0f, 1.0f - share, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  }
}

void DrawStacks() {
  const i32 me = Local();
  DrawStack(gvars.cores[me], g_CoreLayouts[me]);
  DrawStack(gvars.mainCore, g_MainCoreLayout);
  DrawStack(gvars.cores[1 - me], g_CoreLayouts[1 - me]);
}

void DrawLocalHand() {
  const i32 me = Local();
  const HandRecord& hand = gvars.hands[me];
  const HandLayout& layout = g_HandLayouts[me];
  for (i32 i = 0; i < hand.count && i < kHandSlots; i++) {
    const i32 t = hand.tile[i];
    if (t < 0 || t >= kNumPieces) continue;
    const GameRect& r = layout.slot[i];
    // An exact 0 for an unrotated tile sends GameViewDraw2D down its path without a transform.
    const f32 angle = gvars.pieces[t].rotation == 0 ? 0.0f : pieceVars[t].angle;
    GameViewDraw2D(&g_GameViewPictures.tiles[t], r.x, r.y, r.w, r.h, angle, 1.0f);
  }
}

void DrawFrame(const GameRect& r) {
  GameViewDraw2D(&g_GameViewPictures.hoverFrame, r.x, r.y, r.w, r.h, 0.0f, 1.0f);
}

// Reads the hover state from the layout records and does not work it out. While first or owed
// tiles are being taken, only the main core can show a frame; in PS_NORMAL the local hand and core
// can, and only on the local turn.
void DrawHoverFrames() {
  if (gvars.gameOver != 0) return;
  const i32 me = Local();
  if (gvars.playState == PS_FIRST_TILES || gvars.playState == PS_TAKING_OWED) {
    const StackLayout& m = g_MainCoreLayout;
    if (m.hovered) DrawFrame(m.pos[m.hoveredPile][m.hoveredPos]);
    return;
  }
  if (gvars.playState != PS_NORMAL || !LocalToMove()) return;
  const HandLayout& h = g_HandLayouts[me];
  if (h.hovered && h.hoveredSlot >= 0) DrawFrame(h.slot[h.hoveredSlot]);
  const StackLayout& c = g_CoreLayouts[me];
  if (c.hovered) DrawFrame(c.pos[c.hoveredPile][c.hoveredPos]);
  StonesDrawMouseOver();
}

// Draws from back to front, since later pictures cover earlier ones: the panel has to precede
// everything on it, and the hover frames come last so that nothing hides them.
void Draw2D() {
  GameViewPictures& p = g_GameViewPictures;
  const GameScreenLayout& s = g_GameScreen;
  if (gvars.gameType != GAME_TUTORIAL) {
    GameViewDraw2D(&p.helpBack, s.helpLine.x, s.helpLine.y, s.helpLine.w, s.helpLine.h, 0.0f, 1.0f);
    TessaronDrawHelpLine();
  }
  GameViewDraw2D(&p.panel, s.panel.x, s.panel.y, s.panel.w, s.panel.h, 0.0f, 1.0f);
  DrawHighlights();
  DrawStacks();
  DrawLocalHand();
  StonesDrawReserve();
  ClocksRender();
  TutorialRender();
  DrawHoverFrames();
}

}  // namespace

bool GameViewCreateGraphics() {
  // The order matters: CutTilePictures reads the sheet that LoadPictures brings in, and the chain
  // stops at the first failure. Pictures made before a failure stay until GameViewDestroyGraphics
  // releases them.
  if (!LoadPictures() || !CutTilePictures() || !StonesCreateGraphics()) {
    DebugError("GameCreateGraphics", "Could not load graphics");
    return false;
  }
  return true;
}

void GameViewDestroyGraphics() {
  GameViewPictures& p = g_GameViewPictures;
  EngTexture* all[] = {&p.panel, &p.helpBack, &p.glow,       &p.shadow, &p.tutorialPanel,
                       &p.sheet, &p.pile,     &p.hoverFrame, &p.effect};
  for (EngTexture* t : all) t->Release();
  for (EngTexture& t : p.tiles) t.Release();
  StonesDestroyGraphics();
}

void GameLayoutGameScreen() { TessaronUpdateLayoutVars(); }

void GameSetClearColour(bool menusUp) {
  if (menusUp) {
    EngDeviceSetClearColour(0.0f, 0.0f, 0.0f);
  } else {
    EngDeviceSetClearColourP(UserProfile.backgroundColour);
  }
}

void GameResetView(bool menusUp) {
  // Without a device the layout and camera are left alone too, so this must be called again once
  // one exists.
  if (!g_EngDeviceCurrent) return;
  EngDeviceSetZBuffer(0);
  // A height of zero would divide by zero; the fallback is the shape of the virtual 640 x 480
  // screen.
  const f32 aspect = g_EngMiscScreenHeight > 0 ? static_cast<f32>(g_EngMiscScreenWidth) /
                                                     static_cast<f32>(g_EngMiscScreenHeight)
                                               : 4.0f / 3.0f;
  EngDeviceSetPerspectiveFov(90.0f, 0);
  EngDeviceSetPerspectiveAspect(aspect, 0);
  EngDeviceSetPerspectiveNearFar(0.1f, 1000.0f, 1);
  GameLayoutGameScreen();
  GameCameraCompute();
  EngDeviceTurnOffLighting();
  GameSetClearColour(menusUp);
  EngDeviceResetTransformMatrix();
}

void GameViewSetFont(EngFont* font) { s_font = font; }
EngFont* GameViewFont() { return s_font; }

// Scales the virtual rectangle to display pixels and drops the fraction: at a ratio of 1.6 a width
// of 401 becomes 641. Drawing and pointer mapping both take the rectangle from here, which keeps
// the pointer matched to the board spot drawn under it.
void GameViewBoardViewportRect(i32 rect[4]) {
  const GameRect& b = g_GameScreen.boardView;
  rect[0] = static_cast<i32>(b.x * g_EngMiscRatioX);
  rect[1] = static_cast<i32>(b.y * g_EngMiscRatioY);
  rect[2] = static_cast<i32>(b.w * g_EngMiscRatioX);
  rect[3] = static_cast<i32>(b.h * g_EngMiscRatioY);
}

bool GameViewPointerToBoardPlane(i32 px, i32 py, f32* bx, f32* by) {
  i32 rect[4];
  GameViewBoardViewportRect(rect);
  // The plane is z = 0, where GameViewDrawOnBoard places its pictures.
  return EngDeviceGetPlanePosFromScreenPos(rect, px, py, 0.0f, bx, by);
}

void GameViewDrawText(const char* text, f32 x, f32 y, u8 hAlign, u8 vAlign, f32 scaleX,
                      f32 scaleY, const f32 colour[4]) {
  if (!s_font || !s_font->IsCreated() || !text) return;
  char bounded[kGameViewTextMax + 1];
  EngSafeStrcpy(bounded, text, sizeof bounded);
  // Scale and colour stay set on the shared font afterwards, so each call sets both anew.
  s_font->SetScale(scaleX, scaleY);
  s_font->SetColourP(colour);
  s_font->DrawStringAligned(x, y, hAlign, vAlign, bounded, 1);
}

// The quad is centred on its own origin and the transform carries place and turn, so a picture
// turns about its middle. The transform stays set on return; TessaronRender resets it after the
// board pass.
void GameViewDrawOnBoard(EngTexture* picture, f32 x, f32 y, f32 w, f32 h, f32 angle, f32 alpha) {
  if (!picture || !picture->IsCreated()) return;
  EngDeviceSetTransformMatrixPosRot(x, y, 0.0f, 0.0f, 0.0f, angle);
  picture->PositionPure(-w / 2.0f, -h / 2.0f, w, h);
  picture->DrawWithColour(1.0f, 1.0f, 1.0f, alpha);
}

void GameViewDrawGlow(f32 x, f32 y, f32 angle, f32 x0, f32 y0, f32 x1, f32 y1, f32 alpha) {
  EngTexture& t = g_GameViewPictures.effect;
  // An empty, reversed or NaN rectangle draws nothing, which covers a connection of length zero.
  if (!t.IsCreated() || !(x1 > x0) || !(y1 > y0)) return;
  EngDeviceSetTransformMatrixPosRot(x, y, 0.0f, 0.0f, 0.0f, angle);
  // The quad's own y runs downwards: (x0, y0)-(x1, y1) on the board is (x0, -y1) placed.
  t.PositionPure(x0, -y1, x1 - x0, y1 - y0);
  t.DrawWithColour(1.0f, 1.0f, 1.0f, alpha);
}

// Solves for the size whose inner part, without the rims, equals the area. An area 70 wide and 40
// high at (100, 100) gives a glow of 100 x 100 at (85, 70).
GameRect GameViewGlowAround(const GameRect& area) {
  const f32 w = area.w / (1.0f - 2.0f * kGlowRimX), h = area.h / (1.0f - 2.0f * kGlowRimY);
  return {area.x - kGlowRimX * w, area.y - kGlowRimY * h, w, h};
}

void GameViewDraw2D(EngTexture* picture, f32 x, f32 y, f32 w, f32 h, f32 angle, f32 alpha) {
  if (!picture || !picture->IsCreated()) return;
  if (angle == 0.0f) {
    picture->PositionRatioed(x, y, w, h);
    picture->DrawWithColour(1.0f, 1.0f, 1.0f, alpha);
    return;
  }
  // Device units: the centre at (x / 320 - 1, (480 - y) / 240 - 1); a quarter turn would
  // stretch the square on the 4 : 3 screen, so it is scaled back first.
  const f32 cx = (x + w / 2.0f) / 320.0f - 1.0f;
  const f32 cy = (480.0f - (y + h / 2.0f)) / 240.0f - 1.0f;
  // A quarter turn either way has a sine near 1 or -1, and a half turn one near 0, so the wide
  // threshold absorbs rounding in the angle. Only quarter turns swap the sides and need the
  // scaling.
  const bool quarter = std::fabs(std::sin(angle)) > 0.5f;
  const f32 sx = quarter ? 1.3333334f : 1.0f;
  const f32 sy = quarter ? 0.75f : 1.0f;
  // A 40 x 40 picture measures 0.125 x 0.1667 in device units. For a quarter turn the scaling
  // makes it 0.1667 x 0.125, and the turn swaps the sides back to 0.125 x 0.1667, which is square
  // on screen.
  const f32 dw = w / 320.0f, dh = h / 240.0f;
  EngDeviceSetTransformMatrixPosRotScale(cx, cy, 0.0f, 0.0f, 0.0f, angle, sx, sy, 1.0f);
  picture->PositionPure(-dw / 2.0f, -dh / 2.0f, dw, dh);
  picture->DrawWithColour(1.0f, 1.0f, 1.0f, alpha);
  // The unrotated path sets no transform of its own, so one left here would carry over to the next
  // picture.
  EngDeviceResetTransformMatrix();
}

void TessaronRender() {
  if (!g_EngDeviceCurrent) return;
  EngViewport board;
  BoardViewport(&board);
  EngDeviceSetViewportToViewportStruct(&board);
  EngDeviceEnableBlendingType(0);
  // With the depth test off the call order decides what is on top: stones cover tiles, effects
  // cover both, and the held item lies over them all.
  DrawBoardTiles();
  StonesDrawBoardStones();
  EffectsRender();
  DrawHeldItem();
  // The board helpers leave their last transform set, and the 2-D pass has to start without it.
  EngDeviceResetTransformMatrix();
  EngDeviceSetViewportFullScreen();
  EngDevicePrepareFor2D(1);
  EngDeviceEnableBlendingType(0);
  Draw2D();
  EngDeviceRestoreAfter2D();
  EngDeviceDisableBlending();
}
