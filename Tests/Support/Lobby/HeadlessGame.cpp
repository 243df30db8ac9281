#include "Tests/Support/Lobby/HeadlessGame.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/GameHooks.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace tess::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr f32 kVersion = 1.6f;
constexpr i16 kCountry = 47;
constexpr u32 kPositionBytes = 8;
constexpr int kPositionsPerTurn = 10;  // the held tile moved this many frames
constexpr auto kFrame = std::chrono::microseconds(16667);

// This side's messages and the check of the other side's: every message carries its number
// among all of its sender's, a snapshot its number among the snapshots too, so that a position
// that gave way to a newer one is told from a message lost.
struct Stream {
  u32 sent = 0, snapshotsSent = 0;
  u32 next = 0;  // the number the next message from the other side must have at least
  u32 snapshots = 0, positions = 0, superseded = 0;
};

struct Game {
  const HeadlessPlayer* player = nullptr;
  bool started = false;
  bool lost = false;
  bool corrupt = false;
  bool snapshot = false;  // a good one from the other side
  int badSnapshots = 0;   // or any other message that came wrong
  Stream stream;
  int turn = 0;          // of a whole game, the one being played
  int held = -1;         // positions of the held tile sent this turn; -1 before it is picked up
  bool over = false;     // the last turn was played
  bool answered = false;  // the side that played it has the other's answer
  Clock::time_point nextFrame;
};
Game g_game;

// The snapshot's record stands in for the game's: every byte a function of its position, of the
// sender's user id and of the message's number, so that the receiver checks it whole against
// the pre-game's records.
u8 RecordByte(u32 i, u16 senderUserId, u32 number) {
  return static_cast<u8>(i * 7u + senderUserId + number * 13u);
}

bool SendSnapshot(u32 code) {
  std::vector<u8> payload(kSnapshotBytes, 0);
  EngByteWriter put(payload.data(), kSnapshotBytes);
  put.U32LE(code);
  put.U32LE(g_game.stream.sent);
  put.U32LE(g_game.stream.snapshotsSent);
  for (u32 i = 12; i < kSnapshotBytes; ++i)
    payload[i] = RecordByte(i, g_game.player->userId, g_game.stream.sent);
  if (!MpMessagesSendMessage(0, MSG_STATE_SNAPSHOT, payload.data(), kSnapshotBytes)) return false;
  ++g_game.stream.sent;
  ++g_game.stream.snapshotsSent;
  return true;
}

// The held tile's position as the game sends it (two floats in network order): the message's
// number and the turn.
bool SendPosition() {
  u8 payload[kPositionBytes];
  EngByteWriter put(payload, kPositionBytes);
  put.F32BE(static_cast<f32>(g_game.stream.sent));
  put.F32BE(static_cast<f32>(g_game.turn));
  if (!MpMessagesSendLatestMessage(0, MSG_PLACING_PIECE_POS, payload, kPositionBytes))
    return false;
  ++g_game.stream.sent;
  return true;
}

// The other side's player number in this side's pre-game.
i32 OtherPlayer() { return g_game.player->server ? 1 : 0; }

// The snapshot's code when it is whole and next in the other side's stream, else -1.
i64 CheckSnapshot(const u8* payload, u32 len) {
  const pl_vars* other = MpPreGameGetPlayerVars(OtherPlayer());
  if (!other || len != kSnapshotBytes) return -1;
  EngByteReader get(payload, len);
  const u32 code = get.U32LE(), number = get.U32LE(), snapshotNumber = get.U32LE();
  Stream& in = g_game.stream;
  if (number != in.next || snapshotNumber != in.snapshots) return -1;
  for (u32 i = 12; i < kSnapshotBytes; ++i)
    if (payload[i] != RecordByte(i, other->userId, number)) return -1;
  in.next = number + 1;
  ++in.snapshots;
  return code;
}

bool CheckPosition(const u8* payload, u32 len) {
  if (len != kPositionBytes) return false;
  EngByteReader get(payload, len);
  const u32 number = static_cast<u32>(get.F32BE());
  Stream& in = g_game.stream;
  if (number < in.next) return false;
  in.superseded += number - in.next;
  in.next = number + 1;
  ++in.positions;
  return true;
}

// A whole game's turns: the other side's end of its turn makes it this side's, its end of the
// game is answered.
void TakeSnapshot(u32 code) {
  if (code == SNAPSHOT_TURN_ENDED_AFTER_STONE) ++g_game.turn;
  if (code == SNAPSHOT_GAME_ENDED) g_game.over = SendSnapshot(SNAPSHOT_ANSWER);
  if (code == SNAPSHOT_ANSWER) g_game.answered = true;
}

bool IncomingGameMessage(int, i32 id, const u8* payload, u32 len) {
  if (id == MSG_PLACING_PIECE_POS && g_game.player->turns > 0) {
    if (!CheckPosition(payload, len)) ++g_game.badSnapshots;
    return true;
  }
  if (id != MSG_STATE_SNAPSHOT) return false;
  const i64 code = CheckSnapshot(payload, len);
  if (code < 0) {
    ++g_game.badSnapshots;
    return true;
  }
  g_game.snapshot = true;
  if (g_game.player->turns > 0) TakeSnapshot(static_cast<u32>(code));
  return true;
}

bool MyTurn() { return (g_game.turn % 2 == 0) == g_game.player->server; }

// One frame of this side's turn: the tile picked up, moved a position a frame, turned, laid,
// and the turn (on the last one the game) ended.
void TurnFrame() {
  if (g_game.over || !MyTurn() || Clock::now() < g_game.nextFrame) return;
  g_game.nextFrame = Clock::now() + kFrame;
  bool ok = true;
  if (g_game.held < 0) {
    ok = SendSnapshot(SNAPSHOT_TILE_PICKED_UP);
    g_game.held = 0;
  } else if (g_game.held < kPositionsPerTurn) {
    ok = SendPosition();
    ++g_game.held;
  } else {
    const bool last = g_game.turn + 1 >= g_game.player->turns;
    ok = SendSnapshot(SNAPSHOT_TILE_ROTATED) && SendSnapshot(SNAPSHOT_TILE_PLACED) &&
         SendSnapshot(last ? SNAPSHOT_GAME_ENDED : SNAPSHOT_TURN_ENDED_AFTER_STONE);
    g_game.held = -1;
    if (last)
      g_game.over = true;
    else
      ++g_game.turn;
  }
  if (!ok) g_game.lost = true;
}

// Whether this side's part is done: its snapshot sent and the other's taken, or after a whole
// game the end answered (or, on the side that answers, the answer sent).
bool Done(bool sent) {
  if (g_game.player->turns == 0) return sent && g_game.snapshot;
  const bool ended = g_game.turn + 1 >= g_game.player->turns && MyTurn();
  return g_game.over && (ended ? g_game.answered : true);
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
  bool pressed = false, started = false, sent = false;
  while (Clock::now() < until && !Done(sent) && !g_game.lost && !g_game.corrupt) {
    EngMiscUpdateTime();
    MpSystemMainTick();
    if (!g_game.started) PreGameFrame(&pressed);
    if (g_game.started && !started) {
      HeadlessSay("STARTED %s", player.server ? "server" : "client");
      started = true;
    }
    if (g_game.started && player.turns == 0 && !sent) sent = SendSnapshot(SNAPSHOT_NEW_GAME);
    if (g_game.started && player.turns > 0) TurnFrame();
    usleep(2000);
  }
  if (g_game.badSnapshots) HeadlessSay("BAD SNAPSHOTS %d", g_game.badSnapshots);
  const char* other = g_game.snapshot ? MpPreGameGetPlayerVars(OtherPlayer())->name : "";
  if (player.turns > 0 && Done(sent)) {
    const Stream& in = g_game.stream;
    HeadlessSay("GAME OVER after %d turns: %u snapshots and %u positions from %s, %u superseded",
                g_game.turn + 1, in.snapshots, in.positions, other, in.superseded);
    return kHeadlessDone;
  }
  if (player.turns == 0 && g_game.snapshot) {
    HeadlessSay("SNAPSHOT from %s", other);
    return kHeadlessDone;
  }
  if (g_game.lost || g_game.corrupt) return kHeadlessLinkLost;
  if (!g_game.started) return kHeadlessNoStart;
  return player.turns > 0 ? kHeadlessNoGameEnd : kHeadlessNoSnapshot;
}

}  // namespace tess::test
