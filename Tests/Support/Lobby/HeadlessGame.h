// The headless lobby client's game, once the join has handed the link over: the pre-game
// exchange with a stand-in game (the local player's record, the start on both sides), then one
// state snapshot each way over the game link.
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
};

struct HeadlessPlayer {
  u16 userId = 0;
  std::string name;
  bool server = false;  // the game's server (the requester) or its client
};

// One line of the program's output, with the seconds since it started.
void HeadlessSay(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs the pre-game and the snapshots until both are done, the link fails or until passes;
// writes "STARTED <role>" and "SNAPSHOT from <name>" lines and answers an exit code.
int HeadlessGamePlay(const HeadlessPlayer& player, std::chrono::steady_clock::time_point until);

}  // namespace tess::test
