// The advertisement panel on the main menu: the current advertisement's two pictures framed by
// pieces of the panel texture under a title, and the previous/next buttons. The table and the
// web pages are Services/GameAds.h. Program-wide state, main thread only.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;
class EngTexture;
class MWinWindow;

EngTexture* GameAdsGetPicture0();
EngTexture* GameAdsGetPicture1();
EngTexture* GameAdsGetPanelTexture();
// The current advertisement's pictures (nothing when onlyIfMissing and picture 0 is there).
void GameAdsCreateGraphics(u8 onlyIfMissing);
void GameAdsDestroyGraphics();
// The pictures, then the panel texture unless it is there; false when the panel texture
// cannot be loaded.
bool GameAdsCreateAllGraphics(u8 onlyIfMissing);
void GameAdsDestroyAllGraphics();

// Binds the panel to the window's "Ad" button, whose place it takes, and gives the window's
// AdPrev, AdNext, AdHomePage and AdTellFriend buttons their work.
void GameAdsInScreenSetup(MWinWindow* window, const char* panelTexture, EngFont* titleFont);
// The panel's rectangles (x, y, w, h in the 640 x 480 space): the panel, picture 0, picture 1
// and the frame at the panel's left.
enum GameAdsRect : i32 { GAME_ADS_PANEL, GAME_ADS_PICTURE0, GAME_ADS_PICTURE1, GAME_ADS_FRAME };
const f32* GameAdsGetRect(GameAdsRect which);
void GameAdsRender();
void GameAdsTick();

void GameAdsPrevCB();
void GameAdsNextCB();

namespace game_ads_panel_test {
// Every value back to its start; the textures released.
void Reset();
}  // namespace game_ads_panel_test
