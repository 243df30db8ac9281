/*
 * Takes a server and its clients from a fresh link to a started game. The selected state holds the
 * hooks, the player records and the send timers that these functions share. MpPreGameSetup stores
 * the version, a StartAs call sets the role and clears the flags, and MpPreGameInit rebuilds the
 * records from both. After that MpPreGameTickExchange does the work frame by frame: it sends
 * presence and details messages at a limited rate until its side is ready, then lets StartStep
 * wait for every player's press. Screen, chat and saved games are reached through the hooks.
 */
#include "Multiplayer/PreGame/MpPreGame.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGameInternal.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {

MpPreGameState g_ownState;
MpPreGameState* g_state = &g_ownState;

// The least time between two sends on the same timer, so a frame-driven tick does not flood the
// link.
constexpr f64 kResendSeconds = 1.0;
// A presence timer older than this counts as left over from an earlier wait and is restarted
// instead of causing a send at once.
constexpr f64 kPresenceRestartSeconds = 30.0;

bool SendTo(int opp, i32 id, const u8* payload, u32 len) {
  return MpMessagesSendMessage(opp, id, payload, len);
}

bool IsClient() { return !g_state->isServer; }

}  // namespace

MpPreGameState& MpPreGameS() { return *g_state; }

void MpPreGameUseState(MpPreGameState* state) { g_state = state ? state : &g_ownState; }

// The stored count is a signed byte that need not fit the array, so loops use this clamped value:
// with five records, 9 gives 5 and -1 gives 0.
i32 MpPreGamePlayers() {
  i32 players = g_state->details.players;
  return players < 0 ? 0 : (players > MP_MAX_PLAYERS ? MP_MAX_PLAYERS : players);
}

bool MpPreGameScreenShown() { return g_state->hooks.isScreenCurrent(); }

void MpPreGameUpdateStatus() { g_state->hooks.updateStatusLine(); }

void MpPreGameUpdatePanel() { g_state->hooks.updatePlayersPanel(); }

void MpPreGameLookForResumableGame(i32 player) { g_state->hooks.lookForResumableGame(player); }

void MpPreGameNoResumableGame(i32) {
  g_state->resumeState = MP_RESUME_NONE;  // no saved games, nothing to resume
  MpPreGameUpdateStatus();
}

void MpPreGameShutDownNetwork() { MpSystemMainShutdown(); }

// Writes just the slots named here; the other slots of each table stay as the caller left them.
void MpPreGameFillFloorHooks(MpSystemMainHooks* transport, MpMessagesHooks* messages,
                             MpMainHooks* link) {
  transport->incoming = MpMessagesIncomingMessageCB;
  transport->disconnected = MpMainOppDisconnectedCB;
  messages->incoming = MpPreGameIncomingMessage;
  messages->chat = MpMainIncomingChatMessage;
  link->connectionLost = MpPreGameConnectionLostCB;
  link->dataCorruption = MpPreGameDataCorruptionCB;
}

void MpPreGameSetHooks(const MpPreGameHooks* hooks) {
  g_state->hooks = hooks ? *hooks : MpPreGameHooks{};
}

void MpPreGameSetup(f32 version, const char* chatName) {
  // MpPreGameInit derives the version number in the game details from this value, so it has to be
  // set first.
  g_state->version = version;
  g_state->hooks.resetChat(chatName, false);
}

void MpPreGameStartAsServer(i32 opponents, bool skipInit) {
  // The server is not counted among the opponents: five records leave room for 1 to 4. A bad count
  // is refused before any state changes.
  if (opponents < 1 || opponents > MP_MAX_PLAYERS - 1) {
    DebugError("MpPreGameStartAsServer", "Invalid num opponents %d", opponents);
    return;
  }
  MpMainSetup();
  MpMainSetConnection(1, opponents);
  g_state->isServer = 1;
  // Clears the flags of the records that are still there from before. With skipInit those records,
  // their settings and the timers stay in use; otherwise MpPreGameInit rebuilds them.
  MpPreGameResetPlayerFlags();
  if (!skipInit) MpPreGameInit();
}

void MpPreGameStartAsClient(bool skipInit) {
  MpMainSetup();
  // A client has a single opponent, the server, however many players take part.
  MpMainSetConnection(0, 1);
  g_state->isServer = 0;
  MpPreGameResetPlayerFlags();
  if (!skipInit) MpPreGameInit();
}

void MpPreGameInit() {
  MpPreGameState& s = *g_state;
  s.details = GameDetails{};
  // Made a whole number for the network image: 1.25 becomes 125000. Any fraction still left is cut
  // off.
  s.details.version = static_cast<i32>(s.version * 100000.0f);
  s.details.one = 1;
  s.hooks.resetChat(nullptr, true);
  MpPreGameDropResume();
  // The hook writes the player count and the starter straight into the details, so it has to run
  // after they are cleared and before the server copies the starter into its own record below.
  s.hooks.initSettings(s.isServer, MpMainGetOpponents(), &s.details.players, &s.details.starter);
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k) {
    pl_vars& rec = s.details.player[k];
    // Every record starts as lacking everything; on the server, a set lacks[0] is what makes
    // ServerDetails send that client the game details.
    for (u8& lack : rec.lacks) lack = 1;
    rec.playerNum = static_cast<i8>(s.isServer ? k : -1);
  }
  if (s.isServer) {
    pl_vars& own = s.details.player[0];
    MpPreGameFillPlayersDetailsForLocalUser(&own);
    own.serverOwn = 1;
    own.inMenu = 1;
    own.starter = s.details.starter;
    s.localPlayer = 0;
  } else {
    s.inMenuAnnounced = 0;
    // No number yet: until one is set, MpPreGameGetLocalPlayerVars gives null, Start is refused
    // and the status text waits for the server.
    s.localPlayer = -1;
  }
  s.versionMismatch = 0;
  s.startShown = 0;
  s.startUnseen = 0;
  s.lastDetailsAnswer = 0.0;
  s.waitingForServerTimer = 0.0;
  s.inMenuTimer = 0.0;
  // Zero makes the two details timers due as soon as the clock is past one second, while
  // ServerPresence takes zero to mean that its timer has not been started.
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    s.presenceTimer[k] = s.gameDetailsTimer[k] = s.needDetailsTimer[k] = 0.0;
  s.hooks.onInit(0);
  u32 userId = 0, size = 0;
  f32 version = 0.0f;
  // Saved games are set up only when the query reports them. A failed setup is logged and does not
  // stop the exchange.
  if (s.hooks.savedGameQuery(&userId, &version, &size) &&
      !s.hooks.setupSavedGames(userId, version, size))
    DebugError("MpPreGameInit", "Could not setup mp saved games.");
}

void MpPreGameResetPlayerFlags() {
  for (i32 k = 0; k < MpPreGamePlayers(); ++k) {
    g_state->details.player[k].inMenu = 0;
    g_state->details.player[k].startPressed = 0;
  }
  g_state->startUnseen = 0;
  MpPreGameDropResume();
}

i32 MpPreGameGetLocalPlayerNum() { return g_state->isServer ? 0 : g_state->localPlayer; }

pl_vars* MpPreGameGetLocalPlayerVars() {
  i32 local = MpPreGameGetLocalPlayerNum();
  // Bounded by the array and not by the player count as in MpPreGameGetPlayerVars, so the local
  // record can be reached even while the count is still zero.
  return local >= 0 && local < MP_MAX_PLAYERS ? &g_state->details.player[local] : nullptr;
}

const pl_vars* MpPreGameGetPlayerVars(i32 player) {
  return player >= 0 && player < MpPreGamePlayers() ? &g_state->details.player[player] : nullptr;
}

const GameDetails* MpPreGameGetGameDetails() { return &g_state->details; }
bool MpPreGameIsServer() { return g_state->isServer != 0; }
bool MpPreGameIsVersionMismatch() { return g_state->versionMismatch != 0; }
i32 MpPreGameGetResumeState() { return g_state->resumeState; }
void MpPreGameSetResumeState(i32 state) { g_state->resumeState = state; }
bool MpPreGameIsResumeDeclined() { return g_state->declined != 0; }
void MpPreGameSetResumeDeclined(bool declined) { g_state->declined = declined ? 1 : 0; }

bool MpPreGameFillPlayersDetailsForLocalUser(pl_vars* rec) {
  if (!rec) return false;
  g_state->hooks.fillLocalPlayer(rec);
  // MpPreGamePlayerVarsFromNetOrder refuses a name without a terminator, so one is forced here
  // whatever the hook wrote.
  rec->name[MP_PLAYER_NAME_SIZE - 1] = 0;
  // A user id of 0, an empty name or a negative country means the user is not set up; detailsOk
  // then keeps the value it had.
  if (rec->userId != 0 && rec->name[0] && rec->country >= 0) {
    rec->detailsOk = 1;
    return true;
  }
  DebugError("MpPreGameFillPlayersDetailsForLocalUser", "User not setup");
  return false;
}

void MpPreGameCopyNeededGameVarsFromMain(i32 player) {
  if (player < 0 || player >= MpPreGamePlayers()) {
    DebugError("MpPreGameCopyNeededGameVarsFromMain", "Invalid pl_num %d", player);
    return;
  }
  g_state->hooks.copyGameSetting(&g_state->details.player[player].starter,
                                 &g_state->details.starter);
}

void MpPreGameSendWaitingOppInMenuToPlayer(i32 player) {
  if (!g_state->isServer) {
    DebugError("MpPreGameSendWaitingOppInMenuToPlayer", "Not server");
    return;
  }
  // The target is the number stored in the record, not the index passed in. An index outside the
  // array becomes -1, which the next check refuses along with 0, the server itself.
  i32 num = player >= 0 && player < MP_MAX_PLAYERS ? g_state->details.player[player].playerNum : -1;
  if (num < 1 || num > MpMainGetOpponents()) {
    DebugError("MpPreGameSendWaitingOppInMenuToPlayer", "Invalid player %d", num);
    return;
  }
  SendTo(num - 1, MP_PG_WAITING_FOR_YOU, nullptr, 0);
}

void MpPreGameSendOppInMenuMessageToServer() {
  if (!IsClient()) {
    DebugError("MpPreGameSendOppInMenuMessageToServer", "Not client");
    return;
  }
  SendTo(0, MP_PG_IN_MENU, nullptr, 0);
}

void MpPreGameSendWaitingForServerMessageToServer() {
  if (!IsClient()) {
    DebugError("MpPreGameSendWaitingForServerMessageToServer", "Not client");
    return;
  }
  SendTo(0, MP_PG_WAITING_FOR_SERVER, nullptr, 0);
}

bool MpPreGameSendNeedDetailsRequestToPlayer(i32 player) {
  const char* where = "MpPreGameSendNeedDetailsRequestToPlayer";
  if (!g_state->isServer) {
    DebugError(where, "Not server");
    return false;
  }
  // Player 0 is the server, which holds its own details. A client needs both a record and a link,
  // hence the two upper limits.
  if (player < 1 || player >= MpPreGamePlayers() || player > MpMainGetOpponents()) {
    DebugError(where, "Invalid pl num: %d", player);
    return false;
  }
  if (SendTo(player - 1, MP_PG_NEED_DETAILS, nullptr, 0)) return true;
  DebugError(where, "Need details request not sent");
  return false;
}

bool MpPreGameSendOurDetailsToServer() {
  MpPreGameState& s = *g_state;
  if (!IsClient()) {
    DebugError("MpPreGameSendOurDetailsToServer", "Not client");
    return false;
  }
  // A client without a number sends an otherwise empty record with playerNum -1, filled in from
  // the local user.
  s.outgoing = pl_vars{};
  if (s.localPlayer >= 0 && s.localPlayer < MP_MAX_PLAYERS)
    s.outgoing = s.details.player[s.localPlayer];
  if (!MpPreGameFillPlayersDetailsForLocalUser(&s.outgoing)) return false;
  s.outgoing.serverOwn = 0;
  s.outgoing.inMenu = MpPreGameScreenShown() ? 1 : 0;
  // Tells the server which records are missing here: with details for players 0 and 2 only, lacks
  // becomes 0, 1, 0, 1, 1.
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    s.outgoing.lacks[k] = s.details.player[k].detailsOk ? 0 : 1;
  s.outgoing.playerNum = static_cast<i8>(s.localPlayer);
  u8 image[MP_PL_VARS_SIZE];
  MpPreGamePlayerVarsToNetOrder(&s.outgoing, image);
  return SendTo(0, MP_PG_MY_DETAILS, image, sizeof(image));
}

bool MpPreGameSendGameDetailsToPlayer(i32 player) {
  const char* where = "MpPreGameSendGameDetailsToPlayer";
  if (!g_state->isServer) {
    DebugError(where, "Not server");
    return true;
  }
  const i32 opponents = MpMainGetOpponents();
  if (player < -1 || player > opponents) {
    DebugError(where, "Invalid to opp num: %d", player);
    return false;
  }
  u8 image[MP_GAME_DETAILS_SIZE];
  MpPreGameGameDetailsToNetOrder(&g_state->details, image);
  // One image serves every receiver. A failed send does not keep the others from theirs, but it
  // makes the result false.
  bool ok = true;
  for (i32 k = 1; k <= opponents; ++k)
    if ((player == -1 || player == k) && !SendTo(k - 1, MP_PG_GAME_DETAILS, image, sizeof(image)))
      ok = false;
  return ok;
}

namespace {

// Server: keeps asking every client that has not said it is in the menu.
void ServerPresence() {
  MpPreGameState& s = *g_state;
  const f64 now = g_EngMiscCurrentTime;
  for (i32 k = 1; k < MpPreGamePlayers(); ++k) {
    if (s.details.player[k].inMenu) continue;
    f64& timer = s.presenceTimer[k];
    // The first pass only starts the timer, so a client gets a second to report by itself. Started
    // at 100.0, the message goes out on the first frame after 101.0, and the timer then moves to
    // that frame's time.
    if (timer == 0.0 || now - timer > kPresenceRestartSeconds) timer = now;
    if (now > timer + kResendSeconds) {
      MpPreGameSendWaitingOppInMenuToPlayer(k);
      timer = now;
      MpPreGameUpdateStatus();
    }
  }
}

// Server: game details to clients that lack them, requests for missing details. True when
// every client is in the menu and the details are complete on both sides.
bool ServerDetails() {
  MpPreGameState& s = *g_state;
  const f64 now = g_EngMiscCurrentTime;
  // One client outside the menu holds the details back for all of them.
  for (i32 k = 1; k < MpPreGamePlayers(); ++k)
    if (!s.details.player[k].inMenu) return false;
  bool ready = true;
  for (i32 k = 1; k < MpPreGamePlayers(); ++k) {
    pl_vars& rec = s.details.player[k];
    // At most one message goes to each client per frame. As lacks[0] is cleared with the send, a
    // client whose own details are complete already counts as ready in the same frame.
    if (rec.lacks[0] && now - s.gameDetailsTimer[k] > kResendSeconds) {
      MpPreGameSendGameDetailsToPlayer(k);
      rec.lacks[0] = 0;
      s.gameDetailsTimer[k] = now;
    } else if (!rec.detailsOk && now - s.needDetailsTimer[k] > kResendSeconds) {
      MpPreGameSendNeedDetailsRequestToPlayer(k);
      s.needDetailsTimer[k] = now;
    }
    if (rec.lacks[0] || !rec.detailsOk) ready = false;
  }
  return ready;
}

// Client: announces itself until the server is known to be in the menu and has heard it.
bool ClientPresence() {
  MpPreGameState& s = *g_state;
  const f64 now = g_EngMiscCurrentTime;
  if (!s.details.player[0].inMenu) {
    // The client's timers hold the time of the next send, where the server's hold the last one, so
    // zero means due at once.
    if (now >= s.waitingForServerTimer) {
      MpPreGameSendWaitingForServerMessageToServer();
      s.waitingForServerTimer = now + kResendSeconds;
      // The waiting message counts as an announcement too. Once the server is in the menu, another
      // one is sent only if the local record still says that this client is not.
      s.inMenuAnnounced = 1;
    }
    return false;
  }
  const pl_vars* local = MpPreGameGetLocalPlayerVars();
  if (!s.inMenuAnnounced || (local && !local->inMenu)) {
    if (now >= s.inMenuTimer) {
      MpPreGameSendOppInMenuMessageToServer();
      s.inMenuTimer = now + kResendSeconds;
      s.inMenuAnnounced = 1;
    }
    return false;
  }
  // Record 0 is checked here as well, since a client also needs the server's details before it may
  // start.
  for (i32 k = 0; k < MpPreGamePlayers(); ++k)
    if (!s.details.player[k].inMenu || !s.details.player[k].detailsOk) return false;
  return true;
}

// Starts the game once everyone has pressed Start, and returns true when it has done so. The
// minimum of two players matters because with a count of 0 the loop below would find nobody
// missing and start at once.
bool StartStep() {
  MpPreGameState& s = *g_state;
  if (MpPreGamePlayers() < 2) return false;
  for (i32 k = 0; k < MpPreGamePlayers(); ++k)
    if (s.details.player[k].startPressed != 1) return false;
  const bool savedGames = s.hooks.savedGamesReady();
  // Resuming takes both a ready state and usable saved games; without the latter a normal game
  // starts even in the ready state. A new saved game is prepared before startGame, so it exists
  // when play begins.
  if (savedGames && s.resumeState == MP_RESUME_READY) {
    s.hooks.resumeGame();
    return true;
  }
  if (savedGames) s.hooks.initNewSavedGame();
  s.hooks.startGame(s.isServer);
  return true;
}

}  // namespace

// Tries the start step outside the tick: it sends no exchange messages and moves no timers, so it
// starts only if all players are already present, complete and at Start.
bool MpPreGameStartBeforeGameMessage() {
  MpPreGameState& s = *g_state;
  if (!MpPreGameScreenShown() || s.versionMismatch ||
      (s.resumeState >= 2 && s.resumeState <= 6))
    return false;
  for (i32 k = 0; k < MpPreGamePlayers(); ++k)
    if (!s.details.player[k].inMenu || !s.details.player[k].detailsOk) return false;
  return StartStep();
}

bool MpPreGameTickExchange() {
  MpPreGameState& s = *g_state;
  // States 2 to 6 belong to a running resume exchange, which has to finish first; 0, 1 and 7 let
  // the tick go on.
  if (s.versionMismatch || (s.resumeState >= 2 && s.resumeState <= 6)) return false;
  bool ready;
  if (s.isServer) {
    ServerPresence();
    ready = ServerDetails();
  } else {
    ready = ClientPresence();
  }
  return ready && StartStep();
}

bool MpPreGamePressStart() {
  MpPreGameState& s = *g_state;
  const i32 local = MpPreGameGetLocalPlayerNum();
  if (local < 0) {
    DebugError("MpPreGameStartCB", "Client not ready");
    return false;
  }
  pl_vars& rec = s.details.player[local];
  if (!rec.inMenu || !rec.detailsOk) {
    DebugError("MpPreGameStartCB", "Opp not ready: %d [%d,%d]", local, rec.inMenu, rec.detailsOk);
    return false;
  }
  // Marked before anything is sent, because the server's image is built from these records and has
  // to carry its own press.
  rec.startPressed = 1;
  if (s.isServer) {
    MpPreGameSendGameDetailsToPlayer(-1);
  } else {
    s.startUnseen = 1;
    SendTo(0, MP_PG_START_PRESSED, nullptr, 0);
  }
  MpPreGameUpdateStatus();
  return true;
}

const char* MpPreGameGetStatusText(bool* startEnabled) {
  MpPreGameState& s = *g_state;
  bool enabled = false;
  const char* text = nullptr;
  const bool resume = s.resumeState == MP_RESUME_READY;
  // Values above 1 are only logged here; StartStep wants exactly 1 and would not start on them.
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    if (s.details.player[k].startPressed > 1)
      DebugError("MpPreGameUpdateStatusBar", "%d %d", k, s.details.player[k].startPressed);
  auto anyPlayer = [&](auto test) {
    for (i32 k = 0; k < MpPreGamePlayers(); ++k)
      if (test(s.details.player[k])) return true;
    return false;
  };
  const pl_vars* local = MpPreGameGetLocalPlayerVars();
  // The first condition that holds gives the text, so the order runs from what blocks the exchange
  // most to what blocks it least. The last two branches are reached only when all players are in
  // the menu, have their details and agree on the starter; just the one that asks for the local
  // press enables Start.
  if (s.versionMismatch)
    text = "Version incompatability with one of the opponents";
  else if (!s.isServer && s.localPlayer == -1)
    text = "Waiting for server...";
  else if (s.resumeState == 2 || s.resumeState == 4)
    text = "";
  else if (s.resumeState == 3)
    text = "Waiting for opponent...";
  else if (s.resumeState == 5)
    text = "Sending saved game...";
  else if (s.resumeState == 6)
    text = "Waiting for saved game...";
  else if (anyPlayer([](const pl_vars& p) { return !p.inMenu; }))
    text = "Waiting for opponents...";
  else if (anyPlayer([](const pl_vars& p) { return !p.detailsOk; }))
    text = "Waiting for opponents details...";
  else if (anyPlayer([&](const pl_vars& p) { return p.starter != s.details.starter; }))
    text = "Please agree on game settings";
  else if (local && !local->startPressed) {
    text = resume ? "Press the resume button to begin the game."
                  : "Press the start button to begin the game.";
    enabled = true;
  } else {
    text = resume ? "Waiting for others to press the resume button..."
                  : "Waiting for others to press the start button...";
  }
  if (startEnabled) *startEnabled = enabled;
  return text;
}

bool MpPreGameIsStartShown() { return g_state->startShown != 0; }
void MpPreGameSetStartShown(bool shown) { g_state->startShown = shown ? 1 : 0; }
void MpPreGameUpdatePlayersBox() { MpPreGameUpdatePanel(); }
void MpPreGameDrawPlayersBox() { g_state->hooks.draw(); }

void MpPreGameScreenStarting() { g_state->hooks.screenStarting(); }
void MpPreGameResumeResends() { g_state->hooks.resumeResends(); }
void MpPreGameAfterQuit() { g_state->hooks.afterQuit(1); }

void MpPreGameQuitNetworkGame() {
  g_state->hooks.forgetSavedGames();
  MpSystemMainShutdown();
  MpMainClearChatName();
}

void MpPreGameConnectionLostCB() {
  // The network is left and the chat name cleared before the game hears of the loss, so nothing
  // done here can undo what its hook sets up.
  g_state->hooks.leaveNetworkGame();
  MpMainClearChatName();
  g_state->hooks.connectionLost();
}

bool MpPreGameDataCorruptionCB(int opp) {
  // The game decides: on false, which is also the default hook's answer, the network game goes on
  // untouched.
  if (!g_state->hooks.dataCorruption(opp)) return false;
  g_state->hooks.leaveNetworkGame();
  MpMainClearChatName();
  return true;
}
