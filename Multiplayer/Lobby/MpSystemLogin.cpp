/*
 * Logs the player in at the lobby server and out again, keeping the ENet host, the server's peer
 * and the session in g_mps. The log-in runs in a fixed order: arguments, ENet, STUN lookup, host,
 * connection, INIT, LOGIN. Each exchange with the server blocks in an Await function, whose
 * StepResult decides whether the next step starts. A failed step goes through Fail, which cleans
 * up and returns 0, the value that means no table id.
 */
#include <enet/time.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngInternet.h"
#include "Engine/Core/EngWaits.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatSockets.h"

namespace {
const char* const kWhere = "MpSystemLoginAtQuorvaneServer";
constexpr const char* kTagMain = "MPS MAIN";
constexpr const char* kTagServer = "MPS QV SERVER";
constexpr size_t kHostPeers = 64;
constexpr size_t kChannelLimit = 33;
// Compared with the number of connections started since the server last answered a LOGIN.
constexpr int kAttemptsBeforeWebAddress = 3;
// A blocking step ends at its first wait without event; events from the server that answer
// nothing restart the wait, so the step gets this many waits at most.
constexpr u32 kWaitsPerStep = 2;

// With the default of 6000 ms and kWaitsPerStep of 2, one step blocks for about 12 seconds at
// most.
u32 StepWaitMs() { return MpSystemSettingMs("LOBBY_STEP_WAIT_MS", 6000); }

bool CheckArguments(const char* game, const char* serverAddress, u16 userId, const char* name,
                    const char* country, u16 port) {
  // The length must stay below the limit, so that the text and its closing zero both fit.
  auto within = [](const char* text, size_t limit) {
    return text && text[0] && strlen(text) < limit;
  };
  // The server address may be empty, which selects the fallback setting later, but not null,
  // because the web lookup can write to it. Ports below 1024 and user id 0 are refused.
  return within(game, MP_LOBBY_GAME_NAME_SIZE) && within(name, MP_LOBBY_TEXT_SIZE) &&
         within(country, MP_LOBBY_TEXT_SIZE) && serverAddress && userId != 0 && port >= 1024;
}

// On the injected local address when one is set (so that what the host sends leaves from the
// address the lobby gives other players), else on every address.
bool CreateHost(u16 port) {
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  char local[MPSYSTEM_ADDRESS_SIZE] = "";
  ENetAddress injected;
  // A setting that does not parse as IPv4 is ignored, and the host listens on every address.
  if (plat::SettingGet("LOCAL_ADDRESS", local, sizeof local) && local[0] &&
      MpSystemMainParseIpv4(local, &injected))
    address.host = injected.host;
  address.port = port;
  g_mps.host = enet_host_create(&address, kHostPeers, kChannelLimit, 0, 0);
  if (g_mps.host) return true;
  DebugError(kWhere, "enet_host_create() failed - retrying ...");
  // Creation is tried a second time after a short pause, and only then does the log-in fail.
  EngMiscWait(1.0);
  g_mps.host = enet_host_create(&address, kHostPeers, kChannelLimit, 0, 0);
  if (g_mps.host) return true;
  DebugError(kWhere, "enet_host_create() failed.");
  return false;
}

bool StartConnection() {
  // Counted before anything can fail, so an address that cannot be resolved counts as an attempt
  // too.
  ++g_mps.connectAttempts;
  DebugInfo("MPSYSTEM %.1f > Connecting to the QVServer", MpSystemNow());
  ENetAddress address;
  address.port = MpSystemLobbyPort();
  // Only the host part is written, so the port set above stays. The function also resolves names,
  // which can block.
  if (enet_address_set_host(&address, g_mps.serverAddress) != 0) return false;
  g_mps.connectPeer = enet_host_connect(g_mps.host, &address, 1, 0);
  if (!g_mps.connectPeer) return false;
  g_mps.connectPeer->data = const_cast<char*>(kTagMain);
  return true;
}

// For a take function, kNoAnswer means that the message was not the one awaited and the wait goes
// on; as the result of a whole step it means that the time ran out.
enum StepResult { kAnswered, kRefused, kDisconnected, kNoAnswer, kEnding };

// The CONNECT of the connection started: its peer becomes the server's.
StepResult AwaitConnect() {
  u32 wait = StepWaitMs();
  u32 deadline = MpSystemStepDeadline(wait, kWaitsPerStep);
  const f64 since = MpSystemNow();
  ENetEvent event;
  int got;
  // Events restart the single wait but not the deadline, so a stream of other events cannot hold
  // the step for ever.
  while ((got = MpSystemWaitEvent(&event, wait, deadline, since)) > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      g_mps.serverPeer = event.peer;
      g_mps.serverPeer->data = const_cast<char*>(kTagServer);
      return kAnswered;
    }
    // ENet hands over ownership of a received packet, so it is destroyed even though its content
    // is not used here.
    if (event.type == ENET_EVENT_TYPE_RECEIVE)
      enet_packet_destroy(event.packet);
    else
      DebugError(kWhere, "Got unexpected event type (C): %d", static_cast<int>(event.type));
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      // The stored pointers to this peer have to go before the step ends, because ENet reuses the
      // slot.
      MpSystemForgetPeer(event.peer);
      return kDisconnected;
    }
  }
  return got == MPSYSTEM_WAIT_ENDING ? kEnding : kNoAnswer;
}

// Asked of the web script once the server has not answered three connections: its address for
// the next log-in, a dotted IPv4 address that fits the 16-byte field.
void AskWebForServerAddress(char* serverAddress, char* errorText) {
  char base[256] = "", url[512];
  plat::SettingGet("WEB_SCRIPTS_SERVER", base, sizeof base);
  snprintf(url, sizeof url, "%s/cgi-bin/mpsystem/V2/GetServerIP.cgi", base);
  // One byte more than the 1024 that are read, for the closing zero.
  static char answer[1025];
  u32 length = 0;
  // The web library's own text is only logged: the player sees why the log-in failed.
  char webError[ENG_INTERNET_ERROR_TEXT_SIZE] = "";
  if (!EngInternetConnectAndReadURL(url, answer, 1024, &length, webError, nullptr, 5)) {
    DebugError(kWhere, "Could not connect to get IP script");
    MpSystemSetError(errorText, "Could not get server's address");
    return;
  }
  // Bounds the index, so the zero lands at 1024 at the latest, the last byte of the buffer.
  answer[length < 1024 ? length : 1024] = 0;
  size_t n = strlen(answer);
  // The shortest dotted address has 7 characters and the longest 15, which a line feed makes 16.
  if (n < 7 || n > 16) {
    MpSystemSetError(errorText, "Unexpected error trying to get server's address.");
    DebugError(kWhere, "Unexpected error returned from get IP script: [%lu] [%s]",
               static_cast<unsigned long>(n), answer);
    return;
  }
  // Taken off before the digit test, which a line feed would fail.
  if (answer[n - 1] == '\n') answer[--n] = 0;
  u32 ip = 0;
  bool digits = strspn(answer, "0123456789.") == n;
  // The length is tested again because 16 characters without a line feed pass the first check but
  // leave no room for the closing zero.
  if (!digits || n >= MPSYSTEM_SERVER_ADDRESS_SIZE || !plat::ParseDottedV4(answer, &ip)) {
    MpSystemSetError(errorText, "Invalid server address recieved.");
    DebugError(kWhere, "Invalid server address returned: [%lu] [%s]", static_cast<unsigned long>(n),
               answer);
    return;
  }
  // Copies the closing zero as well, so the caller's buffer must hold MPSYSTEM_SERVER_ADDRESS_SIZE
  // bytes. It is written only after every check, so a failed lookup leaves the old address.
  memcpy(serverAddress, answer, n + 1);
}
}  // namespace

namespace {
// Waits for the server's answer of one log-in step ("IR", "LI"); take() looks at each message
// from the server and says whether it was the answer (the packet is destroyed here).
template <class Take>
StepResult AwaitAnswer(const char* step, Take take) {
  u32 wait = StepWaitMs();
  u32 deadline = MpSystemStepDeadline(wait, kWaitsPerStep);
  const f64 since = MpSystemNow();
  ENetEvent event;
  int got;
  while ((got = MpSystemWaitEvent(&event, wait, deadline, since)) > 0) {
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      MpSystemForgetPeer(event.peer);
      return kDisconnected;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) {
      DebugError(kWhere, "Got unexpected event type (IR): %d", static_cast<int>(event.type));
      continue;
    }
    // Keep-alives can arrive between request and answer. They are consumed here and never reach
    // take().
    if (MpSystemTakeKeepAlive(event.packet, 0)) continue;
    MpLobbyMessage m;
    const ENetPacket* p = event.packet;
    bool read = MpLobbyMessageRead(p->data, static_cast<u32>(p->dataLength), &m);
    StepResult result = read ? take(m) : kNoAnswer;
    // Only unreadable messages are logged here; take() logs readable ones that do not fit, so none
    // is reported twice.
    if (result == kNoAnswer && !read)
      DebugError(kWhere, "Got unexpected messeage (%s): %d [%lu]", step,
                 p->dataLength ? p->data[0] : 0, static_cast<unsigned long>(p->dataLength));
    // Destroyed before the result is examined, so the packet is released on both paths. The
    // message m is a separate object.
    enet_packet_destroy(event.packet);
    if (result != kNoAnswer) return result;
  }
  return got == MPSYSTEM_WAIT_ENDING ? kEnding : kNoAnswer;
}

// Fails the log-in: the error text, the clean-up, no table id.
u16 Fail(char* errorText, const char* text) {
  // A null text keeps the message already set, such as the reason for a refusal.
  if (text) MpSystemSetError(errorText, text);
  MpSystemCleanUp();
  return 0;
}

void BuildLogin(const char* game, f32 version, u16 userId, const char* name, const char* country,
                u16 port, MpLobbyMessage* m) {
  // The caller reuses the message that carried the INIT request, so its old content is cleared.
  // The STUN fields also stay zero when no STUN address is known.
  memset(m, 0, sizeof *m);
  m->id = MP_LOBBY_LOGIN;
  MpLobbyLogin& l = m->login;
  snprintf(l.gameName, sizeof l.gameName, "%s", game);
  l.platform = MP_LOBBY_PLATFORM;
  l.version = MpLobbyVersionWord(version);
  l.userId = userId;
  snprintf(l.name, sizeof l.name, "%s", name);
  snprintf(l.country, sizeof l.country, "%s", country);
  MpSystemGetLocalIpAddress(l.local.ip);
  // The port the host was created on, where other players have to connect on the local network.
  l.local.port = port;
  if (g_mps.haveStunAddress) {
    snprintf(l.stun.ip, sizeof l.stun.ip, "%s", g_mps.stunAddress);
    l.stun.port = g_mps.stunPort;
  }
}

StepResult TakeInitResponse(const MpLobbyMessage& m) {
  // The user id must match as well: a response meant for another id is logged and the step goes on
  // waiting.
  if (m.id == MP_LOBBY_INIT_RESPONSE && m.init.userId == g_mps.userId) return kAnswered;
  if (m.id == MP_LOBBY_INIT_RESPONSE)
    DebugError(kWhere, "Received unexpected INIT_RESPONSE to %u", m.init.userId);
  else
    DebugError(kWhere, "Got unexpected messeage (IR): %d [%lu]", m.id,
               static_cast<unsigned long>(MpLobbyMessageSize(m.id)));
  return kNoAnswer;
}

// The server's answer to LOGIN, or kNoAnswer for anything else.
StepResult TakeLoginAnswer(const MpLobbyMessage& m, u16* tableId, u8* tooOld, char* errorText) {
  if (m.id == MP_LOBBY_LOGIN_ACCEPTED && m.ids.userId == g_mps.userId) {
    // The server was reached, so the count that leads to the web lookup starts again. A refusal
    // resets it for the same reason.
    g_mps.connectAttempts = 0;
    *tableId = m.ids.tableId;
    return kAnswered;
  }
  if (m.id == MP_LOBBY_LOGIN_REJECTED && m.rejected.userId == g_mps.userId) {
    g_mps.connectAttempts = 0;
    switch (m.rejected.reason) {
      case MP_LOBBY_REJECT_UNKNOWN_GAME:
        MpSystemSetError(errorText, "Unknown game specified.");
        break;
      case MP_LOBBY_REJECT_OLD_VERSION:
        MpSystemSetError(errorText, "Your version of the game is too old.");
        *tooOld = 1;
        break;
      // For this reason alone the server supplies the text shown to the player; the others use
      // fixed texts.
      case MP_LOBBY_REJECT_SERVER_TEXT:
        MpSystemSetError(errorText, m.rejected.text);
        break;
      default:
        MpSystemSetError(errorText, "The server refused your login request.");
    }
    // The error text is set by now, so the caller must not replace it.
    return kRefused;
  }
  if (m.id == MP_LOBBY_LOGIN_ACCEPTED)
    DebugError(kWhere, "Received unexpected LOGIN_ACCEPTED to %d", m.ids.userId);
  else if (m.id == MP_LOBBY_LOGIN_REJECTED)
    DebugError(kWhere, "Received unexpected LOGIN_REJECTED to %u", m.rejected.userId);
  else
    DebugError(kWhere, "Got unexpected messeage (LI): %d [%lu]", m.id,
               static_cast<unsigned long>(MpLobbyMessageSize(m.id)));
  return kNoAnswer;
}

// Steps 10 to 15 of the log-in, on the server's connection: INIT, LOGIN and its answer.
u16 LogInOnConnection(const char* game, f32 version, const char* name, const char* country,
                      u16 port, u8* tooOld, char* errorText) {
  MpLobbyMessage m{};
  m.id = MP_LOBBY_INIT_REQUEST;
  m.init.userId = g_mps.userId;
  if (!MpSystemSendLobbyMessage(m))
    return Fail(errorText, "Problem communicating with the Quorvane Server (IR).");
  // LOGIN is sent only after the server has confirmed the INIT for this user id.
  StepResult init = AwaitAnswer("IR", TakeInitResponse);
  if (init == kEnding) return Fail(errorText, MPSYSTEM_CLOSING_TEXT);
  if (init == kDisconnected)
    return Fail(errorText, "Disconnected from the Quorvane Server during communication (IR).");
  if (init != kAnswered) return Fail(errorText, "No reponse received from the server.");

  BuildLogin(game, version, g_mps.userId, name, country, port, &m);
  const MpLobbyLogin& l = m.login;
  DebugInfo(
      "MPSYSTEM %.1f > Sending LOGIN request message to QVServer (name: %s:%u, local addr: "
      "%s:%u, stun: %s:%u)",
      MpSystemNow(), l.name, l.userId, l.local.ip, l.local.port, l.stun.ip, l.stun.port);
  // The message is built in g_mps.login, so its bytes remain available after the log-in. The size
  // must match exactly.
  if (MpLobbyMessageWrite(&m, g_mps.login, sizeof g_mps.login) != sizeof g_mps.login ||
      !MpSystemSendMessageToServer(g_mps.login, sizeof g_mps.login)) {
    DebugError(kWhere, "Could not send LOGIN message");
    return Fail(errorText, "Problem communicating with the Quorvane Server (LI).");
  }
  u16 tableId = 0;
  // The lambda gives the answer handler access to the outputs, while AwaitAnswer stays the same
  // for both steps.
  StepResult answer = AwaitAnswer("LI", [&](const MpLobbyMessage& got) {
    return TakeLoginAnswer(got, &tableId, tooOld, errorText);
  });
  if (answer == kEnding) return Fail(errorText, MPSYSTEM_CLOSING_TEXT);
  if (answer == kDisconnected)
    return Fail(errorText, "Disconnected from the Quorvane Server during communication (LI).");
  // TakeLoginAnswer has already set the reason, so only the clean-up is left to do.
  if (answer == kRefused) return Fail(nullptr, nullptr);
  if (answer == kNoAnswer) {
    DebugInfo("MPSYSTEM %.1f > LOGIN time-out", MpSystemNow());
    return Fail(errorText, "No login reponse received from the server.");
  }
  g_mps.loggedIn = true;
  // The keep-alive time starts at the log-in, not at a value left from an earlier session.
  g_mps.lastKeepAlive = MpSystemNow();
  g_mps.tableId = tableId;
  // Zero is the return value for failure, so it cannot be passed on as a table id and the session
  // is closed instead.
  if (tableId == 0) {
    DebugError(kWhere, "Got a zero table id");
    return Fail(errorText, "Invalid result returned from the server");
  }
  return tableId;
}
}  // namespace

// Returns the table id, or 0 on failure. It blocks until the server answers or a step runs out of
// time. The callbacks are stored in g_mps and stay there until the log-out.
u16 MpSystemLoginAtQuorvaneServer(const char* game, f32 version, char* serverAddress, u16 userId,
                                  const char* name, const char* country, u16 port,
                                  MpSystemPlayersChangedFn playersChanged,
                                  MpSystemConnectionResponseFn connectionResponse,
                                  MpSystemLoggedOutFn loggedOut, u8* tooOld, char* errorText) {
  if (!CheckArguments(game, serverAddress, userId, name, country, port)) {
    DebugError(kWhere, "Invalid Parameters");
    return Fail(errorText, "Internal Error (BP)");
  }
  u8 ignored = 0;
  // A caller may pass null for the version flag; the local byte spares later code a test.
  if (!tooOld) tooOld = &ignored;
  *tooOld = 0;
  // Returns directly and not through Fail, whose clean-up would tear down the connection already
  // in use. The error text stays untouched.
  if (MpSystemMainIsInit() || g_mps.host || g_mps.connectPeer || g_mps.serverPeer) {
    DebugError(kWhere, "MpSystemMain already init'd");
    return 0;
  }
  g_mps.playersChanged = playersChanged;
  MpSystemClearRequests();
  g_mps.connectionResponse = connectionResponse;
  g_mps.loggedOut = loggedOut;
  g_mps.userId = userId;
  // A given address wins over the fallback setting, and without either the stored address is
  // empty.
  if (serverAddress[0])
    snprintf(g_mps.serverAddress, sizeof g_mps.serverAddress, "%s", serverAddress);
  else if (!plat::SettingGet("LOBBY_FALLBACK_ADDRESS", g_mps.serverAddress,
                             sizeof g_mps.serverAddress))
    g_mps.serverAddress[0] = 0;
  if (enet_initialize() != 0) {
    DebugError(kWhere, "enet_initialize() failed");
    return Fail(errorText, nullptr);
  }
  g_mps.enetStarted = true;
  // The lookup runs before the host is created, and its result goes into LOGIN. A failed lookup
  // does not stop the log-in, and the number of tries is limited over all log-ins, so a missing
  // STUN server does not delay each of them.
  if (!g_mps.haveStunAddress && g_mps.stunTries < MPSYSTEM_MAX_STUN_TRIES) {
    MpSystemGetStunAddress(port);
    ++g_mps.stunTries;
  }
  if (!CreateHost(port)) return Fail(errorText, "Could not create local server");
  if (!StartConnection()) {
    DebugError(kWhere, "enet_host_connect() failed.");
    return Fail(errorText, "Could not start connection to the Quorvane Server.");
  }
  const StepResult connected = AwaitConnect();
  if (connected == kEnding) return Fail(errorText, MPSYSTEM_CLOSING_TEXT);
  if (connected != kAnswered) {
    // Read before the clean-up in Fail. The test is for equality, so the third unanswered
    // connection asks the web script and a fourth does not, until a LOGIN answer resets the count.
    bool askWeb = g_mps.connectAttempts == kAttemptsBeforeWebAddress;
    Fail(errorText, "Could not connect to the Quorvane Server.");
    // The address found serves the next log-in, not this one, which still returns 0. If the lookup
    // fails, its error text replaces the one just set.
    if (askWeb) AskWebForServerAddress(serverAddress, errorText);
    return 0;
  }
  return LogInOnConnection(game, version, name, country, port, tooOld, errorText);
}

// Ends the session locally before it tries to tell the server, so the callbacks and the logged-in
// flag are gone even when the result is false.
bool MpSystemLogoutAtQuorvaneServer(u16 tableId, u16 userId, bool cancelRequests,
                                    bool disconnectPeers) {
  // Must come before the requests are cleared, while there is still something to cancel.
  if (cancelRequests) MpSystemCancelConnectionRequests();
  MpSystemClearRequests();
  g_mps.loggedIn = false;
  g_mps.playersChanged = nullptr;
  g_mps.connectionResponse = nullptr;
  g_mps.loggedOut = nullptr;
  g_mps.tableId = MPSYSTEM_NO_TABLE_ID;
  const char* where = "MpSystemLogoutAtQuorvaneServer";
  // Without valid ids or a host no LOGOUT can be sent. Both peer pointers are then forgotten, and
  // disconnected first only if the caller asked for it.
  if (tableId == 0 || userId == 0 || !g_mps.host) {
    DebugError(where, tableId == 0 || userId == 0 ? "Invalid Parameters" : "Server not created");
    if (disconnectPeers) {
      MpSystemSafeDisconnectPeerNow(g_mps.connectPeer);
      MpSystemSafeDisconnectPeerNow(g_mps.serverPeer);
    }
    g_mps.connectPeer = nullptr;
    g_mps.serverPeer = nullptr;
    return false;
  }
  MpLobbyMessage m{};
  m.id = MP_LOBBY_LOGOUT;
  m.ids = {tableId, userId};
  // On this path the server's peer stays connected, because the message still has to travel;
  // removing the peer is left to later code.
  if (!MpSystemSendLobbyMessage(m)) {
    DebugError(where, "Could not send LOGOUT message (S)");
    return false;
  }
  return true;
}

// Both flags are false: the requests are not cancelled with the server, and the peers are left for
// the hand-over to disconnect.
bool MpSystemLogoutAfterJoin() {
  u16 tableId = g_mps.tableId;
  return MpSystemLogoutAtQuorvaneServer(tableId, g_mps.userId, false, false);
}
