// The advertisement panel on its window: the pictures and the panel texture, the place the Ad
// button gives it, its drawing and the previous/next buttons.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Texture/EngTexture.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Services/GameAdsState.h"

namespace {
// Both belong to the current advertisement. Picture 0 stands for the pair when the code asks
// whether they are loaded.
EngTexture g_GameAdsPictures[2];
// Shared by all advertisements, so it stays loaded while the pictures change.
EngTexture g_GameAdsPanel;

// The advertisement whose pictures are drawn without frames: its pictures carry their own.
constexpr i32 kAdWithoutFrames = 10;
// Texture rectangles (u0, v0, u1, v1) of the panel texture's pieces.
constexpr f32 kPictureFrameUv[4] = {0.7815f, 0.156f, 0.968f, 0.279f};
constexpr f32 kStripUv[4] = {0, 0, 1, 0.124f};
constexpr f32 kLeftFrameUv[4] = {0.087f, 0.15f, 0.415f, 0.48f};

// Moves the one panel texture to rect and draws the part given by uv, so the same texture serves
// several pieces in a frame. Blending is left to the caller.
void DrawPiece(const f32* rect, const f32* uv) {
  g_GameAdsPanel.PositionRatioedRect(rect);
  g_GameAdsPanel.DrawWithTextureCoordinates(uv[0], uv[1], uv[2], uv[3]);
}

void DrawTitle() {
  EngFont* font = g_GameAdsValues.titleFont;
  if (!font || !font->IsCreated()) return;
  const f32* panel = g_GameAdsValues.rects[GAME_ADS_PANEL];
  // Drawing state is restored only when the call below reports that it prepared it, so a caller
  // that had already prepared for fonts keeps its state.
  u8 prepared = 0;
  EngFontPrepareForDrawingIfNeeded(1, &prepared);
  font->SetScale(0.9f, 1.4f);
  font->SetColour(1, 1, 1, 1);
  // Centred on the panel: for the main menu's Ad row, 67.6 + 504.8 * 0.5 = 320, the middle of the
  // 640-wide screen.
  font->DrawStringAligned(panel[0] + panel[2] * 0.5f, panel[1] + 13, 1, 1,
                          g_GameAds[g_GameAdsValues.current].title, 0);
  if (prepared) EngFontRestoreAfterDrawing();
}

const struct {
  const char* id;
  MWinButtonSimpleCallback callback;
} kButtons[] = {{"AdPrev", GameAdsPrevCB},
                {"AdNext", GameAdsNextCB},
                {"AdHomePage", GameAdsHomePageCB},
                {"AdTellFriend", GameAdsTellFriendCB}};
}  // namespace


EngTexture* GameAdsGetPicture0() { return &g_GameAdsPictures[0]; }
EngTexture* GameAdsGetPicture1() { return &g_GameAdsPictures[1]; }
EngTexture* GameAdsGetPanelTexture() { return &g_GameAdsPanel; }

void GameAdsCreateGraphics(u8 onlyIfMissing) {
  if (onlyIfMissing && g_GameAdsPictures[0].IsCreated()) return;
  // The old pictures go before the new names are asked for, so a failure below leaves no picture
  // of another advertisement on the panel.
  GameAdsDestroyGraphics();
  const GameAdsValues& v = g_GameAdsValues;
  const char* first = nullptr;
  // Two different failures: false means there is no callback to ask, while true with first still
  // null means that this picture has no name.
  if (!g_GameAdsHooks.picFilename(v.current, 0, &first)) {
    DebugError("GameAdsCreateGraphics", "No pic filename callback specified");
    return;
  }
  if (!first) {
    DebugError("GameAdsCreateGraphics", "No pic filename for pic %d:%d", v.current, 0);
    return;
  }
  if (!g_GameAdsPictures[0].LoadFromFile(first, 0, 0)) return;
  const char* second = nullptr;
  // The second picture is optional: no name for it is not logged, and picture 0 stays.
  if (g_GameAdsHooks.picFilename(v.current, 1, &second) && second)
    g_GameAdsPictures[1].LoadFromFile(second, 0, 0);
}

void GameAdsDestroyGraphics() {
  g_GameAdsPictures[0].Release();
  g_GameAdsPictures[1].Release();
}

// The answer is about the panel texture alone; picture failures don't change it. The name comes
// from GameAdsInScreenSetup, which must therefore have accepted one before the first load.
bool GameAdsCreateAllGraphics(u8 onlyIfMissing) {
  GameAdsCreateGraphics(onlyIfMissing);
  if (g_GameAdsPanel.IsCreated()) return true;
  return g_GameAdsPanel.LoadFromFile(g_GameAdsValues.panelTextureName, 1, 2);
}

void GameAdsDestroyAllGraphics() {
  g_GameAdsPanel.Release();
  GameAdsDestroyGraphics();
}

void GameAdsInScreenSetup(MWinWindow* window, const char* panelTexture, EngFont* titleFont) {
  MWinButton* ad = window ? window->GetButtonFromIDChecked("Ad") : nullptr;
  if (!ad) return;
  // The button only marks the place, so its own look is taken off.
  ad->SetTexButNone();
  GameAdsValues& v = g_GameAdsValues;
  ad->GetRect(v.rects[GAME_ADS_PANEL], true);
  // The null test must come before strlen. The longest name let through has GAME_ADS_TEX_NAME_SIZE
  // - 2 characters.
  if (!panelTexture || strlen(panelTexture) >= GAME_ADS_TEX_NAME_SIZE - 1 ||
      !EngFileExists(panelTexture)) {
    DebugError("GameAdsInScreenSetup", "Invalid tex filename");
    return;
  }
  const f32* p = v.rects[GAME_ADS_PANEL];
  const f32 x = p[0], y = p[1], w = p[2], h = p[3];
  // Two pictures, each a quarter of the panel wide, stand w / 40 either side of its middle. For
  // the Ad row (67.6, 374.91, 504.8, 99.99) each is 126.2 wide and about 70 high, at y 398.91,
  // with x 181.18 and 332.62.
  const f32 pictureW = w * 0.25f;
  const f32 pictureY = y + h / 10 + 14;
  const f32 pictureH = h - h / 10 - h / 10 - 10;
  const f32 pictures[2][4] = {{x + w * 0.5f - pictureW - w / 40, pictureY, pictureW, pictureH},
                              {x + w * 0.5f + w / 40, pictureY, pictureW, pictureH}};
  memcpy(v.rects[GAME_ADS_PICTURE0], pictures[0], sizeof pictures[0]);
  memcpy(v.rects[GAME_ADS_PICTURE1], pictures[1], sizeof pictures[1]);
  // The width is fixed at 92 and does not follow the panel; with the Ad row it covers x 73.6 to
  // 165.6, just left of picture 0.
  const f32 frame[4] = {x + 6, y + 6, 92, h - 12};
  memcpy(v.rects[GAME_ADS_FRAME], frame, sizeof frame);
  EngSafeStrcpy(v.panelTextureName, panelTexture, sizeof v.panelTextureName);
  v.titleFont = titleFont;
  for (const auto& b : kButtons) {
    // A window may lack any of these buttons; that one is skipped.
    if (MWinButton* button = window->GetButtonFromID(b.id, false)) {
      button->SetSimpleCallback(b.callback);
      button->Show();
    }
  }
}

const f32* GameAdsGetRect(GameAdsRect which) { return g_GameAdsValues.rects[which]; }

void GameAdsRender() {
  if (!g_EngDeviceCurrent || !g_GameAdsPanel.IsCreated()) return;
  const GameAdsValues& v = g_GameAdsValues;
  const bool prepared = EngDevicePrepareFor2DIfNeeded(0);
  for (i32 i = 0; i < 2; ++i) {
    // Adding i relies on the two picture values standing next to each other in GameAdsRect.
    g_GameAdsPictures[i].PositionRatioedRect(v.rects[GAME_ADS_PICTURE0 + i]);
    g_GameAdsPictures[i].Draw();
  }
  // The pieces are blended over the pictures, so they must be drawn after them; in the other order
  // the pictures would cover their frames.
  EngDeviceEnableBlendingType(0);
  if (v.current != kAdWithoutFrames) {
    DrawPiece(v.rects[GAME_ADS_PICTURE0], kPictureFrameUv);
    DrawPiece(v.rects[GAME_ADS_PICTURE1], kPictureFrameUv);
  }
  DrawPiece(v.rects[GAME_ADS_PANEL], kStripUv);
  DrawPiece(v.rects[GAME_ADS_FRAME], kLeftFrameUv);
  EngDeviceDisableBlending();
  DrawTitle();
  if (prepared) EngDeviceRestoreAfter2D();
}

// Nothing the panel shows moves with time.
void GameAdsTick() {}

void GameAdsPrevCB() {
  // The step comes first because loading reads the current advertisement. The 0 forces the reload:
  // with 1, the old picture 0 would count as present and stay.
  GameAdsPrevGameAd();
  GameAdsCreateAllGraphics(0);
}

void GameAdsNextCB() {
  GameAdsNextGameAd();
  GameAdsCreateAllGraphics(0);
}

namespace game_ads_panel_test {
void Reset() {
  GameAdsDestroyAllGraphics();
  game_ads_test::Reset();
}
}  // namespace game_ads_panel_test
