/*
 * Turns pointer moves, clicks and rotate keys of the local player into game moves, with
 * gvars.playState deciding what an input means. A pointer move converts the position to virtual
 * units, refreshes the hover flags and carries a held item along; a later click acts on those
 * flags, so hovers must be current before a click is handled. Tiles and stones go from hand or
 * reserve into a held state and then to the board or back. Finished moves are followed by a
 * snapshot and a game-over check, which see the state after the move.
 */
#include "Game/Rules/TessaronTurnFlow.h"

#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngScreenSize.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEffectsReplay.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"

GamePointer g_GamePointer;
TessaronHeldPos g_TessaronHeld;

namespace {

constexpr i32 kPickUpSound = 11;
constexpr i32 kLeaveSound = 43;

// Anything but 1 counts as player 0, so the result is always a valid index.
i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }
bool LocalToMove() { return gvars.playerToMove == gvars.localPlayer; }
bool IsTwoPlayerGame() {
  return gvars.gameType == GAME_COMPUTER || gvars.gameType == GAME_NETWORK;
}

HandRecord* LocalHand() { return &gvars.hands[Local()]; }
HandLayout* LocalHandLayout() { return &g_HandLayouts[Local()]; }
StonesRecord* LocalStones() { return &gvars.stones[Local()]; }
StonesLayout* LocalStonesLayout() { return &g_StonesLayouts[Local()]; }

void Save() { g_GameHooks.saveNetworkGame(); }

void BoardPointUnderPointer(i32 px, i32 py) {
  f32 bx = 0.0f, by = 0.0f;
  // When the pointer does not meet the board plane, the last good board point stays in force.
  if (g_GameHooks.pointerToBoardPlane(px, py, &bx, &by)) {
    g_GamePointer.boardX = bx;
    g_GamePointer.boardY = by;
  }
}

// Moves the pointer up to just above the panel, where a picked-up item is shown.
void MovePointerToHoldLine() {
  const f32 vy = GameLayoutPanelTop() - 30.0f;
  const i32 px = static_cast<i32>(std::lround(g_GamePointer.vx * g_EngMiscRatioX));
  const i32 py = static_cast<i32>(std::lround(vy * g_EngMiscRatioY));
  g_GameHooks.setCursorPos(px, py);
  TessaronUpdateMouseOver(px, py);
  // Set again here because TessaronUpdateMouseOver can return before it moves the held item.
  g_TessaronHeld = {g_GamePointer.boardX, g_GamePointer.boardY};
}

void ClearHovers() {
  for (i32 p = 0; p < 2; p++) {
    g_HandLayouts[p].hovered = 0;
    g_CoreLayouts[p].hovered = 0;
    g_StonesLayouts[p].hovered = 0;
  }
  g_MainCoreLayout.hovered = 0;
}

bool MainCoreHovered() { return g_MainCoreLayout.hovered != 0; }

// The hover tests of the play states in which the local player points at the hand, a core
// or the reserve stones, at the pointer's present position.
void TestHovers() {
  const i32 local = Local();
  const f32 px = g_GamePointer.vx;
  const f32 py = g_GamePointer.vy;
  switch (gvars.playState) {
    // No check of the turn here: both players pick their first tiles independently of who moves
    // first.
    case PS_FIRST_TILES:
      StacksUpdateMouseOver(&gvars.mainCore, &g_MainCoreLayout, px, py);
      break;
    case PS_NORMAL:
      // The hand is tested during the other player's turn too, since TessaronRotatePiece lets the
      // local player turn a hovered hand tile then. Core and reserve need the turn.
      HandsUpdateMouseOver(LocalHand(), LocalHandLayout(), px, py);
      if (LocalToMove()) {
        StacksUpdateMouseOver(&gvars.cores[local], &g_CoreLayouts[local], px, py);
        StonesUpdateMouseOver(LocalStones(), LocalStonesLayout(), px, py);
      }
      break;
    case PS_TAKING_OWED:
      if (LocalToMove()) StacksUpdateMouseOver(&gvars.mainCore, &g_MainCoreLayout, px, py);
      break;
    default:
      break;
  }
}

void ClickFirstTiles() {
  const i32 local = Local();
  if (LocalHand()->count >= kHandSlots || !MainCoreHovered()) return;
  if (!TessaronTakeFirstTile(local, g_MainCoreLayout.hoveredPile, g_MainCoreLayout.hoveredPos)) {
    return;
  }
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_MOVED);
  // Read after the take, which may just have ended the first-tiles phase.
  if (gvars.playState == PS_NORMAL && !LocalToMove()) g_GameHooks.scheduleTurnSound(true);
}

// Tries the hand, then the own core, then the reserve. Taking a core tile is a complete move that
// ends the action, while a hand tile or a stone is merely picked up and can still be put back.
void ClickNormal() {
  if (!LocalToMove()) return;
  const i32 local = Local();
  if (LocalHandLayout()->hovered) {
    TessaronPickUpHandPiece();
    return;
  }
  const StackLayout& core = g_CoreLayouts[local];
  // With a full hand a core tile cannot be taken.
  if (core.hovered && LocalHand()->count < kHandSlots) {
    if (TessaronMoveCoreTileToHand(local, core.hoveredPile, core.hoveredPos)) {
      g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_MOVED);
      TessaronCheckForGameOver(false);
      Save();
    }
    return;
  }
  if (LocalStonesLayout()->hovered && StonesTakeMouseOverStone(LocalStones(), LocalStonesLayout())) {
    gvars.playState = PS_HOLDING_STONE;
    // Cleared before the pointer moves, because that move tests the new position and sets the flag
    // afresh.
    gvars.stoneDropOk = 0;
    MovePointerToHoldLine();
    g_GameHooks.playSound(kPickUpSound);
    g_GameHooks.sendStateSnapshot(SNAPSHOT_STONE_PICKED_UP);
    TessaronCheckForGameOver(false);
  }
}

void ClickOwedTile() {
  if (!LocalToMove() || !MainCoreHovered()) return;
  // A full own core also counts as success: the debt is cancelled, and the steps below must still
  // run because the turn has gone on.
  if (!TessaronTakeOwedTile(g_MainCoreLayout.hoveredPile, g_MainCoreLayout.hoveredPos)) return;
  HandsUpdateMouseOver(LocalHand(), LocalHandLayout(), g_GamePointer.vx, g_GamePointer.vy);
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_MOVED);
  TessaronCheckForGameOver(false);
  Save();
}

bool TutorialShowsContinue() { return g_GameHooks.tutorialMouseButton(-1, -1); }

}  // namespace

void TessaronSetHeldPosition(f32 x, f32 y) { g_TessaronHeld = {x, y}; }

// False outside the two held states, with the outputs untouched. Either output may be null.
bool TessaronGetHeldPosition(f32* x, f32* y) {
  if (gvars.playState != PS_HOLDING_TILE && gvars.playState != PS_HOLDING_STONE) return false;
  if (x) *x = g_TessaronHeld.x;
  if (y) *y = g_TessaronHeld.y;
  return true;
}

// Sets up a whole game, drawing the sides by chance only for a new series. It returns true even
// when the final check of the variables fails; that result is logged and nothing more.
bool TessaronInitForNewGame(bool newSeries) {
  if (newSeries) {
    const bool second = (EngMiscRand() & 1) != 0;
    gvars.localPlayer = second ? 1 : 0;
    gvars.oppPlayer = second ? 0 : 1;
  }
  g_GameHooks.resetCamera();
  PiecesInitVars();
  TessaronResetBoard(newSeries);
  StacksInit();
  StonesInit();
  HandsInitVars();
  g_GameHooks.resetChat();
  g_GameHooks.resetClocks();
  g_GameHooks.resetTutorial();
  g_GameHooks.computerInitForNewGame();
  g_GameHooks.effectsClear();
  gvars.playState = PS_FIRST_TILES;
  // The last winner begins; without one, chance decides. In a network game playerToMove is left as
  // it is here, and in the remaining types the local player begins.
  if (gvars.gameType == GAME_IDLE || gvars.gameType == GAME_COMPUTER) {
    gvars.playerToMove = TessaronIsPlayer(gvars.lastWinner) ? gvars.lastWinner
                                                             : static_cast<i8>(EngMiscRand() & 1);
  } else if (gvars.gameType != GAME_NETWORK) {
    gvars.playerToMove = gvars.localPlayer;
  }
  gvars.prevMover = -1;
  gvars.resultCounted[0] = 0;
  gvars.resultCounted[1] = 0;
  TessaronEndOfGameReset();
  g_TessaronHeld = {0.0f, 0.0f};
  // Only the host sends the opening state, so the two sides do not send each other competing ones.
  if (gvars.gameType == GAME_NETWORK && g_GameHooks.isConnectionHost() &&
      gvars.noInitialSnapshot == 0) {
    g_GameHooks.sendStateSnapshot(SNAPSHOT_NEW_GAME);
  }
  TessaronUpdateLayoutVars();
  g_GameHooks.initHelpStrings();
  const i32 code = TessaronCheckGameVars(&gvars);
  if (code != 0) DebugError("TessaronInitForNewGame", "GameVars not ok [%d]", code);
  return true;
}

// Moves one tile from the main core to a hand and opens normal play once the hands are ready. In a
// two-player game, the player who fills a hand first leaves the phase unchanged; the other
// player's last tile ends it. Otherwise this one hand is enough.
bool TessaronTakeFirstTile(i32 player, i32 pile, i32 position) {
  if (!TessaronIsPlayer(player) || gvars.playState != PS_FIRST_TILES) return false;
  HandRecord* hand = &gvars.hands[player];
  if (hand->count >= kHandSlots || pile < 0 || pile >= kNumPiles) return false;
  const StackPile& from = gvars.mainCore.piles[pile];
  if (position < 0 || position >= from.count || from.count > kMaxPerPileSlots) return false;
  // Into the hand first, so that a refused tile stays in the main core.
  if (!HandsAddPieceToHand(hand, &g_HandLayouts[player], from.tile[position], true)) return false;
  StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, pile, position);
  if (hand->count >= kHandSlots) {
    const bool otherFull = gvars.hands[1 - player].count >= kHandSlots;
    if (!IsTwoPlayerGame() || otherFull) {
      gvars.playState = PS_NORMAL;
      // The first mover may hold nothing that fits and have no core tile to take: the game
      // ends now instead of waiting for a move that cannot come. A network game leaves its
      // first tiles through the merge of both sides' picks.
      if (gvars.gameType != GAME_NETWORK) TessaronCheckForGameOver(false);
    }
  }
  return true;
}

// Takes a tile from the player's own core as the whole action, so an extra move is used up or the
// turn passes. Neither snapshot nor game-over check happens here; the caller has to add them.
bool TessaronMoveCoreTileToHand(i32 player, i32 pile, i32 position) {
  if (!TessaronIsPlayer(player) || gvars.playState != PS_NORMAL) return false;
  StackRecord* core = &gvars.cores[player];
  HandRecord* hand = &gvars.hands[player];
  if (hand->count >= kHandSlots || pile < 0 || pile >= kNumPiles) return false;
  const StackPile& from = core->piles[pile];
  if (position < 0 || position >= from.count || from.count > kMaxPerPileSlots) return false;
  // The hand takes the tile before the core gives it up, so a refusal changes nothing. The removal
  // must come second also because from refers to the live pile.
  if (!HandsAddPieceToHand(hand, &g_HandLayouts[player], from.tile[position], false)) return false;
  StacksRemovePiece(core, &g_CoreLayouts[player], pile, position);
  TessaronEndAction();
  return true;
}

// The order of the tests is the order of precedence: rotation, menu button, tutorial, then the
// board. The menu button comes before the game-over test so that a finished game can still be
// left, and it swallows clicks that would otherwise reach the items below.
void TessaronMouseButton(i8 button, bool down) {
  if (button == 1 && down) {
    TessaronRotatePiece(-1);
    return;
  }
  if (GameRectContains(g_GameScreen.menuButton, g_GamePointer.vx, g_GamePointer.vy)) {
    const bool menusOn = g_GameHooks.menusOn();
    if (button == 0 && down && !menusOn) TessaronLeaveGameScreen();
    return;
  }
  if (g_GameHooks.tutorialMouseButton(button, static_cast<i8>(down ? 1 : 0))) {
    return;
  }
  if (gvars.gameOver != 0 || button != 0 || !down) return;
  switch (gvars.playState) {
    case PS_FIRST_TILES:
      ClickFirstTiles();
      break;
    case PS_NORMAL:
      ClickNormal();
      break;
    case PS_HOLDING_TILE:
      if (LocalToMove()) TessaronDropHeldPieceOnGrid();
      break;
    case PS_HOLDING_STONE:
      if (LocalToMove()) TessaronPlaceHeldStone();
      break;
    case PS_TAKING_OWED:
      ClickOwedTile();
      break;
    default:
      return;
  }
  // A take changed a hand or a stack under the pointer: what lies under it now is hovered,
  // so that the next click at the same spot takes the next tile.
  if (gvars.gameOver == 0 && gvars.playState != PS_HOLDING_TILE &&
      gvars.playState != PS_HOLDING_STONE) {
    ClearHovers();
    TestHovers();
  }
}

bool TessaronPickUpHandPiece() {
  const i32 tile = HandsTakeMouseOverPiece(LocalHand(), LocalHandLayout());
  if (tile < 0) return false;
  // Tile and state are set before the pointer moves, since the move handler reads both and would
  // otherwise treat the tile as not held.
  gvars.heldPiece = static_cast<i8>(tile);
  gvars.playState = PS_HOLDING_TILE;
  MovePointerToHoldLine();
  g_GameHooks.playSound(kPickUpSound);
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_PICKED_UP);
  TessaronCheckForGameOver(false);
  return true;
}

// Cell positions are centres, so half a cell is added to compare against ranges that start at the
// centre. For a width of 4 and a centre at 0, held x from -2 up to but not including 2 hits the
// cell; a shared edge thus belongs to one cell only. The outputs stay untouched when no cell is
// hit.
bool TessaronGetGridCellUnderMouse(i32* x, i32* y) {
  const f32 hx = g_TessaronHeld.x + g_GridCellW / 2.0f;
  const f32 hy = g_TessaronHeld.y + g_GridCellH / 2.0f;
  for (i32 cx = 0; cx < kGridSize; cx++) {
    for (i32 cy = 0; cy < kGridSize; cy++) {
      const GridCell& c = gridCells[cx][cy];
      if (c.x <= hx && hx < c.x + g_GridCellW && c.y <= hy && hy < c.y + g_GridCellH) {
        if (x) *x = cx;
        if (y) *y = cy;
        return true;
      }
    }
  }
  return false;
}

bool TessaronDropHeldPieceOnGrid() {
  i32 x = 0, y = 0;
  if (!TessaronGetGridCellUnderMouse(&x, &y)) return false;
  // Tested quietly first: a click on an unsuitable cell is ordinary play, while
  // TessaronDropPieceOnGrid logs the same cases as errors.
  if (gvars.grid[x][y] != -1 || !TessaronIsPlacementAllowed(gvars.heldPiece, x, y)) return false;
  if (!TessaronDropPieceOnGrid(gvars.heldPiece, x, y)) return false;
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_PLACED);
  Save();
  return true;
}

// Places a tile for either player and settles what follows from it. The checks run in a fixed
// order, because the grid is indexed only after the position check and the piece only after the
// number check. A refusal leaves the game variables unchanged.
bool TessaronDropPieceOnGrid(i32 tile, i32 x, i32 y) {
  if (!TessaronIsOnGrid(x, y)) {
    DebugError("TessaronDropPieceOnGrid", "Cannot drop piece %d at this position [%d][%d]", tile, x,
               y);
    return false;
  }
  if (gvars.grid[x][y] != -1) {
    DebugError("TessaronDropPieceOnGrid", "Already a piece on the board at this position [%d][%d]",
               x, y);
    return false;
  }
  if (tile < 0 || tile >= kNumPieces) {
    DebugError("TessaronDropPieceOnGrid", "Invalid piece num");
    return false;
  }
  const i32 location = gvars.pieces[tile].location;
  // A tile held at the pointer must still carry the location of a hand, or the drop is refused.
  if (location != LOC_HAND_0 && location != LOC_HAND_0 + 1) {
    DebugError("TessaronDropPieceOnGrid", "Invalid piece location (%d)", location);
    return false;
  }
  if (!TessaronIsPlacementAllowed(tile, x, y)) {
    DebugError("TessaronDropPieceOnGrid", "Cannot drop piece %d at this position [%d][%d]", tile, x,
               y);
    return false;
  }
  // Saved before the board changes, so that the effects check below starts from the state before
  // the move.
  TessaronSetLastGameVarsFromGameVars();
  gvars.grid[x][y] = static_cast<i8>(tile);
  gvars.pieces[tile].location = LOC_BOARD;
  // The evaluation is given the cell and not the tile, so the grid must be filled first. It also
  // moves the turn on, which is why the play state is read again afterwards.
  TessaronEvaluatePlacement(x, y, kEvalPlay, nullptr, nullptr, false);
  // A move that owes no tiles leaves the hand under the pointer with a slot fewer.
  if (gvars.playState == PS_NORMAL)
    HandsUpdateMouseOver(LocalHand(), LocalHandLayout(), g_GamePointer.vx, g_GamePointer.vy);
  TessaronCheckForNewEffectsFromLastGameVars();
  TessaronCheckForGameOver(false);
  return true;
}

// Tests first, so that a refused stone stays in the hand and the saved last variables are not
// replaced for nothing. The real placement then repeats the test with the same point.
bool TessaronPlaceHeldStone() {
  StonesRecord* stones = LocalStones();
  const f32 x = g_TessaronHeld.x;
  const f32 y = g_TessaronHeld.y;
  if (!StonesPlaceStone(stones, LocalStonesLayout(), x, y, true)) return false;
  TessaronSetLastGameVarsFromGameVars();
  StonesPlaceStone(stones, LocalStonesLayout(), x, y, false);
  // Goes out before the turn ends; TessaronEndTurnAfterStone sends a second snapshot with the turn
  // already moved on.
  g_GameHooks.sendStateSnapshot(SNAPSHOT_STONE_PLACED);
  TessaronCheckForNewEffectsFromLastGameVars();
  TessaronEndTurnAfterStone();
  return true;
}

// The action ends first, so that the snapshot, the game-over check and the save see whose move it
// is now.
void TessaronEndTurnAfterStone() {
  TessaronEndAction();
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TURN_ENDED_AFTER_STONE);
  TessaronCheckForGameOver(false);
  Save();
}

void TessaronUpdateMouseOver(i32 px, i32 py) {
  // Set before the early returns, so that a click on the menu button is tested at the right place
  // even when the rest is skipped.
  g_GamePointer.vx = static_cast<f32>(px) * g_EngMiscInvRatioX;
  g_GamePointer.vy = static_cast<f32>(py) * g_EngMiscInvRatioY;
  if (!g_GameHooks.mainWindowExists()) return;
  if (g_GameHooks.tutorialMouseOver()) return;
  BoardPointUnderPointer(px, py);
  if (gvars.gameOver != 0) return;
  ClearHovers();
  TestHovers();
  // The y axis runs downwards here: ten units below the panel's top edge the held item goes back.
  const bool putBack = g_GamePointer.vy >= GameLayoutPanelTop() + 10.0f;
  switch (gvars.playState) {
    case PS_HOLDING_TILE:
      if (!LocalToMove()) break;
      g_TessaronHeld = {g_GamePointer.boardX, g_GamePointer.boardY};
      g_GameHooks.sendPlacingPiecePos();
      // Comes last, because putting the tile back changes the play state and should follow the
      // final position update.
      if (putBack) TessaronPutHeldTileBack();
      break;
    case PS_HOLDING_STONE:
      if (!LocalToMove()) break;
      g_TessaronHeld = {g_GamePointer.boardX, g_GamePointer.boardY};
      g_GameHooks.sendPlacingPiecePos();
      // A trial placement on each move; it adds no stone but tells whether a click here would
      // succeed.
      gvars.stoneDropOk =
          StonesPlaceStone(LocalStones(), LocalStonesLayout(), g_TessaronHeld.x, g_TessaronHeld.y, true)
              ? 1
              : 0;
      if (putBack) TessaronPutHeldStoneBack();
      break;
    default:
      break;
  }
}

void TessaronPutHeldTileBack() {
  // If the hand refuses the tile, it stays held and the state does not change. heldPiece is not
  // cleared afterwards: the play state tells whether a tile is held.
  if (!HandsAddPieceToHand(LocalHand(), LocalHandLayout(), gvars.heldPiece, false)) return;
  HandsUpdateMouseOver(LocalHand(), LocalHandLayout(), g_GamePointer.vx, g_GamePointer.vy);
  gvars.playState = PS_NORMAL;
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_PUT_BACK);
}

void TessaronPutHeldStoneBack() {
  if (!StonesAddStoneToReserve(LocalStones(), LocalStonesLayout())) return;
  // Tested at once, so that the stone under the pointer can be picked up again without another
  // pointer move.
  StonesUpdateMouseOver(LocalStones(), LocalStonesLayout(), g_GamePointer.vx, g_GamePointer.vy);
  gvars.stoneDropOk = 0;
  gvars.playState = PS_NORMAL;
  g_GameHooks.sendStateSnapshot(SNAPSHOT_STONE_PUT_BACK);
}

// The sign of steps chooses the direction and its size the number of quarter turns, taken modulo
// 4: -6 gives direction 1 and two turns. Four steps turn nothing, yet the sound still plays.
void TessaronRotatePiece(i32 steps) {
  if (TutorialShowsContinue() || gvars.gameOver != 0 || steps == 0) return;
  const i8 direction = steps > 0 ? -1 : 1;
  const i32 turns = steps > 0 ? steps : -steps;
  if (gvars.playState == PS_NORMAL) {
    const HandLayout* layout = LocalHandLayout();
    // The slot is compared with the present count, since the hand may have shrunk after the hover
    // was set.
    if (!layout->hovered || layout->hoveredSlot < 0 || layout->hoveredSlot >= LocalHand()->count) {
      return;
    }
    const i32 tile = LocalHand()->tile[layout->hoveredSlot];
    for (i32 i = 0; i < turns % 4; i++) PiecesRotatePiece(tile, direction);
    g_GameHooks.playSound(kPickUpSound);
  } else if (gvars.playState == PS_HOLDING_TILE && LocalToMove()) {
    for (i32 i = 0; i < turns % 4; i++) PiecesRotatePiece(gvars.heldPiece, direction);
    g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_ROTATED);
    g_GameHooks.playSound(kPickUpSound);
  }
}

void TessaronHandleRotateKeys(i32 key) {
  i32 steps = 0;
  switch (key) {
    case 33:
    case 90:
    case 91:
    case 123:
    case 219:
      steps = 1;
      break;
    case 34:
    case 88:
    case 93:
    case 125:
    case 221:
      steps = -1;
      break;
    default:
      return;
  }
  if (TutorialShowsContinue() || gvars.gameOver != 0) return;
  // In a network game the chat has first claim on the key, so that typing does not turn tiles.
  // Keys without a rotation have already returned and are never offered to it here.
  if (gvars.gameType == GAME_NETWORK && g_GameHooks.chatTakesKey(key)) {
    return;
  }
  TessaronRotatePiece(steps);
}

void TessaronLeaveGameScreen() {
  g_GameHooks.playSound(kLeaveSound);
  GameLeaveTarget target;
  // The target depends on whether a game is still running: an unfinished network game goes to its
  // paused screen, a finished one to the pregame screen. The tutorial goes straight to the main
  // menu in both cases, and the other types pause unless the game is over.
  if (gvars.gameType == GAME_NETWORK) {
    target = gvars.gameOver ? GAME_LEAVE_MP_PREGAME : GAME_LEAVE_MP_PAUSED;
  } else if (gvars.gameType == GAME_TUTORIAL) {
    target = GAME_LEAVE_MAIN;
  } else {
    target = gvars.gameOver ? GAME_LEAVE_MAIN : GAME_LEAVE_PAUSE;
  }
  g_GameHooks.leaveGameScreen(target);
}
