/*
 * Wraps outgoing messages in a two-byte envelope and hands received ones to a handler chosen by
 * id. Both kinds of sending share Send, which builds one envelope and gives it to the transport
 * for each addressee. Broken envelopes and messages a handler refuses are raised as local data
 * corruption, except for unhandled lobby ids.
 */
#include "Multiplayer/Transport/MpMessages.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
MpMessagesState g_ownState;
MpMessagesState* g_state = &g_ownState;

bool SendOne(u8* envelope, int opp, i32 id, u32 size, bool latest) {
  // Written anew for each addressee, so one buffer serves a whole broadcast.
  envelope[0] = static_cast<u8>(opp);
  if (latest ? MpSystemMainSendLatest(opp, envelope, size, 0)
             : MpSystemMainSendMessage(opp, envelope, size, 0))
    return true;
  DebugError("MpMessagesSendMessage", "Message %d not send to opp %d", id, opp);
  return false;
}

void Problem() {
  DebugError("MpMessagesIncomingMessage", "Problem in message");
  MpMainLocalDataCorruption();
}
}  // namespace

void MpMessagesUseState(MpMessagesState* state) { g_state = state ? state : &g_ownState; }

void MpMessagesSetHooks(const MpMessagesHooks* hooks) {
  g_state->hooks = hooks ? *hooks : MpMessagesHooks{};
}
const MpMessagesHooks& MpMessagesGetHooks() { return g_state->hooks; }

namespace {
bool Send(int opp, i32 id, const u8* payload, u32 len, bool latest) {
  const char* where = "MpMessagesSendMessage";
  // Tested before the header size is added, so the sum below cannot wrap.
  if (len > MPSM_MAX_PACKET_SIZE - MP_MSG_HEADER_SIZE) {
    DebugError(where, "Message %d too long (%lu bytes)", id, static_cast<unsigned long>(len));
    return false;
  }
  const u32 size = len + MP_MSG_HEADER_SIZE;
  // Zeroed, so that a length without a payload never sends stale memory.
  u8* envelope = static_cast<u8*>(calloc(size, 1));
  if (!envelope) {
    DebugError(where, "No memory");
    return false;
  }
  // The receiver reads the id as a signed byte, so 200 would arrive as -56.
  if (id < 1 || id > 127) DebugError(where, "Invalid id: %d.  Sending anyway...", id);
  envelope[1] = static_cast<u8>(id);
  if (payload && len > 0) memcpy(envelope + MP_MSG_HEADER_SIZE, payload, len);
  bool ok = true;
  if (opp >= 0) {
    ok = SendOne(envelope, opp, id, size, latest);
  } else {
    // A failed copy does not keep the others from going out, but makes the result false. With no
    // opponents nothing is sent and the result is true.
    for (int k = 0; k < MpMainGetOpponents(); ++k)
      if (!SendOne(envelope, k, id, size, latest)) ok = false;
  }
  free(envelope);
  return ok;
}
}  // namespace

bool MpMessagesSendMessage(int opp, i32 id, const u8* payload, u32 len) {
  return Send(opp, id, payload, len, false);
}

bool MpMessagesSendLatestMessage(int opp, i32 id, const u8* payload, u32 len) {
  return Send(opp, id, payload, len, true);
}

void MpMessagesIncomingMessage(int opp, const u8* data, u32 len) {
  const char* where = "MpMessagesIncomingMessage";
  if (!data) return;
  // The count is 0 once the link is closed, so late messages are dropped here without raising
  // corruption.
  if (opp < 0 || opp >= MpMainGetOpponents()) {
    DebugError(where, "Dropping message from unknown opp %d", opp);
    return;
  }
  if (len < MP_MSG_HEADER_SIZE) {  // not even an id
    Problem();
    return;
  }
  // An envelope of exactly 2 bytes gives a null payload of length 0. The check above keeps the
  // subtraction from wrapping.
  const u8* payload = len > MP_MSG_HEADER_SIZE ? data + MP_MSG_HEADER_SIZE : nullptr;
  const u32 payloadLen = len - MP_MSG_HEADER_SIZE;
  const i32 id = static_cast<i8>(data[1]);
  if (id == MP_MSG_DATA_CORRUPTION) {
    if (len == MP_MSG_HEADER_SIZE)
      MpMainIncomingDataCorruption(opp);
    else
      Problem();
    return;
  }
  if (id == MP_MSG_CHAT) {
    if (!g_state->hooks.chat(opp, id, payload, payloadLen)) Problem();
    return;
  }
  if (g_state->hooks.incoming(opp, id, payload, payloadLen)) return;
  // The handler is asked first, so only lobby messages it declined are ignored; another declined
  // id, such as 97, counts as corruption.
  if (id >= MP_MSG_LOBBY_FIRST && id <= MP_MSG_LOBBY_LAST) {
    DebugInfo("MpMessagesIncomingMessage - Ignoring MpSystemMessage %d", id);
    return;
  }
  DebugError(where, "Unexpected message %d", id);
  Problem();
}

void MpMessagesIncomingMessageCB(int opp, const u8* data, u32 len) {
  if (data) MpMessagesIncomingMessage(opp, data, len);
}
