/*
 * Turns lobby messages into wire bytes and back. MpLobbyMessageWrite and MpLobbyMessageRead look
 * up the exact length for the id, handle the id byte themselves and let Body choose the walk for
 * the rest. Each walk runs with Put to write or Take to read, so both directions share one field
 * order. The lengths in MpLobbyMessageSize are kept separately and have to agree with the walks,
 * or both directions fail. The hook table is the only state held between calls.
 */
#include "Multiplayer/Lobby/MpLobbyMessages.h"

#include <cmath>
#include <cstring>

#include "Multiplayer/Transport/MpWireText.h"

namespace {
MpLobbyHooks g_hooks{};

// Each layout is written once, as a walk over its fields in wire order; the same walk writes a
// message (Put) and reads one (Take).
struct Put {
  // Lets a walk shared by both directions differ where reading needs it, as the one for
  // LOGIN_REJECTED does.
  static constexpr bool kReading = false;
  EngByteWriter w;
  void Pad() { w.U8(0); }
  void U8(u8& v) { w.U8(v); }
  void Char(char& v) { w.U8(static_cast<u8>(v)); }
  void U16(u16& v) { w.U16BE(v); }
  void Text(char* text, u32 width) { MpWirePutText(w, text, width); }
  void Chars(char* text, u32 width) { MpWirePutChars(w, text, width); }
  void Skip(u32 n) { MpWirePutZeros(w, n); }
};

struct Take {
  static constexpr bool kReading = true;
  EngByteReader r;
  bool textsTerminated = true;
  void Pad() { r.U8(); }
  void U8(u8& v) { v = r.U8(); }
  void Char(char& v) { v = static_cast<char>(r.U8()); }
  void U16(u16& v) { v = r.U16BE(); }
  // One text without its NUL marks the whole message as bad, but the walk goes on, and
  // MpLobbyMessageRead judges at the end.
  void Text(char* text, u32 width) { textsTerminated &= MpWireTakeText(r, text, width); }
  void Chars(char* text, u32 width) { MpWireTakeChars(r, text, width); }
  void Skip(u32 n) { MpWireSkip(r, n); }
};

template <class IO>
void Fields(IO& io, MpLobbyIds& v) {
  io.U16(v.tableId);
  io.U16(v.userId);
}

template <class IO>
void Fields(IO& io, MpLobbyAddress& v) {
  io.Text(v.ip, sizeof v.ip);
  io.U16(v.port);
}

template <class IO>
void Fields(IO& io, MpLobbyAddresses& v) {
  Fields(io, v.net);
  Fields(io, v.local);
  Fields(io, v.stun);
}

// No pad is needed: the id, 32 bytes of name and the platform byte put version at the even offset
// 34.
template <class IO>
void Fields(IO& io, MpLobbyLogin& v) {
  io.Text(v.gameName, sizeof v.gameName);
  io.Char(v.platform);
  io.U16(v.version);
  io.U16(v.userId);
  io.Text(v.name, sizeof v.name);
  io.Text(v.country, sizeof v.country);
  Fields(io, v.local);
  Fields(io, v.stun);
}

// The width passed is that of the wire field, 137, not the size of text, which is one byte larger
// and would break the total of 142. When the text is skipped on reading, the reader still has to
// move past it to reach the message's end, and text stays empty from the earlier memset.
template <class IO>
void Fields(IO& io, MpLobbyLoginRejected& v) {
  io.Pad();
  io.U16(v.userId);
  io.U8(v.reason);
  // Only the server's own text (reason 3) is read; with another reason the field means nothing.
  if (IO::kReading && v.reason != MP_LOBBY_REJECT_SERVER_TEXT)
    io.Skip(MP_LOBBY_REJECT_TEXT_SIZE);
  else
    io.Chars(v.text, MP_LOBBY_REJECT_TEXT_SIZE);
}

// countryPos is not on the wire; MpLobbyMessageRead fills it in afterwards.
template <class IO>
void Fields(IO& io, MpLobbyPlayer& v) {
  io.Pad();
  Fields(io, v.ids);
  io.Text(v.name, sizeof v.name);
  io.Text(v.country, sizeof v.country);
  io.Char(v.platform);
  io.Pad();
}

template <class IO>
void Fields(IO& io, MpLobbyGotRequestConnect& v) {
  io.Pad();
  Fields(io, v.requester);
  io.U16(v.unread);
  io.U16(v.opponentUserId);
  io.U8(v.result);
  io.Pad();
}

// As long as PEER_JOIN, 208 bytes, but in another order: the addressee's ids are at offset 204
// here and at 6 there, so only the id tells the two apart.
template <class IO>
void Fields(IO& io, MpLobbyConnectionRequested& v) {
  io.Pad();
  Fields(io, v.requester);
  Fields(io, v.requesterAddresses);
  Fields(io, v.addressee);
}

template <class IO>
void Fields(IO& io, MpLobbyConnectionResponse& v) {
  io.Pad();
  Fields(io, v.addressee);
  Fields(io, v.sender);
  Fields(io, v.addresses);
  io.U8(v.status);
  io.Pad();
}

template <class IO>
void Fields(IO& io, MpLobbyPeerJoin& v) {
  io.Pad();
  Fields(io, v.opponent);
  Fields(io, v.addressee);
  Fields(io, v.opponentAddresses);
}

// The message after its id; false for an id the client neither sends nor expects.
template <class IO>
bool Body(IO& io, MpLobbyMessage& m) {
  // Ids that share a case share a layout and a union member. An id added here needs its length in
  // MpLobbyMessageSize too, since a length of 0 turns the message away before this switch is
  // reached.
  switch (m.id) {
    case MP_LOBBY_INIT_REQUEST:
    case MP_LOBBY_INIT_RESPONSE:
      io.Pad();
      io.U16(m.init.userId);
      return true;
    case MP_LOBBY_LOGIN:
      Fields(io, m.login);
      return true;
    case MP_LOBBY_LOGIN_ACCEPTED:
    case MP_LOBBY_LOGOUT:
    case MP_LOBBY_PLAYER_LEFT:
    case MP_LOBBY_KEEP_ALIVE:
      io.Pad();
      Fields(io, m.ids);
      return true;
    case MP_LOBBY_LOGIN_REJECTED:
      Fields(io, m.rejected);
      return true;
    case MP_LOBBY_LIST:
      io.Text(m.list.gameName, sizeof m.list.gameName);
      return true;
    case MP_LOBBY_LIST_RESPONSE:
    case MP_LOBBY_PLAYER_JOINED:
      Fields(io, m.player);
      return true;
    case MP_LOBBY_LIST_END:
      return true;
    case MP_LOBBY_REQUEST_CONNECT:
    case MP_LOBBY_JOIN:
    case MP_LOBBY_JOIN_DONE:
    case MP_LOBBY_JOIN_COMPLETE:
      io.Pad();
      Fields(io, m.pair.from);
      Fields(io, m.pair.to);
      return true;
    case MP_LOBBY_GOT_REQUEST_CONNECT:
      Fields(io, m.gotRequest);
      return true;
    case MP_LOBBY_CONNECTION_REQUESTED:
      Fields(io, m.requested);
      return true;
    case MP_LOBBY_CONNECTION_RESPONSE:
      Fields(io, m.response);
      return true;
    case MP_LOBBY_PEER_JOIN:
      Fields(io, m.peerJoin);
      return true;
    default:
      return false;
  }
}
}  // namespace

// A table given here needs its function set, because MpLobbyMessageRead calls it without a test.
void MpLobbySetHooks(const MpLobbyHooks* hooks) { g_hooks = hooks ? *hooks : MpLobbyHooks{}; }

// Each length counts the id byte and the pads. CONNECTION_RESPONSE, for example, is 1 + 1 for id
// and pad, 4 + 4 for the two id pairs, 3 x 66 for the addresses and 1 + 1 for status and pad: 210.
u32 MpLobbyMessageSize(u8 id) {
  switch (id) {
    case MP_LOBBY_INIT_REQUEST:
    case MP_LOBBY_INIT_RESPONSE:
      return 4;
    case MP_LOBBY_LOGIN_ACCEPTED:
    case MP_LOBBY_LOGOUT:
    case MP_LOBBY_PLAYER_LEFT:
    case MP_LOBBY_KEEP_ALIVE:
      return 6;
    case MP_LOBBY_LOGIN_REJECTED:
      return 142;
    case MP_LOBBY_PLAYER_JOINED:
    case MP_LOBBY_LIST_RESPONSE:
      return 136;
    case MP_LOBBY_REQUEST_CONNECT:
    case MP_LOBBY_JOIN:
    case MP_LOBBY_JOIN_DONE:
    case MP_LOBBY_JOIN_COMPLETE:
      return 10;
    case MP_LOBBY_GOT_REQUEST_CONNECT:
      return 12;
    case MP_LOBBY_CONNECTION_REQUESTED:
    case MP_LOBBY_PEER_JOIN:
      return 208;
    case MP_LOBBY_CONNECTION_RESPONSE:
      return 210;
    case MP_LOBBY_LIST_END:
      return 1;
    case MP_LOBBY_LOGIN:
      return 298;
    case MP_LOBBY_LIST:
      return 33;
    default:
      return 0;
  }
}

u32 MpLobbyMessageWrite(const MpLobbyMessage* message, u8* out, u32 size) {
  if (!message || !out) return 0;
  u32 expected = MpLobbyMessageSize(message->id);
  if (expected == 0 || size < expected) return 0;
  memset(out, 0, expected);
  // The walks take their fields by non-const reference because Take stores through them, so the
  // const message is copied first.
  MpLobbyMessage copy = *message;
  Put io{EngByteWriter(out, expected)};
  io.w.U8(copy.id);
  Body(io, copy);
  // Catches a walk that does not add up to the listed length. In that case out has already been
  // written to, although the result is 0.
  return io.w.ok() && io.w.at() == expected ? expected : 0;
}

bool MpLobbyMessageRead(const u8* data, u32 length, MpLobbyMessage* message) {
  if (!data || !message || length == 0) return false;
  u32 expected = MpLobbyMessageSize(data[0]);
  if (expected == 0 || length != expected) return false;
  // Fields the walk does not fill are zero afterwards. Since this comes before the content is
  // checked, a false answer can leave message partly filled, and it should not be used then.
  memset(message, 0, sizeof *message);
  Take io{EngByteReader(data, length)};
  message->id = io.r.U8();
  // The result can be ignored: every id with a length above 0 has a case in Body.
  Body(io, *message);
  if (!io.r.ok() || !io.textsTerminated || io.r.at() != length) return false;
  // The lookup comes last, when the country text is known to end with a NUL.
  if (message->id == MP_LOBBY_PLAYER_JOINED || message->id == MP_LOBBY_LIST_RESPONSE)
    message->player.countryPos = g_hooks.countryPosFromName(message->player.country);
  return true;
}

u16 MpLobbyVersionWord(f32 version) {
  // Truncation shows where the float lies just below its decimal: 1.3f is held as about 1.29999995
  // and gives 1299.
  f64 word = std::trunc(static_cast<f64>(version) * 1000.0);
  // Written as a negation so that NaN gives 0 as well as zero and negative values. The upper limit
  // is tested before the cast, because converting a value beyond the u16 range is undefined.
  if (!(word > 0.0)) return 0;
  return word >= 65535.0 ? 65535 : static_cast<u16>(word);
}
