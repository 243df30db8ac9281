// The computer player's state machine and the playing of its chosen move.
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngRandom.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronTurnFlow.h"

namespace {

// Where the computer stands between ticks. It passes from new game through the first tiles to
// waiting, then alternates between waiting and playing.
i32 s_state = COMP_IDLE;
f64 s_nextPick = 0.0;
CompPendingMove s_pending = {};
CompPlayMove s_rootMoves[kCompMaxMoves];

f64 Now() { return g_EngMiscCurrentTime; }

f64 PickDelay() { return EngMiscRandDoubleInRange(0.2, 0.6, false); }

// A random filled position of the stack, drawn as the computer draws its tiles.
bool RandomPosition(const StackRecord* stack, i32* pile, i32* position) {
  // The clamp keeps a pile count larger than the array from being used as an index.
  i32 piles = stack->numPiles > kNumPiles ? kNumPiles : stack->numPiles;
  bool any = false;
  for (i32 p = 0; p < piles; p++) any = any || stack->piles[p].count > 0;
  // The piles are checked as well as the total, because the loop below would never end if the
  // total were positive while every pile was empty.
  if (stack->total < 1 || piles < 1 || !any) return false;
  do {
    *pile = EngMiscRand() % piles;
  } while (stack->piles[*pile].count < 1);
  *position = EngMiscRand() % stack->piles[*pile].count;
  return true;
}

}  // namespace

i32 ComputerInitForNewGame() {
  // Other game types leave the state alone, which does no harm because ComputerTick returns early
  // for them.
  if (gvars.gameType == GAME_COMPUTER) s_state = COMP_NEW_GAME;
  s_pending = {};
  return 1;
}

void ComputerFillGameHooks(GameHooks* hooks) {
  hooks->computerInitForNewGame = [] { ComputerInitForNewGame(); };
}

i32 ComputerGetState() { return s_state; }

// Does at most one step per call, so the computer's turn spreads over several ticks.
void ComputerTick() {
  if (gvars.gameType != GAME_COMPUTER || gvars.gameOver != 0) return;
  const i32 seat = CompSeat();
  switch (s_state) {
    case COMP_IDLE:
      break;
    case COMP_NEW_GAME:
      // Stays in the new-game state until the rules reach the first tiles, and sets the first
      // pause only then.
      if (gvars.playState == PS_FIRST_TILES) {
        s_nextPick = Now() + PickDelay();
        s_state = COMP_TAKING_FIRST_TILES;
      }
      break;
    case COMP_TAKING_FIRST_TILES:
      if (ComputerTakeInitialTile()) {
        DebugInfo("COMP> -> Awaiting Play");
        s_state = COMP_WAITING;
      }
      break;
    case COMP_WAITING:
      if (gvars.playerToMove != seat) break;
      if (gvars.playState == PS_NORMAL) {
        s_state = COMP_PLAYING;
      } else if (gvars.playState == PS_TAKING_OWED) {
        ComputerTakeOwedTile();
      }
      break;
    case COMP_PLAYING:
      ComputerPlay();
      break;
    default:
      DebugError("ComputerTick", "Unexpected state %d", s_state);
      break;
  }
}

// Returns true only when the hand is already full. A call that takes a tile still returns false,
// so the tick after the last tile is the one that moves on.
bool ComputerTakeInitialTile() {
  const i32 seat = CompSeat();
  if (gvars.hands[seat].count >= kHandSlots) return true;
  if (Now() < s_nextPick) return false;
  DebugInfo("COMP> Taking piece %d", gvars.hands[seat].count);
  i32 pile = 0;
  i32 position = 0;
  if (!RandomPosition(&gvars.mainCore, &pile, &position)) {
    DebugError("ComputerTakeRandomPieceFromStackToHandOrStack", "No pieces");
    return false;
  }
  // Remembered before the call, because taking the last first tile can switch the game to normal
  // play; the turn sound is scheduled only at that change.
  const bool started = gvars.playState == PS_FIRST_TILES;
  if (TessaronTakeFirstTile(seat, pile, position)) {
    s_nextPick = Now() + PickDelay();
    if (started && gvars.playState == PS_NORMAL) g_GameHooks.scheduleTurnSound(true);
  }
  return false;
}

// Takes one owed tile without a pause, then tests for the end of the game, as the main core has
// just become smaller.
bool ComputerTakeOwedTile() {
  const i32 seat = CompSeat();
  if (gvars.tilesOwed[seat] <= 0) return false;
  i32 pile = 0;
  i32 position = 0;
  if (!RandomPosition(&gvars.mainCore, &pile, &position)) {
    DebugError("ComputerTakeRandomPieceFromStackToHandOrStack", "No pieces");
    return false;
  }
  if (!TessaronTakeOwedTile(pile, position)) return false;
  TessaronCheckForGameOver(false);
  return true;
}

bool ComputerPlay() {
  if (gvars.gameOver != 0 || gvars.playerToMove != CompSeat()) return false;
  if (gvars.playState != PS_NORMAL) {
    DebugError("ComputerPlay", "Play state %d", gvars.playState);
    return false;
  }
  ComputerPlayBestMove();
  return true;
}

bool ComputerPlayBestMove() {
  static GameVars spare;
  TessaronSetGameMpVarsFromGameVars(&spare);
  CompSearchResult result = ComputerSearch();
  // bestIndex is a position in the search's move list, so the list is built again here from the
  // same position; a changed board or order would make the index name another move.
  i32 count = CompListMovesFrontier(s_rootMoves, gvars.playerToMove);
  if (result.bestIndex < 0) return ComputerPlayOtherMove();
  return ComputerSelectAndPlayPieceFromHand(s_rootMoves, count, result.bestIndex);
}

bool ComputerSetMoveFromCompPlayMove(i32 index, const CompPlayMove* moves, i32 count) {
  // The index must lie within the count, since the array itself is larger than the moves it holds.
  if (!moves || index < 0 || index >= count) {
    DebugError("ComputerSetMoveFromCompPlayMove", "Internal Error");
    return false;
  }
  const CompPlayMove& m = moves[index];
  s_pending = {1, m.slot, m.x, m.y, m.rotation};
  return true;
}

bool ComputerSelectAndPlayPieceFromHand(const CompPlayMove* moves, i32 count, i32 index) {
  const i32 seat = CompSeat();
  HandRecord* hand = &gvars.hands[seat];
  if (hand->count < 1) return false;
  // Any older pending move is dropped first, so a failure below cannot leave it looking current.
  s_pending.valid = 0;
  if (index < 0) return ComputerPlayOtherMove();
  if (!ComputerSetMoveFromCompPlayMove(index, moves, count)) return false;
  DebugInfo("Playing hand piece %d to [%d][%d] [%d]", s_pending.slot, s_pending.x, s_pending.y,
            s_pending.rotation);
  i32 tile = HandsRemovePiece(hand, &g_HandLayouts[seat], s_pending.slot);
  // The rotation is set before the drop, which is told only the tile and the cell.
  if (tile >= 0) PiecesSetPieceRotation(tile, static_cast<i8>(s_pending.rotation), 0.0f);
  if (tile < 0 || !TessaronDropPieceOnGrid(tile, s_pending.x, s_pending.y)) {
    // The tile goes back where it was, so that a refused move loses nothing.
    if (tile >= 0) HandsAddPieceToHand(hand, &g_HandLayouts[seat], tile, false);
    DebugError("ComputerSelectAndPlayPieceFromHand", "Internal Error (2)");
    return false;
  }
  // Reached only after a successful drop; a refused move leaves the state at playing, so the next
  // tick tries again.
  s_state = COMP_WAITING;
  return true;
}

// Nothing of the hand fits (or the hand is empty): the computer takes a random tile of its
// core into its hand, which ends its turn as it would the player's. Without a core tile or
// room in the hand the game-over test has already ended the game.
bool ComputerPlayOtherMove() {
  const i32 seat = CompSeat();
  i32 pile = 0;
  i32 position = 0;
  // The hand is tested first, so no random number is drawn when there is no room for a tile.
  if (gvars.hands[seat].count >= kHandSlots || !RandomPosition(&gvars.cores[seat], &pile, &position)) {
    // Stuck without a move: the game-over test ends the game for the player who cannot act.
    TessaronCheckForGameOver(false);
    if (gvars.gameOver == 0) DebugError("Comp", "Nothing to play");
    return false;
  }
  if (!TessaronMoveCoreTileToHand(seat, pile, position)) return false;
  DebugInfo("COMP> Took a core tile into the hand");
  // The core has lost a tile and the hand gained one, so the end of the game is tested again
  // before the computer goes back to waiting.
  TessaronCheckForGameOver(false);
  s_state = COMP_WAITING;
  return true;
}
