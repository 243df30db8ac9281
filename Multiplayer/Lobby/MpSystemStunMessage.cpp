// The STUN message's wire form (RFC 3489, big-endian) and back. The decoder is bounded by the
// datagram everywhere: every attribute is read from its own stretch of the message, and its
// diagnostics go to the standard error stream, not to the program's log.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Multiplayer/Transport/MpWireText.h"

namespace {
// Two bytes of type, two of length and the 16-byte transaction id; the length field counts only
// what follows these 20 bytes.
constexpr u32 kHeaderSize = 20;
constexpr u8 kFamilyIpv4 = 1;
constexpr u8 kFamilyIpv6 = 2;
// The 4 fixed bytes plus at most 257 of reason, so the NUL lands at index 257, the last of the 258
// bytes of reason.
constexpr u16 kMaxErrorValue = 261;
// At 4 bytes per type this admits 4 types, within the 8 entries of attrType.
constexpr u16 kMaxUnknownValue = 16;

// The attribute makes the compiler check the arguments against the format. In this position GCC
// takes it on a declaration but not on a definition, so the two stay separate.
void Problem(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Problem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
u32 Padded(u32 n) { return (n + 3) & ~3u; }

// ---- decoding, one attribute's value at a time

bool DecodeAddress(EngByteReader& r, u16 length, MpSystemStunAtrAddress* out, const char* problem) {
  // A wrong length and a wrong family both fall through to the caller's own message at the end, so
  // a failure prints two lines: the cause, then the attribute. Port and address then keep what
  // they held before the call.
  if (length != 8) {
    Problem("hdrLen wrong for Address");
  } else {
    out->pad = r.U8();
    out->family = r.U8();
    if (out->family == kFamilyIpv4) {
      out->ipv4.port = r.U16BE();
      out->ipv4.addr = r.U32BE();
      return r.ok();
    }
    if (out->family == kFamilyIpv6)
      Problem("ipv6 not supported");
    else
      Problem("bad address family: %d", out->family);
  }
  Problem("%s", problem);
  return false;
}

// Strings travel padded to 4 bytes and the padding can't be told from the text, so sizeValue
// counts it too: a 5-character name sent in 8 bytes gives 8. With both length checks the longest
// accepted value is 252 bytes, and an empty one is valid.
bool DecodeString(EngByteReader& r, u16 length, MpSystemStunAtrString* out) {
  if (length >= MP_STUN_MAX_STRING) {
    Problem("String is too large");
    return false;
  }
  if (length % 4 != 0) {
    Problem("Bad length string %u", length);
    return false;
  }
  r.Bytes(out->value, length);
  out->value[length] = 0;
  // The NUL above has its place because length is below MP_STUN_MAX_STRING.
  out->sizeValue = length;
  return r.ok();
}

bool DecodeError(EngByteReader& r, u16 length, MpSystemStunAtrError* out) {
  if (length > kMaxErrorValue) {
    Problem("head on Error too large");
    return false;
  }
  // Without this check the subtraction below would wrap: a length of 3 would turn into a reason of
  // 65535 bytes.
  if (length < 4) {
    Problem("problem parsing ErrorCode");
    return false;
  }
  MpWireSkip(r, 2);
  // Only the low three bits carry the class. Code 420 arrives as class 4 and number 20.
  out->errorClass = r.U8() & 0x7;
  out->number = r.U8();
  u16 n = static_cast<u16>(length - 4);
  r.Bytes(out->reason, n);
  out->reason[n] = 0;
  out->sizeReason = n;
  return r.ok();
}

// A value of 8 bytes gives 2 types, taken from its first 4 bytes. The rest may stay unread, since
// the caller moves past the value by its declared length and not by what was read here.
bool DecodeUnknown(EngByteReader& r, u16 length, MpSystemStunAtrUnknown* out) {
  if (length > kMaxUnknownValue || length % 4 != 0) {
    Problem("problem parsing UnknownAttribute");
    return false;
  }
  // One 16-bit type is counted per 4 bytes of the value; the types lie first, the rest pads.
  out->numAttributes = static_cast<u16>(length / 4);
  for (u16 i = 0; i < out->numAttributes; ++i) out->attrType[i] = r.U16BE();
  return r.ok();
}

// The has-flag of an attribute is set to the result of its decoder, so a field counts as present
// only once it was read whole. A false return ends the decoding of the whole message. When an
// attribute is repeated, the later one overwrites the earlier.
bool DecodeAttribute(u16 type, EngByteReader& r, u16 length, MpSystemStunMessage* m, bool verbose) {
  switch (type) {
    case MP_STUN_MAPPED_ADDRESS:
      return m->hasMappedAddress =
                 DecodeAddress(r, length, &m->mappedAddress, "problem parsing MappedAddress");
    case MP_STUN_RESPONSE_ADDRESS:
      return m->hasResponseAddress =
                 DecodeAddress(r, length, &m->responseAddress, "problem parsing ResponseAddress");
    case MP_STUN_SOURCE_ADDRESS:
      return m->hasSourceAddress =
                 DecodeAddress(r, length, &m->sourceAddress, "problem parsing SourceAddress");
    case MP_STUN_CHANGED_ADDRESS:
      return m->hasChangedAddress =
                 DecodeAddress(r, length, &m->changedAddress, "problem parsing ChangedAddress");
    case MP_STUN_REFLECTED_FROM:
      return m->hasReflectedFrom =
                 DecodeAddress(r, length, &m->reflectedFrom, "problem parsing ReflectedFrom");
    // Both numbers fill one field, so the later one in the message wins; the encoder writes it
    // back as 0x8020.
    case MP_STUN_XOR_MAPPED_ADDRESS:
    case MP_STUN_XOR_MAPPED_ADDRESS_STANDARD:
      return m->hasXorMappedAddress =
                 DecodeAddress(r, length, &m->xorMappedAddress, "problem parsing XorMappedAddress");
    case MP_STUN_SECONDARY_ADDRESS:
      return m->hasSecondaryAddress =
                 DecodeAddress(r, length, &m->secondaryAddress, "problem parsing secondaryAddress");
    case MP_STUN_CHANGE_REQUEST:
      if (length != 4) {
        Problem("hdr length = %u expecting 4", length);
        Problem("Incorrect size for ChangeRequest");
        return false;
      }
      m->changeRequest = r.U32BE();
      return m->hasChangeRequest = r.ok();
    case MP_STUN_USERNAME:
      return m->hasUsername = DecodeString(r, length, &m->username);
    case MP_STUN_PASSWORD:
      return m->hasPassword = DecodeString(r, length, &m->password);
    case MP_STUN_SERVER_NAME:
      return m->hasServerName = DecodeString(r, length, &m->serverName);
    case MP_STUN_MESSAGE_INTEGRITY:
      if (length != sizeof m->messageIntegrity) {
        Problem("MessageIntegrity must be 20 bytes");
        return false;
      }
      r.Bytes(m->messageIntegrity, length);
      return m->hasMessageIntegrity = r.ok();
    case MP_STUN_ERROR_CODE:
      return m->hasErrorCode = DecodeError(r, length, &m->errorCode);
    case MP_STUN_UNKNOWN_ATTRIBUTES:
      return m->hasUnknownAttributes = DecodeUnknown(r, length, &m->unknownAttributes);
    case MP_STUN_XOR_ONLY:
      // The flag is the whole content; bytes the attribute may carry are ignored.
      return m->xorOnly = true;
    default:
      // Types from 0x8000 up are optional and may be passed over; below they must be understood.
      if (type < 0x8000) {
        Problem("Unknown attribute: %d", type);
        return false;
      }
      // Returning true is enough to pass over the attribute, because the caller skips its value.
      if (verbose) printf("Unknown attribute: %d\n", type);
      return true;
  }
}

// ---- encoding

void EncodeAddress(EngByteWriter& w, u16 type, const MpSystemStunAtrAddress& a) {
  w.U16BE(type);
  // The length counts the value alone, without the 4 bytes of type and length before it. The pad
  // and family held in the struct are not used: the address goes out as IPv4.
  w.U16BE(8);
  w.U8(0);
  w.U8(kFamilyIpv4);
  w.U16BE(a.ipv4.port);
  w.U32BE(a.ipv4.addr);
}

void EncodePaddedBytes(EngByteWriter& w, const void* bytes, u32 n) {
  w.Bytes(bytes, n);
  MpWirePutZeros(w, Padded(n) - n);
}

// The length written includes the padding, which is why a decoded string can be longer than the
// one sent: sizeValue 5 writes a length of 8, the 5 bytes and 3 zeros. A sizeValue beyond the
// array is cut to 255, so nothing past value is read.
void EncodeString(EngByteWriter& w, u16 type, const MpSystemStunAtrString& s) {
  u32 n = s.sizeValue < MP_STUN_MAX_STRING ? s.sizeValue : MP_STUN_MAX_STRING - 1;
  w.U16BE(type);
  w.U16BE(static_cast<u16>(Padded(n)));
  EncodePaddedBytes(w, s.value, n);
}

void EncodeError(EngByteWriter& w, const MpSystemStunAtrError& e) {
  u32 n = e.sizeReason < MP_STUN_MAX_REASON ? e.sizeReason : MP_STUN_MAX_REASON - 1;
  w.U16BE(MP_STUN_ERROR_CODE);
  // The 4 bytes are the two zeros, the class and the number. A reason of 10 bytes gives 4 + 12 =
  // 16.
  w.U16BE(static_cast<u16>(4 + Padded(n)));
  w.U16BE(0);
  w.U8(e.errorClass);
  w.U8(e.number);
  EncodePaddedBytes(w, e.reason, n);
}

// Written the way it is read: 4 bytes of value per type, the types first and zeros after them.
void EncodeUnknown(EngByteWriter& w, const MpSystemStunAtrUnknown& u) {
  constexpr u16 kMost = kMaxUnknownValue / 4;
  u16 n = u.numAttributes < kMost ? u.numAttributes : kMost;
  w.U16BE(MP_STUN_UNKNOWN_ATTRIBUTES);
  // Three types give a length of 12: 6 bytes of types, then 6 zeros. Types after the fourth are
  // dropped, in line with the decoder's limit.
  w.U16BE(static_cast<u16>(n * 4));
  for (u16 i = 0; i < n; ++i) w.U16BE(u.attrType[i]);
  MpWirePutZeros(w, static_cast<u32>(n) * 2);
}
}  // namespace

bool MpSystemStunDecodeMessage(const u8* data, u32 length, MpSystemStunMessage* m, bool verbose) {
  if (!m) return false;
  // Clearing first makes every has-flag false, so an attribute that doesn't arrive reads as
  // absent. After a failure the message may be partly filled, and only the return value tells.
  memset(m, 0, sizeof *m);
  if (!data || length < kHeaderSize) {
    Problem("Bad message");
    return false;
  }
  EngByteReader r(data, length);
  m->msgType = r.U16BE();
  m->msgLength = r.U16BE();
  r.Bytes(m->id, sizeof m->id);
  // The match must be exact: a datagram of 32 bytes has to declare 12. Trailing bytes are refused
  // as well as missing ones.
  if (m->msgLength + kHeaderSize != length) {
    Problem("Message header length doesn't match message size: %u - %u", m->msgLength, length);
    return false;
  }
  // A message of the header alone is valid and skips the loop.
  while (r.ok() && r.at() < length) {
    if (length - r.at() < 4) {
      Problem("Bad message");
      return false;
    }
    u16 type = r.U16BE();
    u16 attrLength = r.U16BE();
    // Compared with what remains, not added to the position. The difference can't wrap, since the
    // check above left at least the 4 bytes just read.
    if (attrLength > length - r.at()) {
      Problem("claims attribute is larger than size of message (attribute type=%d)", type);
      return false;
    }
    // The second reader ends with this value, so a decoder that reads too far fails instead of
    // taking bytes of the next attribute. It has its own position, hence the separate skip of r
    // below.
    EngByteReader value(data + r.at(), attrLength);
    if (!DecodeAttribute(type, value, attrLength, m, verbose)) return false;
    MpWireSkip(r, attrLength);
  }
  return r.ok();
}

// Message integrity is never computed: the program sends no password.
u32 MpSystemStunEncodeMessage(const MpSystemStunMessage* m, u8* buffer, u32 size,
                              const char* /*password*/, bool verbose) {
  // Also keeps size - kHeaderSize below from wrapping.
  if (!m || !buffer || size < kHeaderSize) return 0;
  // The attributes first, after the header's room: the header carries their length.
  EngByteWriter w(buffer + kHeaderSize, size - kHeaderSize);
  if (m->hasMappedAddress) EncodeAddress(w, MP_STUN_MAPPED_ADDRESS, m->mappedAddress);
  if (m->hasResponseAddress) EncodeAddress(w, MP_STUN_RESPONSE_ADDRESS, m->responseAddress);
  if (m->hasChangeRequest) {
    w.U16BE(MP_STUN_CHANGE_REQUEST);
    w.U16BE(4);
    w.U32BE(m->changeRequest);
  }
  if (m->hasSourceAddress) EncodeAddress(w, MP_STUN_SOURCE_ADDRESS, m->sourceAddress);
  if (m->hasChangedAddress) EncodeAddress(w, MP_STUN_CHANGED_ADDRESS, m->changedAddress);
  if (m->hasUsername) EncodeString(w, MP_STUN_USERNAME, m->username);
  if (m->hasPassword) EncodeString(w, MP_STUN_PASSWORD, m->password);
  if (m->hasErrorCode) EncodeError(w, m->errorCode);
  if (m->hasUnknownAttributes) EncodeUnknown(w, m->unknownAttributes);
  if (m->hasReflectedFrom) EncodeAddress(w, MP_STUN_REFLECTED_FROM, m->reflectedFrom);
  if (m->hasXorMappedAddress) EncodeAddress(w, MP_STUN_XOR_MAPPED_ADDRESS, m->xorMappedAddress);
  if (m->xorOnly) {
    w.U16BE(MP_STUN_XOR_ONLY);
    w.U16BE(0);
  }
  if (m->hasServerName) EncodeString(w, MP_STUN_SERVER_NAME, m->serverName);
  if (m->hasSecondaryAddress) EncodeAddress(w, MP_STUN_SECONDARY_ADDRESS, m->secondaryAddress);
  // One check covers all the attributes. The header is not written yet, so a message that doesn't
  // fit leaves no valid start in the buffer.
  if (!w.ok()) {
    Problem("STUN message does not fit in %u bytes", size);
    return 0;
  }
  EngByteWriter header(buffer, kHeaderSize);
  header.U16BE(m->msgType);
  // A request with CHANGE-REQUEST alone has 4 + 4 = 8 bytes here, and 28 in all.
  header.U16BE(static_cast<u16>(w.at()));
  header.Bytes(m->id, sizeof m->id);
  u32 length = kHeaderSize + w.at();
  if (verbose) printf("Encoded STUN message of %u bytes\n", length);
  return length;
}

void MpSystemStunBuildBindingRequest(MpSystemStunMessage* m, const char* username, bool changePort,
                                     bool changeIp, const u8 id[16]) {
  // Besides clearing the has-flags, this supplies the NUL after the username copied below.
  memset(m, 0, sizeof *m);
  m->msgType = MP_STUN_BINDING_REQUEST;
  memcpy(m->id, id, sizeof m->id);
  // Present even when no change is asked for; the flags are then 0. Asking for both gives 4 | 2 =
  // 6.
  m->hasChangeRequest = true;
  m->changeRequest = (changeIp ? MP_STUN_CHANGE_IP : 0) | (changePort ? MP_STUN_CHANGE_PORT : 0);
  if (username && username[0]) {
    m->hasUsername = true;
    // A longer name is cut to 255 bytes, which leaves the last byte for the NUL.
    size_t n = strnlen(username, MP_STUN_MAX_STRING - 1);
    memcpy(m->username.value, username, n);
    m->username.sizeValue = static_cast<u16>(n);
  }
}
