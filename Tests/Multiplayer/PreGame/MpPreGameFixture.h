// The pre-game exchange between a host and a client of the link fixture: a stand-in game
// (each side's player, its settings and its start recorded in the side), the MpPreGame screen
// as a flag of the side, and the screen's tick driven each frame.
#pragma once
#include "Tests/Support/MpLinkFixture.h"

namespace mptest {

// The stand-in game's side of the pre-game, recording into the current side.
MpPreGameHooks PreGameHooks();

// A player's record with its details accepted.
pl_vars Player(i8 num, u16 userId, const char* name, i16 country);

// One envelope as it arrives from opponent 0.
void Arrive(i32 id, const std::vector<u8>& payload);

class PreGameTest : public LinkTest {
 protected:
  void SetUp() override;

  // The table the sides are prepared with.
  virtual MpPreGameHooks Hooks() { return PreGameHooks(); }
  void Prepare(Side& side, f32 version);
  // A client's pre-game without a link, fed envelopes directly.
  void StartClientAlone();
  // Both programs connect as the manual connection does, then start the pre-game.
  void StartLink(f32 serverVersion = 1.6f, f32 clientVersion = 1.6f);
  // Each frame: the exchange, and Start pressed as soon as it may be.
  void DriveExchange(bool pressStart);
  // Both linked and exchanging, until each side's status offers Start; false when it does not.
  bool LinkUntilStartIsOffered();
  static std::string Status(Side& side);
  // The packets that reach the receiver while the action runs on the sender.
  std::vector<Packet> Capture(Side& receiver, Side& sender, const std::function<void()>& action,
                              size_t count);
};

}  // namespace mptest
