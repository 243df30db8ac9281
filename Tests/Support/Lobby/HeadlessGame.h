// The headless lobby client's game, once the join has handed the link over: the pre-game
// exchange with a stand-in game (the local player's record, the start on both sides), then one
// state snapshot each way over the game link, or a whole game's worth of turns: the mover picks
// a tile up, moves it a position a frame, turns it, lays it and ends its turn, each step with the
// snapshot the game sends for it; the last turn ends the game and the other side answers. Every
// message is checked on arrival: once, in order, whole (a position may give way to a newer one).
#pragma once
#include <chrono>
#include <string>

#include "Engine/Core/EngTypes.h"

namespace tess::test {

// The headless program's exit codes.
enum HeadlessExit : int {
  kHeadlessDone = 0,
  kHeadlessTimeUp = 1,       // the other player never showed in the players list
  kHeadlessLoginFailed = 2,
  kHeadlessRequestFailed = 3,
  kHeadlessJoinFailed = 4,
  kHeadlessNoStart = 5,      // the pre-game did not start the game in time
  kHeadlessNoSnapshot = 6,   // the game started, but no good snapshot came from the other side
  kHeadlessLinkLost = 7,     // the link was lost or reported corrupt before the snapshot
  kHeadlessNoGameEnd = 8,    // the turns did not reach the game's end in time
};

struct HeadlessPlayer {
  u16 userId = 0;
  std::string name;
  bool server = false;  // the game's server (the requester) or its client
  int turns = 0;        // of a whole game, both sides' (0: one snapshot each way)
};

// One line of the program's output, with the seconds since it started.
void HeadlessSay(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs the pre-game and the snapshots until both are done, the link fails or until passes;
// writes "STARTED <role>" and "SNAPSHOT from <name>" lines (after a whole game "GAME OVER after
// <turns> turns: <snapshots> snapshots and <positions> positions from <name>, <n> superseded")
// and answers an exit code.
int HeadlessGamePlay(const HeadlessPlayer& player, std::chrono::steady_clock::time_point until);

}  // namespace tess::test
