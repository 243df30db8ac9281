/*
 * Keeps two players in one process by holding the acting side's state in the game's globals and
 * the idle side's in a saved copy. The hooks are plain functions, so they reach the fixture
 * through s_pair and record effects for whichever side is live. A send only queues bytes for the
 * idle side; they are handled once Deliver makes that side live and feeds them to the game.
 */
#include "Tests/Game/Net/NetTwoSides.h"

#include <cstring>

#include "Engine/Core/EngRandom.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"

namespace tess::test {

namespace {

NetTwoSides* s_pair = nullptr;

NetRecord& Rec() { return s_pair->Side(s_pair->Live()).rec; }

bool FakeSend(int opp, i32 id, const u8* payload, u32 len) {
  // Opponent -1 or 0 is accepted; any other index fails and queues nothing.
  if (opp != -1 && opp != 0) return false;
  NetSide& other = s_pair->Side(1 - s_pair->Live());
  other.inbox.push_back({id, std::vector<u8>(payload, payload + len)});
  return true;
}

bool IsHost() { return s_pair->Side(s_pair->Live()).host; }
void Sound(i32 slot) { Rec().sounds.push_back(slot); }
void Turn(bool force) { Rec().turnSounds.push_back(force); }
bool SaveGame(const u8* data, u32 size) {
  Rec().saves.emplace_back(data, data + size);
  return true;
}
void DeleteSaved() { Rec().deletes++; }
void ShowPreGame() { Rec().preGame++; }
void ResetFlags() { Rec().resets++; }
void Popup(const char* text) { Rec().popups.emplace_back(text); }
void ConnectionSounds() { Rec().connectionSounds++; }

}  // namespace

NetTwoSides::NetTwoSides(u32 seed, bool deliverNewGame) {
  s_pair = this;
  GameHooks hooks;
  hooks.playSound = Sound;
  hooks.scheduleTurnSound = Turn;
  hooks.isConnectionHost = IsHost;
  TessaronNetFillGameHooks(&hooks);
  hooks.deleteSavedGamesWithOpponent = DeleteSaved;
  hooks.effectsPlayConnectionSounds = ConnectionSounds;
  GameSetHooks(&hooks);
  TessaronNetHooks link;
  link.send = FakeSend;
  link.sendLatest = FakeSend;
  link.saveGame = SaveGame;
  link.resetPreGameFlags = ResetFlags;
  link.showPreGameScreen = ShowPreGame;
  link.popupOk = Popup;
  TessaronNetSetHooks(&link);
  TessaronNetReset();

  // The client is set up first so the loop ends with the host's state in the globals. live_ is
  // assigned directly, since Use would load a copy not yet filled in.
  for (i32 side = 1; side >= 0; side--) {
    sides_[side].host = side == 0;
    live_ = side;
    EngMiscSeedRandom(seed + static_cast<u32>(side));
    TessaronInitGameData();
    gvars.gameType = GAME_NETWORK;
    gvars.localPlayer = static_cast<i8>(side);
    gvars.oppPlayer = static_cast<i8>(1 - side);
    TessaronInitForNewGame(false);
    sides_[side].vars = gvars;
    memcpy(sides_[side].pieces, pieceVars, sizeof(pieceVars));
    sides_[side].held = g_TessaronHeld;
  }
  // After this the client is live; without it the host stays live.
  if (deliverNewGame) Deliver(1);
}

NetTwoSides::~NetTwoSides() {
  GameSetHooks(nullptr);
  TessaronNetSetHooks(nullptr);
  s_pair = nullptr;
}

void NetTwoSides::Use(i32 side) {
  // Reloading the side already live would overwrite the globals with an older copy.
  if (live_ == side) return;
  if (live_ >= 0) {
    sides_[live_].vars = gvars;
    memcpy(sides_[live_].pieces, pieceVars, sizeof(pieceVars));
    sides_[live_].held = g_TessaronHeld;
  }
  live_ = side;
  gvars = sides_[side].vars;
  memcpy(pieceVars, sides_[side].pieces, sizeof(pieceVars));
  g_TessaronHeld = sides_[side].held;
  TessaronUpdateLayoutVars();
}

NetSide& NetTwoSides::Side(i32 side) {
  if (side == live_) {
    // Copies one way only: edits made through the returned reference do not reach the globals.
    sides_[side].vars = gvars;
    memcpy(sides_[side].pieces, pieceVars, sizeof(pieceVars));
    sides_[side].held = g_TessaronHeld;
  }
  return sides_[side];
}

i32 NetTwoSides::Deliver(i32 side) {
  Use(side);
  i32 n = 0;
  while (!sides_[side].inbox.empty()) {
    NetMessage m = sides_[side].inbox.front();
    sides_[side].inbox.pop_front();
    MessagesIncomingMessage(0, m.id, m.payload.data(), static_cast<u32>(m.payload.size()));
    n++;
  }
  return n;
}

void NetTwoSides::DeliverAll() {
  // Handling a message may queue a reply for the other side, so passes repeat until both queues
  // are empty.
  while (!sides_[0].inbox.empty() || !sides_[1].inbox.empty()) {
    Deliver(0);
    Deliver(1);
  }
}

}  // namespace tess::test
