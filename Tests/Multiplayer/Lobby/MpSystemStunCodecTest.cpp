// The STUN message against byte fixtures laid out as RFC 3489 gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Multiplayer/Lobby/MpSystemStun.h"

namespace {
using Bytes = std::vector<u8>;

// The one transaction id shared by these tests: Message puts it into each fixture and the request
// builder is handed the same bytes, so whole messages can be compared byte for byte. The distinct
// values make a shifted or cut copy show.
const u8 kId[16] = {0x01, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                    0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// The length counts the value alone, without these four header bytes, and no padding follows. An
// 8-byte address therefore gives 12 bytes with a length of 8, and a 3-byte value gives 7, leaving
// the next attribute off a 4-byte boundary. Callers that need alignment must supply it in the
// value.
Bytes Attr(u16 type, const Bytes& value) {
  Bytes b = {static_cast<u8>(type >> 8), static_cast<u8>(type), static_cast<u8>(value.size() >> 8),
             static_cast<u8>(value.size())};
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// A message of the given type with the attributes after its header; the header's length is
// the attributes' unless told otherwise.
Bytes Message(u16 type, const std::vector<Bytes>& attributes, int headerLength = -1) {
  Bytes body;
  for (const Bytes& a : attributes) body.insert(body.end(), a.begin(), a.end());
  // Only the written length changes with headerLength; the body stays whole. This is how a test
  // makes the header disagree with the datagram, as with a length of 4 over a 12-byte body.
  u16 n = static_cast<u16>(headerLength < 0 ? body.size() : headerLength);
  // The header is 20 bytes: type in 0 and 1, length in 2 and 3, the id from 4 to 19. Its own size
  // is not part of the length field.
  Bytes b(20 + body.size());
  b[0] = static_cast<u8>(type >> 8);
  b[1] = static_cast<u8>(type);
  b[2] = static_cast<u8>(n >> 8);
  b[3] = static_cast<u8>(n);
  std::copy(kId, kId + 16, b.begin() + 4);
  std::copy(body.begin(), body.end(), b.begin() + 20);
  return b;
}

// Family 1, port, address: 00 01 pp pp aa aa aa aa.
Bytes Address(u16 port, u32 addr) {
  // Port and address go out high byte first: port 3478 is 0x0D96 and gives 0D 96, and 0x7F000001
  // gives 7F 00 00 01.
  return {0x00,
          0x01,
          static_cast<u8>(port >> 8),
          static_cast<u8>(port),
          static_cast<u8>(addr >> 24),
          static_cast<u8>(addr >> 16),
          static_cast<u8>(addr >> 8),
          static_cast<u8>(addr)};
}

// No NUL is added, so "user" is a value of exactly 4 bytes. Texts meant to be accepted must have a
// length divisible by 4, since the decoder refuses a username of 5.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every attribute the encoder writes, in its order.
Bytes EveryAttribute() {
  // The order matters, because the round trip compares the encoder's output with these bytes. An
  // attribute moved here fails that test even though decoding still succeeds. Message integrity is
  // absent because the encoder does not write it. The attributes add up to 160 bytes, so the whole
  // message is 180.
  return Message(
      MP_STUN_BINDING_ERROR_RESPONSE,
      {
          Attr(MP_STUN_MAPPED_ADDRESS, Address(40000, 0xC0000201)),
          Attr(MP_STUN_RESPONSE_ADDRESS, Address(40001, 0xC0000202)),
          Attr(MP_STUN_CHANGE_REQUEST, {0, 0, 0, 6}),
          Attr(MP_STUN_SOURCE_ADDRESS, Address(3478, 0x7F000001)),
          Attr(MP_STUN_CHANGED_ADDRESS, Address(3479, 0x7F000002)),
          Attr(MP_STUN_USERNAME, Text("user")),
          Attr(MP_STUN_PASSWORD, Text("pass1234")),
          Attr(MP_STUN_ERROR_CODE, Bytes{0, 0, 4, 20, 'N', 'o', 'p', 'e'}),
          Attr(MP_STUN_UNKNOWN_ATTRIBUTES, {0x00, 0x30, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00}),
          Attr(MP_STUN_REFLECTED_FROM, Address(5000, 0x0A000001)),
          Attr(MP_STUN_XOR_MAPPED_ADDRESS, Address(6000, 0x0A000002)),
          Attr(MP_STUN_XOR_ONLY, {}),
          Attr(MP_STUN_SERVER_NAME, Text("STUN test server")),
          Attr(MP_STUN_SECONDARY_ADDRESS, Address(7000, 0x0A000003)),
      });
}

// Checks the decoded values only. Whether the attribute was present is kept in the message's
// separate has flags, which the caller must check itself.
void ExpectAddress(const MpSystemStunAtrAddress& a, u16 port, u32 addr) {
  EXPECT_EQ(a.family, 1);
  EXPECT_EQ(a.ipv4.port, port);
  EXPECT_EQ(a.ipv4.addr, addr);
}

TEST(MpSystemStunCodec, BindingRequestWithChangeRequest) {
  struct Case {
    bool changePort, changeIp;
    u8 flags;
  };
  // Changing the port sets 2 and changing the address sets 4, so both give 6. Note that the port
  // comes first in Case and in the builder's arguments, although it has the lower bit.
  for (Case c :
       {Case{false, false, 0}, Case{false, true, 4}, Case{true, false, 2}, Case{true, true, 6}}) {
    MpSystemStunMessage m;
    MpSystemStunBuildBindingRequest(&m, nullptr, c.changePort, c.changeIp, kId);
    u8 out[MP_STUN_MAX_MESSAGE];
    u32 n = MpSystemStunEncodeMessage(&m, out, sizeof out, nullptr, false);
    // With both flags off the attribute is still expected, with a value of zero, rather than left
    // out.
    EXPECT_EQ(Bytes(out, out + n),
              Message(MP_STUN_BINDING_REQUEST, {Attr(MP_STUN_CHANGE_REQUEST, {0, 0, 0, c.flags})}));
  }
  // "bob" has three letters and is expected as four bytes with a NUL, which brings the value to a
  // multiple of 4. The message is then 20 + 8 + 8 = 36 bytes.
  MpSystemStunMessage named;
  MpSystemStunBuildBindingRequest(&named, "bob", false, false, kId);
  u8 out[64];
  u32 n = MpSystemStunEncodeMessage(&named, out, sizeof out, nullptr, false);
  EXPECT_EQ(Bytes(out, out + n),
            Message(MP_STUN_BINDING_REQUEST, {Attr(MP_STUN_CHANGE_REQUEST, {0, 0, 0, 0}),
                                              Attr(MP_STUN_USERNAME, {'b', 'o', 'b', 0})}));
  // A buffer too small for the message gives nothing.
  EXPECT_EQ(MpSystemStunEncodeMessage(&named, out, 31, nullptr, false), 0u);
}

TEST(MpSystemStunCodec, EveryAttributeReadAndWrittenBack) {
  const Bytes wire = EveryAttribute();
  MpSystemStunMessage m;
  ASSERT_TRUE(MpSystemStunDecodeMessage(wire.data(), static_cast<u32>(wire.size()), &m, false));
  EXPECT_EQ(m.msgType, MP_STUN_BINDING_ERROR_RESPONSE);
  // The decoded length is the header's field, so it leaves out the 20 header bytes: 160 for this
  // message of 180.
  EXPECT_EQ(m.msgLength, wire.size() - 20);
  EXPECT_EQ(Bytes(m.id, m.id + 16), Bytes(kId, kId + 16));
  ExpectAddress(m.mappedAddress, 40000, 0xC0000201);
  ExpectAddress(m.responseAddress, 40001, 0xC0000202);
  EXPECT_TRUE(m.hasChangeRequest);
  EXPECT_EQ(m.changeRequest, 6u);
  ExpectAddress(m.sourceAddress, 3478, 0x7F000001);
  ExpectAddress(m.changedAddress, 3479, 0x7F000002);
  EXPECT_STREQ(m.username.value, "user");
  // The size is that of the value on the wire. The NUL that the string comparison relies on is
  // added by the decoder and not counted.
  EXPECT_EQ(m.username.sizeValue, 4);
  EXPECT_STREQ(m.password.value, "pass1234");
  // The fixture's bytes 0, 0, 4, 20 hold the class in the third and the number in the fourth,
  // together error 420. The reason is what follows those four.
  EXPECT_EQ(m.errorCode.errorClass, 4);
  EXPECT_EQ(m.errorCode.number, 20);
  EXPECT_STREQ(m.errorCode.reason, "Nope");
  // One type per 4 bytes of the value: 8 bytes carry two types and their padding.
  EXPECT_EQ(m.unknownAttributes.numAttributes, 2);
  // The two types are read back to back from the first four bytes, not one from each group of
  // four; the last four bytes of the value are the zero padding.
  EXPECT_EQ(m.unknownAttributes.attrType[0], 0x30);
  EXPECT_EQ(m.unknownAttributes.attrType[1], 0x31);
  ExpectAddress(m.reflectedFrom, 5000, 0x0A000001);
  ExpectAddress(m.xorMappedAddress, 6000, 0x0A000002);
  EXPECT_TRUE(m.xorOnly);
  EXPECT_STREQ(m.serverName.value, "STUN test server");
  ExpectAddress(m.secondaryAddress, 7000, 0x0A000003);
  EXPECT_TRUE(m.hasMappedAddress && m.hasResponseAddress && m.hasSourceAddress &&
              m.hasChangedAddress && m.hasUsername && m.hasPassword && m.hasErrorCode &&
              m.hasUnknownAttributes && m.hasReflectedFrom && m.hasXorMappedAddress &&
              m.hasServerName && m.hasSecondaryAddress);
  EXPECT_FALSE(m.hasMessageIntegrity);

  u8 out[MP_STUN_MAX_MESSAGE];
  u32 n = MpSystemStunEncodeMessage(&m, out, sizeof out, nullptr, false);
  // Comparing the whole output also covers the attribute order, the lengths and the padding of the
  // unknown attributes, which the field checks above do not.
  EXPECT_EQ(Bytes(out, out + n), wire);
}

TEST(MpSystemStunCodec, IntegrityIsReadAndOptionalUnknownTypesSkipped) {
  Bytes hash(20);
  // Counting from 1 to 20 makes each byte differ, so a hash copied from the wrong offset cannot
  // compare equal.
  for (int i = 0; i < 20; ++i) hash[i] = static_cast<u8>(i + 1);
  // The type 0x8001 has its top bit set, which marks it as optional in STUN. Its 3-byte value is
  // unpadded, so the integrity attribute is found only if the decoder skips exactly 4 + 3 bytes.
  const Bytes wire = Message(MP_STUN_BINDING_RESPONSE,
                             {Attr(MP_STUN_MAPPED_ADDRESS, Address(1, 2)), Attr(0x8001, {9, 9, 9}),
                              Attr(MP_STUN_MESSAGE_INTEGRITY, hash)});
  MpSystemStunMessage m;
  ASSERT_TRUE(MpSystemStunDecodeMessage(wire.data(), static_cast<u32>(wire.size()), &m, false));
  EXPECT_TRUE(m.hasMessageIntegrity);
  EXPECT_EQ(Bytes(m.messageIntegrity, m.messageIntegrity + 20), hash);
  // The program sends no password, so no integrity is ever written.
  u8 out[128];
  // A password is passed on purpose: even then the output is just the mapped address. The skipped
  // 0x8001 attribute is not written back either, so a decoded message need not encode to its old
  // bytes.
  u32 n = MpSystemStunEncodeMessage(&m, out, sizeof out, "secret", false);
  EXPECT_EQ(Bytes(out, out + n),
            Message(MP_STUN_BINDING_RESPONSE, {Attr(MP_STUN_MAPPED_ADDRESS, Address(1, 2))}));
}

TEST(MpSystemStunCodec, MalformedMessagesAreRefusedWithTheirTexts) {
  Bytes shortOne = Message(MP_STUN_BINDING_RESPONSE, {});
  // One byte off the bare header leaves 19, too few to read a header at all.
  shortOne.pop_back();
  Bytes longOne =
      Message(MP_STUN_BINDING_RESPONSE, {Attr(MP_STUN_MAPPED_ADDRESS, Address(1, 2))}, 4);
  // The header's length of 6 agrees with the 26-byte datagram, so the length check passes. The
  // fault is met later, when the two bytes after the empty attribute cannot hold another attribute
  // header.
  Bytes trailing = Message(MP_STUN_BINDING_RESPONSE, {Attr(MP_STUN_XOR_ONLY, {}), Bytes{0, 0}});
  struct Case {
    const char* name;
    Bytes wire;
    std::vector<std::string> texts;
  };
  // Where two texts are given, the first names the fault in the value and the second the attribute
  // that held it. Sizes are chosen to reach one check: a server name of 256 divides by 4 and so
  // fails on size alone, whereas unknown attributes of 6 do not divide by 4. Type 0x0030 lacks the
  // top bit, so unlike 0x8001 it must be understood, and it is reported in decimal as 48.
  const Case cases[] = {
      {"short", shortOne, {"Bad message"}},
      {"longer than its header says",
       longOne,
       {"Message header length doesn't match message size: 4 - 32"}},
      {"header longer than the datagram",
       Message(1, {}, 8),
       {"Message header length doesn't match message size: 8 - 20"}},
      {"attribute past the end",
       Message(1, {Bytes{0x00, 0x01, 0x00, 0x0C}, Address(1, 2)}),
       {"claims attribute is larger than size of message (attribute type=1)"}},
      {"trailing bytes", trailing, {"Bad message"}},
      {"address of 4 bytes",
       Message(1, {Attr(MP_STUN_MAPPED_ADDRESS, {0, 1, 0, 1})}),
       {"hdrLen wrong for Address", "problem parsing MappedAddress"}},
      {"ipv6",
       Message(1, {Attr(MP_STUN_CHANGED_ADDRESS, {0, 2, 0, 1, 0, 0, 0, 1})}),
       {"ipv6 not supported", "problem parsing ChangedAddress"}},
      {"family 3",
       Message(1, {Attr(MP_STUN_SOURCE_ADDRESS, {0, 3, 0, 1, 0, 0, 0, 1})}),
       {"bad address family: 3", "problem parsing SourceAddress"}},
      {"response address",
       Message(1, {Attr(MP_STUN_RESPONSE_ADDRESS, {0, 1})}),
       {"problem parsing ResponseAddress"}},
      {"reflected from",
       Message(1, {Attr(MP_STUN_REFLECTED_FROM, {0, 1})}),
       {"problem parsing ReflectedFrom"}},
      {"xor mapped",
       Message(1, {Attr(MP_STUN_XOR_MAPPED_ADDRESS, {0, 1})}),
       {"problem parsing XorMappedAddress"}},
      {"secondary",
       Message(1, {Attr(MP_STUN_SECONDARY_ADDRESS, {0, 1})}),
       {"problem parsing secondaryAddress"}},
      {"change request of 8",
       Message(1, {Attr(MP_STUN_CHANGE_REQUEST, Bytes(8))}),
       {"hdr length = 8 expecting 4", "Incorrect size for ChangeRequest"}},
      {"username of 5",
       Message(1, {Attr(MP_STUN_USERNAME, Text("abcde"))}),
       {"Bad length string 5"}},
      {"server name of 256",
       Message(1, {Attr(MP_STUN_SERVER_NAME, Bytes(256, 'n'))}),
       {"String is too large"}},
      {"integrity of 16",
       Message(1, {Attr(MP_STUN_MESSAGE_INTEGRITY, Bytes(16))}),
       {"MessageIntegrity must be 20 bytes"}},
      {"error of 264",
       Message(1, {Attr(MP_STUN_ERROR_CODE, Bytes(264))}),
       {"head on Error too large"}},
      {"error of 2",
       Message(1, {Attr(MP_STUN_ERROR_CODE, Bytes(2))}),
       {"problem parsing ErrorCode"}},
      {"unknown attributes of 20",
       Message(1, {Attr(MP_STUN_UNKNOWN_ATTRIBUTES, Bytes(20))}),
       {"problem parsing UnknownAttribute"}},
      {"unknown attributes of 6",
       Message(1, {Attr(MP_STUN_UNKNOWN_ATTRIBUTES, Bytes(6))}),
       {"problem parsing UnknownAttribute"}},
      {"mandatory unknown type", Message(1, {Attr(0x0030, {})}), {"Unknown attribute: 48"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MpSystemStunMessage m;
    // The decoder gives its reasons on stderr only. Each case needs its own capture, closed before
    // the next begins, or the texts of one case could satisfy another.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        MpSystemStunDecodeMessage(c.wire.data(), static_cast<u32>(c.wire.size()), &m, false));
    std::string err = testing::internal::GetCapturedStderr();
    // The added newline ties the text to the end of its line, so "Bad length string 5" is not met
    // by a length of 52. The start is left free for whatever precedes it.
    for (const std::string& t : c.texts) EXPECT_NE(err.find(t + "\n"), std::string::npos) << err;
  }
}

TEST(MpSystemStunCodec, LongestTextsKeepTheirNul) {
  const Bytes wire =
      Message(1, {Attr(MP_STUN_USERNAME, Bytes(252, 'u')), Attr(MP_STUN_ERROR_CODE, [] {
                    // Four bytes of class and number come before the reason, so this value is 261
                    // bytes. It does not divide by 4, which a username must but an error's reason
                    // need not.
                    Bytes e = {0, 0, 6, 0};
                    e.insert(e.end(), 257, 'r');
                    return e;
                  }())});
  MpSystemStunMessage m;
  ASSERT_TRUE(MpSystemStunDecodeMessage(wire.data(), static_cast<u32>(wire.size()), &m, false));
  // Building the string from the bare pointer reads up to the NUL. A missing terminator would give
  // a longer string or a read past the field, so equality checks the end as well as the letters.
  EXPECT_EQ(std::string(m.username.value), std::string(252, 'u'));
  EXPECT_EQ(std::string(m.errorCode.reason), std::string(257, 'r'));
  EXPECT_EQ(m.errorCode.sizeReason, 257);
}

TEST(MpSystemStunCodec, ArbitraryDatagramsStayInsideTheirBytes) {
  // Under the sanitizers a read past a datagram fails the test; each datagram is its own
  // allocation of exactly its length.
  u32 seed = 12345;
  // Steps the seed, wrapping at 32 bits, then returns its bits 16 to 23, because the lowest bits
  // of such a generator repeat quickly. The first draw is 220, which divides by 5, so the first
  // round is a bare header.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  const u16 types[] = {1,  2,  3,    4,    5,      6,      7,      8,     9,
                       10, 11, 0x20, 0x21, 0x8020, 0x8022, 0x8050, 0x8001};
  int accepted = 0;
  testing::internal::CaptureStderr();
  for (int round = 0; round < 3000; ++round) {
    Bytes body;
    // A draw divisible by 5 ends the body early. The size is checked before adding, so a body of
    // 79 bytes can still grow by 43, to 122.
    while (body.size() < 80 && next() % 5 != 0) {
      u16 type = types[next() % std::size(types)];
      u16 length = static_cast<u16>(next() % 40);
      Bytes value(length);
      for (u8& b : value) b = static_cast<u8>(next());
      Bytes a = Attr(type, value);
      // About one attribute in eight is cut to between 0 and size - 1 bytes while its header still
      // claims the full value. Whatever is added next is then read as part of it. The size is at
      // least 4, so the remainder is never taken by zero.
      body.insert(body.end(), a.begin(),
                  a.begin() + (next() % 8 == 0 ? next() % a.size() : a.size()));
    }
    // The header gets the true body length, so each datagram passes the length check and the
    // random bytes reach the attribute parsing.
    Bytes wire = Message(MP_STUN_BINDING_RESPONSE, {body});
    auto copy = std::make_unique<u8[]>(wire.size());
    std::copy(wire.begin(), wire.end(), copy.get());
    MpSystemStunMessage m;
    if (MpSystemStunDecodeMessage(copy.get(), static_cast<u32>(wire.size()), &m, false)) {
      ++accepted;
      // Strictly less, since the text needs room for its NUL; the count of unknown types has no
      // terminator and may fill its array.
      EXPECT_LT(m.username.sizeValue, MP_STUN_MAX_STRING);
      EXPECT_LE(m.unknownAttributes.numAttributes, MP_STUN_MAX_UNKNOWN);
    }
  }
  testing::internal::GetCapturedStderr();
  // Both ways are walked: some are taken, most refused.
  EXPECT_GT(accepted, 100) << accepted;
  // The bounds keep the loop meaningful: a decoder that refused or took nearly everything would
  // pass the checks above while exercising little.
  EXPECT_LT(accepted, 2900) << accepted;
}

}  // namespace
