#include "Tests/Support/Lobby/HeadlessGame.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/GameHooks.h"
#include "Multiplayer/MpMain.h"
#include "Multiplayer/MpMessages.h"
#include "Multiplayer/MpPreGame.h"
#include "Multiplayer/MpSystemMain.h"

namespace tess::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr f32 kVersion = 1.6f;
constexpr i16 kCountry = 47;

struct Game {
  const HeadlessPlayer* player = nullptr;
  bool started = false;
  bool lost = false;
  bool corrupt = false;
  bool snapshot = false;  // a good one from the other side
  int badSnapshots = 0;
};
Game g_game;

// The snapshot's record stands in for the game's: every byte a function of its position and of
// the sender's user id, so that the receiver checks it whole against the pre-game's records.
u8 RecordByte(u32 i, u16 senderUserId) { return static_cast<u8>(i * 7u + senderUserId); }

std::vector<u8> Snapshot(u16 senderUserId) {
  std::vector<u8> payload(kSnapshotBytes, 0);
  payload[0] = SNAPSHOT_NEW_GAME;  // the code, little-endian
  for (u32 i = 4; i < kSnapshotBytes; ++i) payload[i] = RecordByte(i, senderUserId);
  return payload;
}

// The other side's player number in this side's pre-game.
i32 OtherPlayer() { return g_game.player->server ? 1 : 0; }

bool GoodSnapshot(const u8* payload, u32 len) {
  const pl_vars* other = MpPreGameGetPlayerVars(OtherPlayer());
  if (!other || len != kSnapshotBytes || payload[0] != SNAPSHOT_NEW_GAME) return false;
  for (u32 i = 4; i < kSnapshotBytes; ++i)
    if (payload[i] != RecordByte(i, other->userId)) return false;
  return true;
}

bool IncomingGameMessage(int, i32 id, const u8* payload, u32 len) {
  if (id != MSG_STATE_SNAPSHOT) return false;
  if (GoodSnapshot(payload, len))
    g_game.snapshot = true;
  else
    ++g_game.badSnapshots;
  return true;
}

void FillLocal(pl_vars* rec) {
  rec->userId = g_game.player->userId;
  EngSafeStrcpy(rec->name, g_game.player->name.c_str(), sizeof rec->name);
  rec->country = kCountry;
  rec->platform = 'W';
}

MpPreGameHooks StandInGame() {
  MpPreGameHooks hooks;
  hooks.incomingGameMessage = IncomingGameMessage;
  hooks.initSettings = [](u8 isServer, i32 opponents, i8* players, u8* starter) {
    *players = static_cast<i8>(isServer ? opponents + 1 : 0);
    *starter = isServer ? 1 : 255;
  };
  hooks.fillLocalPlayer = FillLocal;
  hooks.copyGameSetting = [](u8* playerStarter, const u8* gameStarter) {
    *playerStarter = *gameStarter;
  };
  hooks.startGame = [](u8) { g_game.started = true; };
  hooks.playerEnded = [](i32) { g_game.lost = true; };
  hooks.connectionLost = [] { g_game.lost = true; };
  hooks.dataCorruption = [](int) {
    g_game.corrupt = true;
    return false;
  };
  // The MpPreGame screen is current until the game takes over.
  hooks.isScreenCurrent = [] { return !g_game.started; };
  return hooks;
}

void StartPreGame(const HeadlessPlayer& player) {
  g_game = Game{};
  g_game.player = &player;
  const MpPreGameHooks hooks = StandInGame();
  MpPreGameSetHooks(&hooks);
  // The floor wired as the program wires it, but chat lines are dropped: there is no chat.
  MpSystemMainHooks transport;
  MpMessagesHooks messages;
  MpMainHooks link;
  MpPreGameFillFloorHooks(&transport, &messages, &link);
  messages.chat = MpMessagesHooks{}.chat;
  MpSystemMainSetHooks(&transport);
  MpMessagesSetHooks(&messages);
  MpMainSetHooks(&link);
  MpPreGameSetup(kVersion, player.name.c_str());
  if (player.server)
    MpPreGameStartAsServer(1, false);
  else
    MpPreGameStartAsClient(false);
}

// One frame of the pre-game screen: the exchange, and Start pressed once it may be.
void PreGameFrame(bool* pressed) {
  MpPreGameTickExchange();
  bool enabled = false;
  MpPreGameGetStatusText(&enabled);
  if (enabled && !*pressed) *pressed = MpPreGamePressStart();
}

}  // namespace

void HeadlessSay(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  printf("%s [%.2f s]\n", line, EngMiscUpdateTime());
}

int HeadlessGamePlay(const HeadlessPlayer& player, Clock::time_point until) {
  StartPreGame(player);
  bool pressed = false, sent = false;
  while (Clock::now() < until && !(sent && g_game.snapshot) && !g_game.lost && !g_game.corrupt) {
    EngMiscUpdateTime();
    MpSystemMainTick();
    if (!g_game.started) PreGameFrame(&pressed);
    if (g_game.started && !sent) {
      HeadlessSay("STARTED %s", player.server ? "server" : "client");
      const std::vector<u8> snapshot = Snapshot(player.userId);
      sent = MpMessagesSendMessage(0, MSG_STATE_SNAPSHOT, snapshot.data(), kSnapshotBytes);
    }
    usleep(2000);
  }
  if (g_game.badSnapshots) HeadlessSay("BAD SNAPSHOTS %d", g_game.badSnapshots);
  if (g_game.snapshot) {
    HeadlessSay("SNAPSHOT from %s", MpPreGameGetPlayerVars(OtherPlayer())->name);
    return kHeadlessDone;
  }
  if (g_game.lost || g_game.corrupt) return kHeadlessLinkLost;
  return g_game.started ? kHeadlessNoSnapshot : kHeadlessNoStart;
}

}  // namespace tess::test
