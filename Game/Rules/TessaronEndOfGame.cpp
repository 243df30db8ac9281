/*
 * Decides when a game is over, words the result for this side and books it once. The game ends on
 * points when the main core is empty, or when the player to move is stuck; both endings set
 * gvars.gameOver, the winner and the result text. Statistics and the sound read those fields, so
 * they come afterwards. For a peer's record the same ending code runs for its wording, and the
 * received wins, scores and winner are put back last. TessaronEndOfGameReset must run before a new
 * game, or its result is not counted.
 */
#include "Game/Rules/TessaronEndOfGame.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Engine/Core/EngText.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"
#include "Services/UserProfile.h"

char g_TessaronResultText[kResultTextSize];
i32 g_TessaronResultTextLen = 0;

namespace {

// The record's own flag travels with every snapshot and can be overwritten by the peer's
// copy, so this side also remembers on its own that it counted the game.
bool s_countedThisGame = false;

bool IsTwoPlayerGame() {
  return gvars.gameType == GAME_COMPUTER || gvars.gameType == GAME_NETWORK;
}

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

void SetResult(const char* format, ...) ENG_PRINTF(1, 2);
void SetResult(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a text that is too long, such as one with a long opponent name, and still ends
  // it with a zero, so the strlen below stays inside the buffer.
  vsnprintf(g_TessaronResultText, sizeof(g_TessaronResultText), format, args);
  va_end(args);
  g_TessaronResultTextLen = static_cast<i32>(strlen(g_TessaronResultText));
}

void StoreResult(UserResult* result, i32 own, i32 opponent) {
  result->ownScore = own;
  result->opponentScore = opponent;
  memset(result->opponentName, 0, sizeof(result->opponentName));
  EngSafeStrcpy(result->opponentName, TessaronGetOpponentName(false, true),
                sizeof(result->opponentName));
}

// One more game won in the series. The count arrives with the peer's records, which only
// promise it is not negative, so it stops at the largest count instead of running over.
void AddWin(i32 player) {
  if (gvars.wins[player] < INT32_MAX) gvars.wins[player]++;
}

// By how much `a` beats `b`; the stored results come from the profile file, so the
// difference is taken wide enough for any two scores.
i64 Margin(i32 a, i32 b) { return static_cast<i64>(a) - static_cast<i64>(b); }

// Adds a finished network game to the player's statistics.
void CountNetworkGame(bool onPoints) {
  UserProfileRecord& u = UserProfile;
  const bool lan = g_GameHooks.joinType() == 0;
  u32& played = lan ? u.lanGamesPlayed : u.internetGamesPlayed;
  u32& won = lan ? u.lanGamesWon : u.internetGamesWon;
  UserResult& best = lan ? u.bestLanWin : u.bestInternetWin;
  UserResult& worst = lan ? u.worstLanLoss : u.worstInternetLoss;
  const i32 own = gvars.scores[Local()];
  const i32 opp = gvars.scores[1 - Local()];
  // A win counts however it came about, but only one on points may replace the best win, because a
  // stuck ending does not compute the scores. 30 to 22 has margin 8 and replaces a stored 25 to 20
  // with margin 5; an equal margin keeps the older result. A draw adds to the games played alone.
  if (gvars.lastWinner == Local()) {
    if (onPoints && Margin(own, opp) > Margin(best.ownScore, best.opponentScore)) {
      StoreResult(&best, own, opp);
    }
    won++;
  } else if (gvars.lastWinner == 1 - Local()) {
    if (onPoints && Margin(opp, own) > Margin(worst.opponentScore, worst.ownScore)) {
      StoreResult(&worst, own, opp);
    }
  }
  played++;
}

// Ends the game because the main core is empty; answers whether the result is on points.
bool EndOnPoints() {
  const i32 local = Local();
  const i32 opp = 1 - local;
  gvars.gameOver = 1;
  gvars.scores[local] = TessaronFinalScore(local);
  if (!IsTwoPlayerGame()) {
    SetResult("Game Over - Your score is %d", gvars.scores[local]);
    gvars.lastWinner = -1;
    return false;
  }
  gvars.scores[opp] = TessaronFinalScore(opp);
  const i32 ls = gvars.scores[local];
  const i32 os = gvars.scores[opp];
  if (ls > os) {
    SetResult("Game Over - You beat %s by %d points to %d", TessaronGetOpponentName(true, false), ls,
              os);
    AddWin(local);
    gvars.lastWinner = static_cast<i8>(local);
  } else if (os > ls) {
    SetResult("Game Over - %s beat you by %d points to %d", TessaronGetOpponentName(true, true), os,
              ls);
    AddWin(opp);
    gvars.lastWinner = static_cast<i8>(opp);
  } else {
    SetResult("Game Over - Draw Game - %d points each", ls);
    gvars.lastWinner = -1;
  }
  return true;
}

// Ends the game because the player to move can do nothing.
void EndMoverStuck() {
  const i32 local = Local();
  const i32 opp = 1 - local;
  gvars.gameOver = 1;
  if (!IsTwoPlayerGame()) {
    gvars.scores[local] = TessaronFinalScore(local);
    SetResult("Game Over - Your score is %d", gvars.scores[local]);
    gvars.lastWinner = -1;
    return;
  }
  // With two players the scores are left alone here: the stuck mover loses whatever the points
  // would say.
  if (gvars.playerToMove == local) {
    SetResult("Game Over - %s wins as you cannot play any more tiles",
              TessaronGetOpponentName(true, true));
    AddWin(opp);
    gvars.lastWinner = static_cast<i8>(opp);
  } else {
    SetResult("Game Over - You win as %s cannot play any more tiles",
              TessaronGetOpponentName(true, false));
    AddWin(local);
    gvars.lastWinner = static_cast<i8>(local);
  }
}

// The mover can neither place a hand tile nor take one from the own core.
bool MoverIsStuck() {
  const i32 p = gvars.playerToMove == 1 ? 1 : 0;
  const bool coreEmpty = gvars.cores[p].total < 1;
  const bool handFull = gvars.hands[p].count >= kHandSlots;
  // A mover with a tile in the core and a free hand slot is never stuck. Testing that first also
  // avoids the board search, which can try 6 tiles on 2304 cells at 4 rotations.
  if (!coreEmpty && !handFull) return false;
  return !TessaronCanPlaceAHandTile(p);
}

}  // namespace

i32 TessaronFinalScore(i32 player) {
  if (!TessaronIsPlayer(player)) return 0;
  // With 10 points from closed groups, 3 tiles in the core and 4 in the hand this gives 10 + 6 + 4
  // = 20.
  return StonesCalcBoardScore(player) + 2 * gvars.cores[player].total + gvars.hands[player].count;
}

bool TessaronCanPlaceAHandTile(i32 player) {
  if (!TessaronIsPlayer(player)) return false;
  const HandRecord& hand = gvars.hands[player];
  for (i32 slot = 0; slot < hand.count && slot < kHandSlots; slot++) {
    const i32 tile = hand.tile[slot];
    if (tile < 0 || tile >= kNumPieces) continue;
    const i8 rotation = gvars.pieces[tile].rotation;
    const f32 angle = pieceVars[tile].angle;
    bool fits = false;
    for (i32 x = 0; x < kGridSize && !fits; x++) {
      for (i32 y = 0; y < kGridSize && !fits; y++) {
        if (gvars.grid[x][y] != -1) continue;
        for (i32 r = 0; r < 4 && !fits; r++) {
          // The placement test reads turned corners from pieceVars, so the real tile has to be
          // turned for each trial.
          PiecesSetPieceRotation(tile, static_cast<i8>(r), 0.0f);
          fits = TessaronIsPlacementAllowed(tile, x, y);
        }
      }
    }
    // Runs whether or not the tile fits, so it stays ahead of the return. The saved angle matters
    // only for a negative rotation; for 0 to 3 it is worked out again.
    PiecesSetPieceRotation(tile, rotation, angle);
    if (fits) return true;
  }
  return false;
}

void TessaronEndOfGameReset() {
  s_countedThisGame = false;
  g_TessaronResultText[0] = 0;
  g_TessaronResultTextLen = 0;
}

const char* TessaronGetOpponentName(bool withArticle, bool capital) {
  if (gvars.gameType == GAME_NETWORK) {
    const char* name = g_GameHooks.networkOpponentName();
    return name ? name : "";
  }
  if (gvars.gameType == GAME_COMPUTER) {
    if (withArticle) return capital ? "The computer" : "the computer";
    return capital ? "Computer" : "computer";
  }
  if (withArticle) return capital ? "Your opponent" : "your opponent";
  return capital ? "Opponent" : "opponent";
}

void TessaronCheckForGameOver(bool fromNetwork) {
  if (gvars.gameType == GAME_TUTORIAL) return;
  if (!fromNetwork && gvars.gameOver) return;
  const i32 wins[2] = {gvars.wins[0], gvars.wins[1]};
  const i32 scores[2] = {gvars.scores[0], gvars.scores[1]};
  const i8 lastWinner = gvars.lastWinner;

  bool onPoints = false;
  if (gvars.gameOver == 0) {
    // The empty main core is tested first, so it ends the game on points even when the mover is
    // stuck as well. The stuck test waits for PS_NORMAL, so a mover who holds a tile or is still
    // taking owed tiles is not judged.
    if (gvars.mainCore.total < 1) {
      onPoints = EndOnPoints();
    } else if (gvars.playState == PS_NORMAL && MoverIsStuck()) {
      EndMoverStuck();
    }
  } else if (fromNetwork && gvars.gameOver == 1) {
    // The peer ended the game: word its result from this side.
    if (gvars.mainCore.total < 1) {
      onPoints = EndOnPoints();
    } else {
      EndMoverStuck();
    }
  }

  const i32 local = Local();
  bool newBest = false;
  bool counted = false;
  // Either flag being set means this side has already booked the game. Values of gameOver other
  // than 1 are not counted.
  if (gvars.gameOver == 1 && !gvars.resultCounted[local] && !s_countedThisGame) {
    if (gvars.gameType == GAME_SOLO) {
      if (gvars.scores[local] > UserProfile.bestSoloScore) {
        UserProfile.bestSoloScore = gvars.scores[local];
        newBest = true;
      }
      UserProfile.soloGamesCompleted++;
    } else if (gvars.gameType == GAME_NETWORK) {
      CountNetworkGame(onPoints);
    }
    gvars.resultCounted[local] = 1;
    s_countedThisGame = true;
    counted = true;
  }

  if (!fromNetwork) {
    if (!gvars.gameOver) return;
    if (gvars.gameType == GAME_NETWORK) {
      // Sent after the counting above, so resultCounted for this side is already set in gvars when
      // the snapshot goes out.
      g_GameHooks.sendStateSnapshot(SNAPSHOT_GAME_ENDED);
      g_GameHooks.deleteSavedGamesWithOpponent();
    }
  }
  if (counted) {
    // A draw has lastWinner -1 and takes the second branch, as do solo and computer games; newBest
    // can be true only after a solo game.
    if (gvars.gameType == GAME_NETWORK && gvars.lastWinner >= 0) {
      g_GameHooks.playSound(gvars.lastWinner == local ? 9 : 8);
    } else {
      g_GameHooks.playSound(newBest ? 9 : 10);
    }
  }
  if (fromNetwork) {
    // Without this a win in the peer's record would be added twice: a received count of 3 becomes
    // 4 in AddWin and returns to 3 here.
    gvars.wins[0] = wins[0];
    gvars.wins[1] = wins[1];
    gvars.scores[0] = scores[0];
    gvars.scores[1] = scores[1];
    gvars.lastWinner = lastWinner;
  }
}
