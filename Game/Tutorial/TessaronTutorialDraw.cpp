// The tutorial's page over the game screen: its lines with a drop shadow, and the continue
// button, brighter under the pointer.
#include "Engine/Font/EngFont.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/GameView.h"

namespace {
constexpr f32 kTextScaleX = 1.2f;
constexpr f32 kTextScaleY = 1.6f;
constexpr f32 kShadowOffset = 2.0f;
constexpr f32 kButtonDim = 0.8f;
}  // namespace

void TutorialRender() {
  const TutorialPageDef* page = g_Tutorial.page;
  EngFont* font = GameViewFont();
  // The page is null from a reset until the first step is entered, and the font may not be created
  // yet.
  if (gvars.gameType != GAME_TUTORIAL || !page || page->lineCount < 1 || !font ||
      !font->IsCreated()) {
    return;
  }
  const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (i32 i = 0; i < page->lineCount; i++) {
    const char* line = page->lines[i];
    // A skipped line still takes up its 24 units, because y comes from the index.
    if (!line || !line[0]) continue;
    const f32 y = page->y + kTutorialLineStep * static_cast<f32>(i);
    // The shadow goes first so that the white text covers it.
    GameViewDrawText(line, page->x + kShadowOffset, y + kShadowOffset, 1, 0, kTextScaleX,
                     kTextScaleY, black);
    GameViewDrawText(line, page->x, y, 1, 0, kTextScaleX, kTextScaleY, white);
  }
  // Pages waiting for an action on the board end here, with text only.
  if (!g_Tutorial.buttonShown) return;
  EngTexture& picture = g_GameViewPictures.tutorialPanel;
  if (!picture.IsCreated()) return;
  const GameRect& r = g_Tutorial.button;
  // The same picture serves both states: full colour under the pointer, 80 percent otherwise.
  const f32 c = g_Tutorial.overButton ? 1.0f : kButtonDim;
  picture.PositionRatioed(r.x, r.y, r.w, r.h);
  picture.DrawWithColour(c, c, c, 1.0f);
}
