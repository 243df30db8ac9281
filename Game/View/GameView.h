// The game screen: the board in 3-D in the upper part of the virtual 640 x 480 screen, and
// below it the 2-D panel with the local hand, the three cores, the reserve stones, the help
// line and the clocks. It lays the screen out, keeps the game's pictures, maps the pointer to
// the board plane and draws from gvars; it never changes the game.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Texture/EngTexture.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"

class EngFont;

struct GameViewPictures {
  EngTexture panel;          // lower panel
  EngTexture helpBack;       // help line background
  EngTexture glow;           // highlight glow
  EngTexture shadow;         // under a held tile
  EngTexture tutorialPanel;
  EngTexture sheet;          // the tile sheet, 8 x 6 pictures
  EngTexture pile;
  EngTexture hoverFrame;     // hand slots and piles
  EngTexture effect;         // the board effects' glow
  EngTexture tiles[kNumPieces];
  EngTexture stoneSheet;     // both players' stones side by side
  EngTexture stones[2][kStonesPerPlayer];
  EngTexture stoneHover;
};
extern GameViewPictures g_GameViewPictures;

// The game's pictures: false (logged "Could not load graphics") when one cannot be made.
bool GameViewCreateGraphics();
void GameViewDestroyGraphics();
// The game screen's layout, then the hands, stones and cores laid out in it.
void GameLayoutGameScreen();
// After the display size changed (or a device was made): depth test off, the perspective, the
// layout, the camera, lighting off, the clear colour of what is up, the transform reset.
void GameResetView(bool menusUp);
// The clear colour: black behind the menus, the current profile's behind the game view.
void GameSetClearColour(bool menusUp);

// The font the game's texts are drawn with (owned by the program).
void GameViewSetFont(EngFont* font);
EngFont* GameViewFont();

// The pointer at client pixels (px, py) on the board plane through the board viewport; false
// when the pointer lies outside it or the view has no direction there.
bool GameViewPointerToBoardPlane(i32 px, i32 py, f32* bx, f32* by);
// The board viewport in pixels: x, y, width, height.
void GameViewBoardViewportRect(i32 rect[4]);

void TessaronRender();

// Drawing helpers for the view's parts. Text: horizontal align 0 left, 1 centre, 2 right;
// vertical align 0 top, 1 middle; at most kGameViewTextMax characters are drawn.
constexpr i32 kGameViewTextMax = 127;
void GameViewDrawText(const char* text, f32 x, f32 y, u8 hAlign, u8 vAlign, f32 scaleX,
                      f32 scaleY, const f32 colour[4]);
// The effect glow at (x, y) on the board plane, turned by angle, over the rectangle
// (x0, y0)-(x1, y1) of its own units, with the alpha given.
void GameViewDrawGlow(f32 x, f32 y, f32 angle, f32 x0, f32 y0, f32 x1, f32 y1, f32 alpha);
// A picture over a square of board units centred at (x, y), turned by angle.
void GameViewDrawOnBoard(EngTexture* picture, f32 x, f32 y, f32 w, f32 h, f32 angle, f32 alpha);
// The highlight glow's bright rim lies this share of its width in from its sides and of its
// height in from its top and bottom ("Data/1004.dat").
constexpr f32 kGlowRimX = 0.15f, kGlowRimY = 0.3f;
// Where the glow goes for its rim to ring an area, not to run through what the area shows
// (the menu button's label).
GameRect GameViewGlowAround(const GameRect& area);
// A picture over a virtual rectangle, turned by angle (square pictures stay square).
void GameViewDraw2D(EngTexture* picture, f32 x, f32 y, f32 w, f32 h, f32 angle, f32 alpha);
