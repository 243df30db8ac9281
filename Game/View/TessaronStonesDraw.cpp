/*
 * Builds the stone pictures from one sheet and draws stones from the positions in the game record
 * and the sizes in the layouts. StonesCreateGraphics must have succeeded before the drawing
 * functions have pictures to show. The reserve and its hover frame belong to the local player and
 * go through the 2D call, while board stones of both players go through the board call.
 */
#include "Game/View/TessaronStonesDraw.h"

#include "Engine/Texture/EngTexture.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/View/GameView.h"

namespace {

constexpr i32 kStonePictureSize = 64;

GameViewPictures& s_pictures = g_GameViewPictures;

// Maps anything but 1 to 0, so the result can index the two-player arrays even when localPlayer
// holds neither.
i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

}  // namespace

// A failure returns at once and leaves the pictures made so far in place; StonesDestroyGraphics
// goes over the whole set.
bool StonesCreateGraphics() {
  if (!s_pictures.stoneSheet.LoadFromFile("Data/1009.dat", 1, ETAT_FROM_FILE)) return false;
  if (!s_pictures.stoneHover.LoadFromFile("Data/1005.dat", 1, ETAT_FROM_FILE)) return false;
  for (i32 p = 0; p < 2; p++) {
    for (i32 i = 0; i < kStonesPerPlayer; i++) {
      // Set afresh for each texture, because creation receives their addresses and the copy then
      // uses them as its target size.
      i32 w = kStonePictureSize, h = kStonePictureSize;
      EngTexture& t = s_pictures.stones[p][i];
      if (!t.CreateEmptyTexture(&w, &h, 1) ||
          !t.CopyAlphaChannelFromAnotherTextureInt(&s_pictures.stoneSheet, p * kStonePictureSize, 0,
                                                   kStonePictureSize, kStonePictureSize, 0, 0, w,
                                                   h, 0, 0)) {
        return false;
      }
    }
  }
  return true;
}

void StonesDestroyGraphics() {
  s_pictures.stoneSheet.Release();
  s_pictures.stoneHover.Release();
  for (auto& player : s_pictures.stones) {
    for (EngTexture& t : player) t.Release();
  }
}

void StonesDrawReserve() {
  const i32 me = Local();
  const StonesRecord& s = gvars.stones[me];
  const StonesLayout& l = g_StonesLayouts[me];
  // The second bound keeps a count larger than the arrays from reading past them.
  for (i32 i = 0; i < s.inReserve && i < kStonesPerPlayer; i++) {
    GameViewDraw2D(&s_pictures.stones[me][i], s.reserve[i].x, s.reserve[i].y, l.reserveSize[i][0],
                   l.reserveSize[i][1], 0.0f, 1.0f);
  }
}

void StonesDrawStone3d(i32 player, f32 x, f32 y, f32 w, f32 h, bool solid) {
  if (!TessaronIsPlayer(player)) return;
  // Written as "not above 0" so that NaN is caught too. One bad side replaces both: 2 x 0 becomes
  // 0.5 x 0.5.
  if (!(w > 0.0f) || !(h > 0.0f)) w = h = 0.5f;
  // Picture 0 serves for any of the player's stones, since all of them are copies of the same
  // square.
  GameViewDrawOnBoard(&s_pictures.stones[player][0], x, y, w, h, 0.0f, solid ? 1.0f : 0.5f);
}

void StonesDrawBoardStones() {
  for (i32 p = 0; p < 2; p++) {
    const StonesRecord& s = gvars.stones[p];
    for (i32 i = 0; i < s.onBoard && i < kStonesPerPlayer; i++) {
      const f32* size = g_StonesLayouts[p].boardSize[i];
      StonesDrawStone3d(p, s.board[i].x, s.board[i].y, size[0], size[1], true);
    }
  }
}

void StonesDrawMouseOver() {
  const i32 me = Local();
  const StonesLayout& l = g_StonesLayouts[me];
  const StonesRecord& s = gvars.stones[me];
  // The index is checked against the current reserve, as it may outlive the stone it pointed to:
  // with 3 stones left, index 3 draws nothing.
  if (!l.hovered || l.hoveredIndex < 0 || l.hoveredIndex >= s.inReserve) return;
  const i32 i = l.hoveredIndex;
  GameViewDraw2D(&s_pictures.stoneHover, s.reserve[i].x, s.reserve[i].y, l.reserveSize[i][0],
                 l.reserveSize[i][1], 0.0f, 1.0f);
}
