// Where the hands and the cores lie on the game screen (virtual 640 x 480 units, y down) and
// which slot or tile position lies under a point the turn flow gives (the pointer's). Pure arithmetic on the records: the
// rules lay a hand or a stack out again after every change, and the view draws from it.
// Laying out leaves the hover as it was; only the hover tests (on a pointer move, or where
// the rules look again) change it, and a take checks that the hovered place is still filled.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

struct GameRect {
  f32 x;
  f32 y;
  f32 w;
  f32 h;
};

inline bool GameRectContains(const GameRect& r, f32 px, f32 py) {
  return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

// The game screen's areas, fixed in the 640 x 480 virtual screen.
struct GameScreenLayout {
  GameRect boardView;
  GameRect panel;  // its top is the panel top of the turn flow
  GameRect localHand;
  GameRect oppHand;
  GameRect localHandHighlight;
  GameRect localStones;
  GameRect mainCore;
  GameRect mainCoreBounds;
  GameRect localCore;
  GameRect localCoreBounds;
  GameRect oppCore;
  GameRect helpLine;
  GameRect menuButton;
};
extern const GameScreenLayout g_GameScreen;
inline f32 GameLayoutPanelTop() { return g_GameScreen.panel.y; }

struct HandLayout {
  GameRect area;
  GameRect slot[kHandSlots];
  f32 rowTop;
  f32 rowBottom;
  bool hoverEnabled;  // only the local hand follows the pointer
  u8 hovered;
  i32 hoveredSlot;
};

struct StackLayout {
  GameRect area;
  GameRect hoverBounds;
  bool hoverEnabled;  // the main core and the local core
  f32 pileX[kNumPiles];
  GameRect pos[kNumPiles][kMaxPerPileSlots];
  u8 hovered;
  i32 hoveredPile;
  i32 hoveredPos;
};

// By player number (not seat).
extern HandLayout g_HandLayouts[2];
extern StackLayout g_MainCoreLayout;
extern StackLayout g_CoreLayouts[2];

HandLayout* HandsLayoutFor(const HandRecord* hand);
StackLayout* StacksLayoutFor(const StackRecord* stack);

void HandsUpdateHandsVars(const HandRecord* hand, HandLayout* layout);
// The slot under (px, py), in virtual units.
bool HandsUpdateMouseOver(const HandRecord* hand, HandLayout* layout, f32 px, f32 py);
void StacksUpdateStacksVars(StackRecord* stack, StackLayout* layout);
bool StacksUpdateMouseOver(const StackRecord* stack, StackLayout* layout, f32 px, f32 py);

// Gives every hand, core and stone reserve its area for the current seats and lays it out.
void TessaronUpdateLayoutVars();
