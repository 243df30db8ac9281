/*
 * Measures thinking time from the engine clock and keeps the text shown for each player.
 * ClocksTick starts the clock of the player to move, stops the other one and refreshes the texts
 * once a second; ClocksRender only draws them. A total is accumulated plus current, and the end of
 * a turn moves its time from the second to the first.
 */
#include "Game/View/TessaronClocks.h"

#include <cstdio>

#include "Engine/Core/EngClock.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/View/GameView.h"

TessaronClock g_TessaronClocks[2];

namespace {

// Texts are left alone until the engine clock reaches this; 0.0 lets the next tick format at once.
f64 s_nextRefresh = 0.0;

bool BothClocksKept() {
  return gvars.gameType == GAME_COMPUTER || gvars.gameType == GAME_NETWORK;
}

// The players whose clocks are kept: the local player, then in two-player games the opponent.
i32 KeptPlayers(i32 out[2]) {
  i32 n = 0;
  out[n++] = gvars.localPlayer == 1 ? 1 : 0;
  if (BothClocksKept()) out[n++] = gvars.localPlayer == 1 ? 0 : 1;
  return n;
}

void StopClock(i32 p, f64 now) {
  TessaronClock& c = g_TessaronClocks[p];
  // A clock that already stands adds nothing, so repeated stops do no harm.
  if (c.turnStart == 0.0) return;
  c.accumulated += now - c.turnStart;
  // Cleared before formatting, or the finished turn would count twice in the total.
  c.current = 0.0;
  ClocksFormat(p);
  c.turnStart = 0.0;
}

}  // namespace

void ClocksReset() {
  for (i32 p = 0; p < 2; p++) {
    g_TessaronClocks[p].accumulated = 0.0;
    g_TessaronClocks[p].turnStart = 0.0;
    g_TessaronClocks[p].current = 0.0;
    ClocksFormat(p);
  }
  s_nextRefresh = 0.0;
}

void ClocksFormat(i32 player) {
  if (!TessaronIsPlayer(player)) return;
  TessaronClock& c = g_TessaronClocks[player];
  f64 total = c.accumulated + c.current;
  // A clock is never asked to show more than a few days; the bound keeps the cast defined.
  if (!(total >= 0.0)) total = 0.0;
  if (total > 3.6e8) total = 3.6e8;
  const u32 s = static_cast<u32>(total);
  // 3725 seconds give h = 1, m = 2 and rest = 5, shown as 1:02:05.
  const u32 h = s / 3600u;
  const u32 m = (s - 3600u * h) / 60u % 60u;
  const u32 rest = s % 60u;
  if (h == 0) {
    snprintf(c.text, sizeof c.text, "%u:%02u", m, rest);
  } else {
    snprintf(c.text, sizeof c.text, "%u:%02u:%02u", h % 1000000u, m, rest);
  }
}

void ClocksTick() {
  // Relies on the order of the play states: those below PS_NORMAL cost nobody time.
  if (gvars.playState < PS_NORMAL) return;
  const f64 now = g_EngMiscCurrentTime;
  i32 players[2];
  const i32 n = KeptPlayers(players);
  if (gvars.gameOver != 0) {
    for (i32 i = 0; i < n; i++) StopClock(players[i], now);
    return;
  }
  for (i32 i = 0; i < n; i++) {
    const i32 p = players[i];
    TessaronClock& c = g_TessaronClocks[p];
    const bool toMove = gvars.playerToMove == p;
    if (toMove && c.turnStart == 0.0) c.turnStart = now;
    if (!toMove) StopClock(p, now);
    c.current = c.turnStart != 0.0 ? now - c.turnStart : 0.0;
  }
  if (now >= s_nextRefresh) {
    for (i32 i = 0; i < n; i++) ClocksFormat(players[i]);
    s_nextRefresh = now + 1.0;
  }
}

void ClocksRender() {
  if (gvars.gameType == GAME_TUTORIAL) return;
  const i32 local = gvars.localPlayer == 1 ? 1 : 0;
  const f32 colour[4] = {0.6f, 0.7f, 0.6f, 0.7f};
  GameViewDrawText(g_TessaronClocks[local].text, 6.0f, 2.0f, 0, 0, 1.2f, 1.6f, colour);
  if (BothClocksKept()) {
    GameViewDrawText(g_TessaronClocks[1 - local].text, 633.0f, 2.0f, 2, 0, 1.2f, 1.6f, colour);
  }
}
