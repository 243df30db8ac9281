// Every lobby message against its bytes written out from the protocol's offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Multiplayer/Lobby/MpLobbyMessages.h"

namespace {
using Bytes = std::vector<u8>;

// The expected wire form, built by offset: zeros everywhere not named.
struct Wire {
  Bytes b;
  // Byte 0 is the id in every message, so size must be at least 1; the index here is unchecked,
  // unlike the at() of the setters.
  Wire(u8 id, size_t size) : b(size, 0) { b[0] = id; }
  // An offset outside the message throws from at(), which fails the test instead of growing the
  // expected bytes. Each setter returns the object, so calls chain.
  Wire& U8(size_t at, u8 v) {
    b.at(at) = v;
    return *this;
  }
  // High byte first whatever the machine's order: 0x1234 at 2 puts 0x12 in byte 2 and 0x34 in byte
  // 3.
  Wire& U16(size_t at, u16 v) {
    EXPECT_EQ(at % 2, 0u) << "u16 at an odd offset";
    b.at(at) = static_cast<u8>(v >> 8);
    b.at(at + 1) = static_cast<u8>(v);
    return *this;
  }
  // Writes no NUL of its own: the zeros already there end the text. A text as long as its field
  // therefore stays unterminated, which the refusal tests use.
  Wire& Text(size_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) b.at(at + i) = static_cast<u8>(s[i]);
    return *this;
  }
  // An address takes 66 bytes, 64 of text and then the port. One at 166 has its port at 230, and
  // the next can start at 232.
  Wire& Address(size_t at, const std::string& ip, u16 port) {
    return Text(at, ip).U16(at + 64, port);
  }
};

void SetText(char* to, const char* text) { strcpy(to, text); }

// The same three addresses and ports as AddressesAt expects on the wire; a change to one needs the
// same change to the other.
void SetAddresses(MpLobbyAddresses* a) {
  SetText(a->net.ip, "203.0.113.7");
  a->net.port = 4088;
  SetText(a->local.ip, "192.168.1.20");
  a->local.port = 4089;
  SetText(a->stun.ip, "203.0.113.8");
  a->stun.port = 40000;
}

// Three blocks of 66 bytes, 198 in all: from 6 they end before 204, from 10 before 208. The
// reference parameter needs a named Wire, which is why the callers below make one first.
Wire& AddressesAt(Wire& w, size_t at) {
  return w.Address(at, "203.0.113.7", 4088)
      .Address(at + 66, "192.168.1.20", 4089)
      .Address(at + 132, "203.0.113.8", 40000);
}

// One message told twice, as the record that fill sets and as the bytes expected for it, so
// neither is derived from the code under test.
struct Case {
  const char* name;
  std::function<void(MpLobbyMessage*)> fill;
  Bytes wire;
};

// The record is zeroed before fill runs, so a field that a case leaves out is written as the zero
// that Wire has there.
MpLobbyMessage Filled(const Case& c) {
  MpLobbyMessage m;
  memset(&m, 0, sizeof m);
  c.fill(&m);
  return m;
}

// Ids that share a layout share a loop. The values differ from field to field within a message
// where they can, so that two swapped fields show up as wrong bytes.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Copies the bytes out of w, so a temporary Wire may be passed.
  auto add = [&](const char* name, std::function<void(MpLobbyMessage*)> fill, const Wire& w) {
    cases.push_back({name, std::move(fill), w.b});
  };
  for (u8 id : {MP_LOBBY_INIT_REQUEST, MP_LOBBY_INIT_RESPONSE})
    add(
        id == MP_LOBBY_INIT_REQUEST ? "INIT_REQUEST" : "INIT_RESPONSE",
        [id](MpLobbyMessage* m) {
          m->id = id;
          m->init.userId = 0x1234;
        },
        Wire(id, 4).U16(2, 0x1234));
  add(
      "LOGIN",
      [](MpLobbyMessage* m) {
        m->id = MP_LOBBY_LOGIN;
        SetText(m->login.gameName, "Tessaron");
        m->login.platform = MP_LOBBY_PLATFORM;
        // 1.6 becomes 1600, which is 0x0640: the 0x06 and 0x40 expected at 34 and 35.
        m->login.version = MpLobbyVersionWord(1.6f);
        m->login.userId = 31000;
        SetText(m->login.name, "Bob Player");
        SetText(m->login.country, "Scotland");
        SetText(m->login.local.ip, "192.168.1.20");
        m->login.local.port = 4088;
        SetText(m->login.stun.ip, "203.0.113.8");
        m->login.stun.port = 40000;
      },
      Wire(MP_LOBBY_LOGIN, 298)
          .Text(1, "Tessaron")
          .U8(33, 'W')
          .U8(34, 0x06)
          .U8(35, 0x40)
          .U16(36, 31000)
          .Text(38, "Bob Player")
          .Text(102, "Scotland")
          .Address(166, "192.168.1.20", 4088)
          .Address(232, "203.0.113.8", 40000));
  // These four carry only a table id and a user id, 6 bytes with the unused byte 1. Both values
  // have two different bytes, so a wrong byte order cannot pass.
  const std::pair<u8, const char*> idMessages[] = {{MP_LOBBY_LOGIN_ACCEPTED, "LOGIN_ACCEPTED"},
                                                   {MP_LOBBY_LOGOUT, "LOGOUT"},
                                                   {MP_LOBBY_PLAYER_LEFT, "PLAYER_LEFT"},
                                                   {MP_LOBBY_KEEP_ALIVE, "KEEP_ALIVE"}};
  for (auto [id, name] : idMessages)
    add(
        name,
        [id](MpLobbyMessage* m) {
          m->id = id;
          m->ids = {0x0102, 0xFEDC};
        },
        Wire(id, 6).U16(2, 0x0102).U16(4, 0xFEDC));
  add(
      "LOGIN_REJECTED",
      [](MpLobbyMessage* m) {
        m->id = MP_LOBBY_LOGIN_REJECTED;
        m->rejected.userId = 77;
        // The wire has the plain number 3 for this constant, which pins its value. The text field
        // runs from 5 to the end at 142, 137 bytes.
        m->rejected.reason = MP_LOBBY_REJECT_SERVER_TEXT;
        SetText(m->rejected.text, "Down for maintenance");
      },
      Wire(MP_LOBBY_LOGIN_REJECTED, 142).U16(2, 77).U8(4, 3).Text(5, "Down for maintenance"));
  add(
      "LIST",
      [](MpLobbyMessage* m) {
        m->id = MP_LOBBY_LIST;
        SetText(m->list.gameName, "Tessaron");
      },
      Wire(MP_LOBBY_LIST, 33).Text(1, "Tessaron"));
  // Name and country take 64 bytes each, from 6 and from 70, which puts the platform at 134. Byte
  // 135 is unused and stays zero.
  for (u8 id : {MP_LOBBY_LIST_RESPONSE, MP_LOBBY_PLAYER_JOINED})
    add(
        id == MP_LOBBY_LIST_RESPONSE ? "LIST_RESPONSE" : "PLAYER_JOINED",
        [id](MpLobbyMessage* m) {
          m->id = id;
          m->player.ids = {9, 4242};
          SetText(m->player.name, "Alice");
          SetText(m->player.country, "Zimbabwe");
          m->player.platform = 'W';
        },
        Wire(id, 136).U16(2, 9).U16(4, 4242).Text(6, "Alice").Text(70, "Zimbabwe").U8(134, 'W'));
  // The shortest message, its id alone: the test's read of one byte less is then a read of length
  // 0.
  add(
      "LIST_END", [](MpLobbyMessage* m) { m->id = MP_LOBBY_LIST_END; }, Wire(MP_LOBBY_LIST_END, 1));
  // Two id pairs in a row, the sender's at 2 and 4 and the receiver's at 6 and 8.
  const std::pair<u8, const char*> pairMessages[] = {{MP_LOBBY_REQUEST_CONNECT, "REQUEST_CONNECT"},
                                                     {MP_LOBBY_JOIN, "JOIN"},
                                                     {MP_LOBBY_JOIN_DONE, "JOIN_DONE"},
                                                     {MP_LOBBY_JOIN_COMPLETE, "JOIN_COMPLETE"}};
  for (auto [id, name] : pairMessages)
    add(
        name,
        [id](MpLobbyMessage* m) {
          m->id = id;
          m->pair = {{1, 1001}, {2, 2002}};
        },
        Wire(id, 10).U16(2, 1).U16(4, 1001).U16(6, 2).U16(8, 2002));
  add(
      "GOT_REQUEST_CONNECT",
      [](MpLobbyMessage* m) {
        m->id = MP_LOBBY_GOT_REQUEST_CONNECT;
        // In wire order: the requester's two ids, the two words at 6 and 8, then the byte at 10.
        // Byte 11 stays zero.
        m->gotRequest = {{1, 1001}, 0xAAAA, 2002, 1};
      },
      Wire(MP_LOBBY_GOT_REQUEST_CONNECT, 12)
          .U16(2, 1)
          .U16(4, 1001)
          .U16(6, 0xAAAA)
          .U16(8, 2002)
          .U8(10, 1));
  {
    // The addresses lie between the two id pairs here: they fill 6 to 203, and the addressee's ids
    // follow at 204 and 206.
    Wire w(MP_LOBBY_CONNECTION_REQUESTED, 208);
    w.U16(2, 1).U16(4, 1001).U16(204, 2).U16(206, 2002);
    add(
        "CONNECTION_REQUESTED",
        [](MpLobbyMessage* m) {
          m->id = MP_LOBBY_CONNECTION_REQUESTED;
          m->requested.requester = {1, 1001};
          SetAddresses(&m->requested.requesterAddresses);
          m->requested.addressee = {2, 2002};
        },
        AddressesAt(w, 6));
  }
  {
    // Both id pairs come first, the addressee's before the sender's, so the addresses start at 10
    // and the status follows them at 208. Byte 209 stays zero.
    Wire w(MP_LOBBY_CONNECTION_RESPONSE, 210);
    w.U16(2, 2).U16(4, 2002).U16(6, 1).U16(8, 1001).U8(208, MP_LOBBY_STATUS_NO_ANSWER);
    add(
        "CONNECTION_RESPONSE",
        [](MpLobbyMessage* m) {
          m->id = MP_LOBBY_CONNECTION_RESPONSE;
          m->response.addressee = {2, 2002};
          m->response.sender = {1, 1001};
          SetAddresses(&m->response.addresses);
          m->response.status = MP_LOBBY_STATUS_NO_ANSWER;
        },
        AddressesAt(w, 10));
  }
  {
    // Laid out like the response but without a status, so the message ends with the last port: 10
    // + 198 = 208.
    Wire w(MP_LOBBY_PEER_JOIN, 208);
    w.U16(2, 1).U16(4, 1001).U16(6, 2).U16(8, 2002);
    add(
        "PEER_JOIN",
        [](MpLobbyMessage* m) {
          m->id = MP_LOBBY_PEER_JOIN;
          m->peerJoin.opponent = {1, 1001};
          m->peerJoin.addressee = {2, 2002};
          SetAddresses(&m->peerJoin.opponentAddresses);
        },
        AddressesAt(w, 10));
  }
  return cases;
}

TEST(MpLobbyMessages, EveryMessageHasItsExactBytesAndReadsBack) {
  std::vector<Case> cases = Cases();
  EXPECT_EQ(cases.size(), 20u);  // every id of the protocol
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MpLobbyMessage m = Filled(c);
    EXPECT_EQ(MpLobbyMessageSize(m.id), c.wire.size());
    u8 out[MP_LOBBY_MAX_MESSAGE + 8];
    // A fill other than zero shows up any byte the writer skips where a zero is expected, and
    // leaves a mark behind the message to check. The 8 spare bytes keep that mark inside the
    // buffer for the longest message too.
    memset(out, 0xEE, sizeof out);
    u32 n = MpLobbyMessageWrite(&m, out, sizeof out);
    // Fatal, because n bounds the ranges and the index used below.
    ASSERT_EQ(n, c.wire.size());
    EXPECT_EQ(Bytes(out, out + n), c.wire);
    EXPECT_EQ(out[n], 0xEE);  // nothing past the message

    // What was read is checked by writing it again and comparing bytes; comparing the records
    // themselves would also compare padding and fields the message does not use.
    MpLobbyMessage back;
    ASSERT_TRUE(MpLobbyMessageRead(c.wire.data(), static_cast<u32>(c.wire.size()), &back));
    u8 again[MP_LOBBY_MAX_MESSAGE];
    EXPECT_EQ(MpLobbyMessageWrite(&back, again, sizeof again), n);
    EXPECT_EQ(Bytes(again, again + n), c.wire);

    // One byte more or one byte less is another message: unexpected.
    Bytes longer = c.wire;
    longer.push_back(0);
    EXPECT_FALSE(MpLobbyMessageRead(longer.data(), static_cast<u32>(longer.size()), &back));
    EXPECT_FALSE(MpLobbyMessageRead(c.wire.data(), static_cast<u32>(c.wire.size() - 1), &back));
    // A buffer too small for it gets nothing.
    EXPECT_EQ(MpLobbyMessageWrite(&m, out, n - 1), 0u);
  }
}

TEST(MpLobbyMessages, ReadFieldsAndTheCountryIndex) {
  // The country table's own lookup stands above; a stand-in knows one country.
  MpLobbyHooks hooks;
  // Compares case and all, which the lower-case name further down relies on to be unknown.
  hooks.countryPosFromName = [](const char* name) { return strcmp(name, "Zimbabwe") ? -1 : 221; };
  MpLobbySetHooks(&hooks);
  for (const Case& c : Cases()) {
    MpLobbyMessage m;
    ASSERT_TRUE(MpLobbyMessageRead(c.wire.data(), static_cast<u32>(c.wire.size()), &m));
    if (m.id == MP_LOBBY_PLAYER_JOINED) {
      EXPECT_EQ(m.player.ids.tableId, 9);
      EXPECT_EQ(m.player.ids.userId, 4242);
      EXPECT_STREQ(m.player.name, "Alice");
      EXPECT_EQ(m.player.countryPos, 221);
      EXPECT_EQ(m.player.platform, 'W');
    }
    if (m.id == MP_LOBBY_LOGIN) {
      EXPECT_EQ(m.login.version, 1600);
      EXPECT_STREQ(m.login.country, "Scotland");
      EXPECT_EQ(m.login.stun.port, 40000);
    }
    if (m.id == MP_LOBBY_CONNECTION_RESPONSE) {
      EXPECT_STREQ(m.response.addresses.local.ip, "192.168.1.20");
      EXPECT_EQ(m.response.addresses.stun.port, 40000);
      EXPECT_EQ(m.response.status, 4);
    }
  }
  // An unknown country does not make the message malformed: the read succeeds and only the
  // position is -1.
  Bytes unknown = Wire(MP_LOBBY_PLAYER_JOINED, 136).Text(70, "zimbabwe").b;
  MpLobbyMessage m;
  ASSERT_TRUE(MpLobbyMessageRead(unknown.data(), 136, &m));
  EXPECT_EQ(m.player.countryPos, -1);
  // Without the table every country is unknown.
  MpLobbySetHooks(nullptr);
  Bytes known = Wire(MP_LOBBY_PLAYER_JOINED, 136).Text(70, "Zimbabwe").b;
  ASSERT_TRUE(MpLobbyMessageRead(known.data(), 136, &m));
  EXPECT_EQ(m.player.countryPos, -1);
}

TEST(MpLobbyMessages, TextsWithoutTheirNulAndUnknownIdsAreRefused) {
  MpLobbyMessage m;
  // 64 letters fill bytes 6 to 69 and leave no room for the NUL, so the read is refused; 63 leave
  // byte 69 zero and are accepted.
  Bytes fullName = Wire(MP_LOBBY_LIST_RESPONSE, 136).Text(6, std::string(64, 'n')).b;
  EXPECT_FALSE(MpLobbyMessageRead(fullName.data(), 136, &m));
  Bytes nameOf63 = Wire(MP_LOBBY_LIST_RESPONSE, 136).Text(6, std::string(63, 'n')).b;
  ASSERT_TRUE(MpLobbyMessageRead(nameOf63.data(), 136, &m));
  EXPECT_EQ(std::string(m.player.name), std::string(63, 'n'));
  Wire peerJoin(MP_LOBBY_PEER_JOIN, 208);
  // 142 is 10 + 132, the stun address, so the last of the three blocks is checked for its end as
  // well.
  Bytes fullAddress = AddressesAt(peerJoin, 10).Text(142, std::string(64, '9')).b;
  EXPECT_FALSE(MpLobbyMessageRead(fullAddress.data(), 208, &m));

  // The server's text is read only with reason 3; one that fills its field without its end
  // is its 137 characters, and it writes back the same.
  Bytes fullText =
      Wire(MP_LOBBY_LOGIN_REJECTED, 142).U16(2, 77).U8(4, 3).Text(5, std::string(137, 't')).b;
  ASSERT_TRUE(MpLobbyMessageRead(fullText.data(), 142, &m));
  EXPECT_EQ(std::string(m.rejected.text), std::string(137, 't'));
  u8 back[142];
  ASSERT_EQ(MpLobbyMessageWrite(&m, back, sizeof back), 142u);
  EXPECT_EQ(Bytes(back, back + 142), fullText);
  // Byte 4 is the reason. The 137 letters are still in the message, but with reason 2 the read
  // succeeds and gives an empty text.
  fullText[4] = MP_LOBBY_REJECT_OLD_VERSION;
  ASSERT_TRUE(MpLobbyMessageRead(fullText.data(), 142, &m));
  EXPECT_EQ(m.rejected.reason, 2);
  EXPECT_STREQ(m.rejected.text, "");

  // Ids the protocol does not have: their size is 0, and no length from 1 to 16 makes them
  // readable.
  for (u8 id : {0, 1, 103, 113, 114, 119, 120, 122, 127, 255}) {
    SCOPED_TRACE(id);
    Bytes b(16, 0);
    b[0] = id;
    EXPECT_EQ(MpLobbyMessageSize(id), 0u);
    for (u32 len = 1; len <= b.size(); ++len) EXPECT_FALSE(MpLobbyMessageRead(b.data(), len, &m));
  }
  EXPECT_FALSE(MpLobbyMessageRead(nullptr, 4, &m));
}

TEST(MpLobbyMessages, WrittenTextsAreCutToKeepTheirNul) {
  MpLobbyMessage m;
  memset(&m, 0, sizeof m);
  m.id = MP_LOBBY_LIST;
  // The field holds 32 letters; 31 go out at bytes 1 to 31, and byte 32 is the NUL. The buffer is
  // exactly the message's 33 bytes, which is enough.
  memset(m.list.gameName, 'g', sizeof m.list.gameName);  // no NUL in the record
  u8 out[33];
  ASSERT_EQ(MpLobbyMessageWrite(&m, out, sizeof out), 33u);
  EXPECT_EQ(Bytes(out + 1, out + 32), Bytes(31, 'g'));
  EXPECT_EQ(out[32], 0);
}

TEST(MpLobbyMessages, VersionWord) {
  // The version times 1000, held within a u16: 2.345 gives 2345, -1 gives 0, and 70 would be 70000
  // but gives 65535.
  const std::pair<f32, u16> cases[] = {{1.6f, 1600}, {1.0f, 1000}, {2.345f, 2345},
                                       {0.0f, 0},    {-1.0f, 0},   {70.0f, 65535}};
  for (auto [version, word] : cases) EXPECT_EQ(MpLobbyVersionWord(version), word) << version;
}

}  // namespace
