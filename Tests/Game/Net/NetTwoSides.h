// Two programs of a network game in one test: each side's game state is swapped into the
// live globals while it acts, the envelope is a fake that queues each message for the other
// side, and the hooks record what the game did.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"

namespace tess::test {

struct NetMessage {
  i32 id;
  std::vector<u8> payload;
};

struct NetRecord {
  std::vector<i32> sounds;
  std::vector<bool> turnSounds;
  std::vector<std::vector<u8>> saves;
  i32 deletes = 0;
  i32 preGame = 0;
  i32 resets = 0;
  std::vector<std::string> popups;
  i32 connectionSounds = 0;
};

struct NetSide {
  GameVars vars;
  PieceVars pieces[kNumPieces];
  TessaronHeldPos held;
  bool host;
  std::deque<NetMessage> inbox;  // what the other side sent
  NetRecord rec;
};

class NetTwoSides {
 public:
  // Both sides start a network game as the pre-game does, each with a deal of its own; the
  // host's snapshot 0 reaches the client unless told to wait.
  explicit NetTwoSides(u32 seed, bool deliverNewGame = true);
  ~NetTwoSides();
  NetTwoSides(const NetTwoSides&) = delete;
  NetTwoSides& operator=(const NetTwoSides&) = delete;

  // Makes side 0 (host) or 1 (client) the live one.
  void Use(i32 side);
  i32 Live() const { return live_; }
  // A side's record; the live side's is brought up to date with the globals first.
  NetSide& Side(i32 side);
  // Hands the live side's queued messages to it; answers how many.
  i32 Deliver(i32 side);
  void DeliverAll();

 private:
  NetSide sides_[2];
  i32 live_ = -1;
};

}  // namespace tess::test
