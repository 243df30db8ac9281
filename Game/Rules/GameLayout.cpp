/*
 * Turns the hands and stacks in gvars into rectangles on the virtual screen and finds which of
 * them lies under a point. TessaronUpdateLayoutVars assigns areas by seat and then lays everything
 * out; the single update functions repeat the second step after a change to one hand or stack. The
 * hover tests read the rectangles left by the last layout, so a layout must come first. Stack
 * layout also writes the stack's total back into the record.
 */
#include "Game/Rules/GameLayout.h"

#include <algorithm>
#include <cstring>

#include "Game/Rules/TessaronStones.h"

// The values are positional, each x, y, width, height, in the field order of GameScreenLayout;
// reordering those fields means reordering these.
const GameScreenLayout g_GameScreen = {
    {0, 0, 640, 380},   {0, 380, 640, 100}, {20, 410, 310, 42},  {20, 40, 310, 42},
    {2, 385, 341, 90},  {260, 385, 80, 20}, {499, 402, 129, 39}, {493, 386, 142, 57},
    {353, 416, 129, 56}, {346, 419, 142, 55}, {353, 392, 129, 22}, {60, 2, 520, 25},
    {8, 386, 48, 12},
};
HandLayout g_HandLayouts[2];
StackLayout g_MainCoreLayout;
StackLayout g_CoreLayouts[2];

// Matches by address, so a copy of a hand gives nullptr.
HandLayout* HandsLayoutFor(const HandRecord* hand) {
  for (i32 p = 0; p < 2; p++) {
    if (hand == &gvars.hands[p]) return &g_HandLayouts[p];
  }
  return nullptr;
}

StackLayout* StacksLayoutFor(const StackRecord* stack) {
  if (stack == &gvars.mainCore) return &g_MainCoreLayout;
  for (i32 p = 0; p < 2; p++) {
    if (stack == &gvars.cores[p]) return &g_CoreLayouts[p];
  }
  return nullptr;
}

void HandsUpdateHandsVars(const HandRecord* hand, HandLayout* layout) {
  if (!hand || !layout) return;
  i32 count = hand->count < 0 ? 0 : (hand->count > kHandSlots ? kHandSlots : hand->count);
  f32 size = layout->area.h;
  f32 cx = layout->area.x + layout->area.w / 2.0f;
  f32 cy = layout->area.y + layout->area.h / 2.0f;
  // Unused slots become empty rectangles, which contain no point.
  memset(layout->slot, 0, sizeof(layout->slot));
  for (i32 i = 0; i < count; i++) {
    // Slots are squares as high as the area, 1.1 sizes apart. With two tiles in the local hand (x
    // 20, width 310, height 42) the centre is 175 and the offsets are -1 and 0, so the left edges
    // are 128.8 and 175.
    f32 offset = static_cast<f32>(i) - static_cast<f32>(count) / 2.0f;
    layout->slot[i] = {cx + offset * size * 1.1f, cy - size / 2.0f, size, size};
  }
  layout->rowTop = cy - size / 2.0f;
  layout->rowBottom = cy + size / 2.0f;
}

bool HandsUpdateMouseOver(const HandRecord* hand, HandLayout* layout, f32 px, f32 py) {
  if (!hand || !layout) return false;
  // Cleared before any early return, so a pointer outside the row, or in the gap between two
  // slots, leaves no hover.
  layout->hovered = 0;
  layout->hoveredSlot = -1;
  if (!layout->hoverEnabled) return false;
  if (!GameRectContains(layout->area, px, py)) return false;
  for (i32 i = 0; i < hand->count && i < kHandSlots; i++) {
    if (GameRectContains(layout->slot[i], px, py)) {
      layout->hovered = 1;
      layout->hoveredSlot = i;
      return true;
    }
  }
  return false;
}

void StacksUpdateStacksVars(StackRecord* stack, StackLayout* layout) {
  if (!stack) return;
  i32 piles = stack->numPiles < 0 ? 0 : (stack->numPiles > kNumPiles ? kNumPiles : stack->numPiles);
  i32 total = 0;
  for (i32 p = 0; p < piles; p++) {
    i32 count = stack->piles[p].count;
    if (count > 0) total += count;
  }
  // The total is refreshed even without a layout, so callers may pass null for it.
  stack->total = static_cast<i8>(total);
  if (!layout) return;
  memset(layout->pos, 0, sizeof(layout->pos));
  const GameRect& a = layout->area;
  for (i32 p = 0; p < kNumPiles; p++) {
    layout->pileX[p] = a.x + 22.0f * static_cast<f32>(p);
    i32 count = p < piles ? stack->piles[p].count : 0;
    if (count < 1) continue;
    if (count > kMaxPerPileSlots) count = kMaxPerPileSlots;
    // Piles stand on the bottom edge, and each tile takes an eighth of the height. In the main
    // core (y 402, height 39) three tiles give a top of 426.375 and a share of 4.875; tile 0 lies
    // lowest, at 436.125, and ends at 441.
    f32 top = a.y + a.h * static_cast<f32>(8 - count) / 8.0f;
    f32 share = (a.h * static_cast<f32>(count) / 8.0f) / static_cast<f32>(count);
    for (i32 i = 0; i < count; i++) {
      layout->pos[p][i] = {layout->pileX[p], top + share * static_cast<f32>(count - 1 - i), 19.0f,
                           share};
    }
  }
  // A hovered position whose tile went (taken here or by the other side) has no place left: the
  // hover goes with it until the pointer finds another tile.
  if (!layout->hovered) return;
  const i32 pile = layout->hoveredPile, pos = layout->hoveredPos;
  if (pile < 0 || pile >= piles || pos < 0 ||
      pos >= std::min<i32>(stack->piles[pile].count, kMaxPerPileSlots)) {
    layout->hovered = 0;
    layout->hoveredPile = -1;
    layout->hoveredPos = -1;
  }
}

bool StacksUpdateMouseOver(const StackRecord* stack, StackLayout* layout, f32 px, f32 py) {
  if (!stack || !layout) return false;
  layout->hovered = 0;
  layout->hoveredPile = -1;
  layout->hoveredPos = -1;
  if (!layout->hoverEnabled) return false;
  if (!GameRectContains(layout->hoverBounds, px, py)) return false;
  f32 best = 0.0f;
  for (i32 p = 0; p < stack->numPiles && p < kNumPiles; p++) {
    for (i32 i = 0; i < stack->piles[p].count && i < kMaxPerPileSlots; i++) {
      const GameRect& r = layout->pos[p][i];
      f32 dx = r.x + r.w / 2.0f - px;
      f32 dy = r.y + r.h / 2.0f - py;
      f32 d = dx * dx + dy * dy;
      // Inside the bounds the nearest tile centre wins, even when the point touches no tile. Until
      // hovered is set, best holds no distance; on a tie the earlier tile stays.
      if (!layout->hovered || d < best) {
        best = d;
        layout->hovered = 1;
        layout->hoveredPile = p;
        layout->hoveredPos = i;
      }
    }
  }
  return layout->hovered != 0;
}

void TessaronUpdateLayoutVars() {
  // Layouts are indexed by player number, so with localPlayer 1 the local areas go to index 1.
  // Areas must be set before the loop below, which computes positions from them.
  i32 local = gvars.localPlayer == 1 ? 1 : 0;
  i32 opp = 1 - local;
  g_HandLayouts[local].area = g_GameScreen.localHand;
  g_HandLayouts[local].hoverEnabled = true;
  g_HandLayouts[opp].area = g_GameScreen.oppHand;
  g_HandLayouts[opp].hoverEnabled = false;
  g_MainCoreLayout.area = g_GameScreen.mainCore;
  g_MainCoreLayout.hoverBounds = g_GameScreen.mainCoreBounds;
  g_MainCoreLayout.hoverEnabled = true;
  g_CoreLayouts[local].area = g_GameScreen.localCore;
  g_CoreLayouts[local].hoverBounds = g_GameScreen.localCoreBounds;
  g_CoreLayouts[local].hoverEnabled = true;
  g_CoreLayouts[opp].area = g_GameScreen.oppCore;
  g_CoreLayouts[opp].hoverBounds = g_GameScreen.oppCore;
  g_CoreLayouts[opp].hoverEnabled = false;
  for (i32 p = 0; p < 2; p++) {
    HandsUpdateHandsVars(&gvars.hands[p], &g_HandLayouts[p]);
    StacksUpdateStacksVars(&gvars.cores[p], &g_CoreLayouts[p]);
  }
  StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
  StonesUpdateLayout();
}
