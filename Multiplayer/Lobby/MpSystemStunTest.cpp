// The NAT-type test: binding requests from two sockets, one plain, one asking the server to
// answer from its other address, one from its other port, one to the server's other address
// and one to our own mapped address, and what the answers that came say about the router.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatSockets.h"
#include "Platform/PlatTime.h"

namespace {
constexpr u32 kReceiveSize = MP_STUN_MAX_MESSAGE;
constexpr i32 kPasses = 3;
constexpr i32 kPassWaitMs = 150;
constexpr u32 kAfterSendMs = 10;
constexpr i32 kRequestsPerPass = 5;
// Without a datagram the test ends after three passes, counted again once from the first
// answer to test I. Datagrams that are not answers would keep it waiting for ever, so the
// test never runs longer than twice its longest regular course.
constexpr u32 kLongestRunMs = 2 * kPasses * (kPassWaitMs + kRequestsPerPass * kAfterSendMs);

struct Test {
  i32 number;
  u8 id[16];
  bool answered;
};

struct NatTest {
  MpSystemStunAddress server;
  MpSystemStunAddress i2Destination;
  MpSystemStunAddress mapped;
  Test tests[5];
  bool mappingUnchanged;
  bool preservesPort;
  bool hairpin;
  u16 localPort;
};

enum { kI, kI2, kII, kIII, kHairpin };

bool Usable(const MpSystemStunAddress& a) { return a.addr != 0 && a.port != 0; }

bool SameAddress(const MpSystemStunAddress& a, u32 ip, u16 port) {
  return a.addr == ip && a.port == port;
}

void Send(NatTest& t, int socket, int which, const MpSystemStunAddress& to) {
  MpSystemStunSendTestRequest(socket, &to, t.tests[which].number, t.tests[which].id, false);
}

void SendNeeded(NatTest& t, int socket1, int socket2) {
  Test* tests = t.tests;
  if (!tests[kI].answered) Send(t, socket1, kI, t.server);
  if (tests[kI].answered && !tests[kI2].answered && Usable(t.i2Destination))
    Send(t, socket1, kI2, t.i2Destination);
  if (!tests[kII].answered) Send(t, socket2, kII, t.server);
  if (!tests[kIII].answered) Send(t, socket2, kIII, t.server);
  if (tests[kI].answered && !tests[kHairpin].answered && Usable(t.mapped))
    Send(t, socket1, kHairpin, t.mapped);
}

// Which test a datagram answers: the whole transaction id must be that test's, and it must come
// from where that test's answer comes from (the server; its other address for test II; its
// other port for test III; our own mapped address for the hairpin test). -1 for none.
int AnswerOf(const NatTest& t, const MpSystemStunMessage& m, u32 ip, u16 port) {
  for (int which = kI; which <= kHairpin; ++which) {
    if (memcmp(m.id, t.tests[which].id, sizeof m.id) != 0) continue;
    switch (which) {
      case kI:
        return SameAddress(t.server, ip, port) && m.hasMappedAddress ? which : -1;
      case kI2:
        return SameAddress(t.i2Destination, ip, port) && m.hasMappedAddress ? which : -1;
      case kII:
        return ip != t.server.addr ? which : -1;
      case kIII:
        return ip == t.server.addr && port != t.server.port ? which : -1;
      default:
        return SameAddress(t.mapped, ip, port) ? which : -1;
    }
  }
  return -1;
}

// Returns true when the pass counter starts again.
bool TakeDatagram(NatTest& t, int socket) {
  u8 data[kReceiveSize];
  i32 length = sizeof data;
  u32 ip = 0;
  u16 port = 0;
  if (!MpSystemStunReceiveDatagram(socket, data, &length, &ip, &port, false)) return false;
  MpSystemStunMessage m;
  if (!MpSystemStunDecodeMessage(data, static_cast<u32>(length), &m, false)) return false;
  int which = AnswerOf(t, m, ip, port);
  if (which < 0 || t.tests[which].answered) return false;
  t.tests[which].answered = true;
  switch (which) {
    case kI:
      t.mapped = m.mappedAddress.ipv4;
      t.preservesPort = t.mapped.port == t.localPort;
      t.i2Destination.addr = m.hasChangedAddress ? m.changedAddress.ipv4.addr : 0;
      return true;
    case kI2:
      t.mappingUnchanged =
          SameAddress(t.mapped, m.mappedAddress.ipv4.addr, m.mappedAddress.ipv4.port);
      break;
    case kHairpin:
      t.hairpin = true;
      break;
    default:
      break;
  }
  return false;
}

// The passes; false when the wait itself failed.
bool RunPasses(NatTest& t, int socket1, int socket2) {
  u32 start = plat::TickMs();
  i32 pass = 0;
  while (pass < kPasses && plat::TickMs() - start < kLongestRunMs) {
    bool readable1 = false, readable2 = false;
    int rc =
        plat::WaitReadable(socket1, socket2, pass == 0 ? 0 : kPassWaitMs, &readable1, &readable2);
    if (rc < 0) {
      int code = plat::NetLastError();
      fprintf(stderr, "Error %d %s in select\n", code, plat::NetErrorText(code));
      return false;
    }
    if (rc == 0) {
      ++pass;
      SendNeeded(t, socket1, socket2);
      continue;
    }
    if (readable1 && TakeDatagram(t, socket1)) pass = 0;
    if (readable2 && TakeDatagram(t, socket2)) pass = 0;
  }
  return true;
}

// A socket can be bound to the mapped address only when it is one of this computer's own.
bool BehindNat(const MpSystemStunAddress& mapped) {
  int s = MpSystemStunOpenUdpSocket(0, mapped.addr, false);
  if (s == plat::kInvalidSocket) return true;
  plat::SocketClose(s);
  return false;
}

MpSystemNatType Classify(const NatTest& t) {
  if (!t.tests[kI].answered) return MP_STUN_NAT_BLOCKED;
  if (BehindNat(t.mapped)) {
    if (!t.mappingUnchanged) return MP_STUN_NAT_DEPENDENT_MAPPING;
    if (t.tests[kII].answered) return MP_STUN_NAT_INDEPENDENT_MAPPING_INDEPENDENT_FILTER;
    if (t.tests[kIII].answered) return MP_STUN_NAT_INDEPENDENT_MAPPING_ADDRESS_FILTER;
    return MP_STUN_NAT_INDEPENDENT_MAPPING_PORT_FILTER;
  }
  return t.tests[kII].answered ? MP_STUN_NAT_OPEN : MP_STUN_NAT_FIREWALL;
}

void LogMapping(bool preservesPort, bool hairpin) {
  DebugInfo(preservesPort ? "STUN> preserves ports" : "STUN> random port");
  DebugInfo(hairpin ? "STUN> will hairpin" : "STUN> no hairpin");
}

// The log lines for a test's result; true when the result gives a usable mapped address.
bool Report(MpSystemNatType type, bool preservesPort, bool hairpin) {
  static const char* const kMapping[] = {
      "STUN> Independent Mapping, Independent Filter",
      "STUN> Independent Mapping, Address Dependendent Filter",
      "STUN> Independent Mapping, Port Dependent Filter",
      "STUN> Dependent Mapping",
  };
  switch (type) {
    case MP_STUN_NAT_UNKNOWN:
      DebugInfo("STUN> Some unknown type error detetecting NAT type");
      return false;
    case MP_STUN_NAT_FAILURE:
      DebugError("MpSystemGetNetAddressFromStunServer", "Some stun error detetecting NAT type");
      return false;
    case MP_STUN_NAT_OPEN:
      DebugInfo("STUN> Open");
      return true;
    case MP_STUN_NAT_BLOCKED:
      DebugInfo("STUN> Blocked or could not reach STUN server");
      return false;
    case MP_STUN_NAT_INDEPENDENT_MAPPING_INDEPENDENT_FILTER:
    case MP_STUN_NAT_INDEPENDENT_MAPPING_ADDRESS_FILTER:
    case MP_STUN_NAT_INDEPENDENT_MAPPING_PORT_FILTER:
    case MP_STUN_NAT_DEPENDENT_MAPPING:
      DebugInfo("%s", kMapping[type - MP_STUN_NAT_INDEPENDENT_MAPPING_INDEPENDENT_FILTER]);
      LogMapping(preservesPort, hairpin);
      return true;
    case MP_STUN_NAT_FIREWALL:
      DebugInfo("STUN> Firewall");
      return true;
  }
  DebugInfo("STUN> Unknown NAT type: %d", static_cast<i32>(type));
  return false;
}
}  // namespace

void MpSystemStunNewTransactionId(u8 id[16], i32 test) {
  for (int i = 0; i < 4; ++i) {
    u32 r = MpSystemStunRandom32();
    for (int b = 0; b < 4; ++b) id[i * 4 + b] = static_cast<u8>(r >> (8 * b));
  }
  if (test != 0) id[0] = static_cast<u8>(test);
}

void MpSystemStunSendTestRequest(int socket, const MpSystemStunAddress* to, i32 test,
                                 const u8 id[16], bool verbose) {
  bool changeIp = false, changePort = false;
  switch (test) {
    case 1:
    case 5:
    case 10:
    case 11:
      break;
    case 2:
    case 4:
      changeIp = true;
      break;
    case 3:
      changePort = true;
      break;
    default:
      fprintf(stderr, "Test %d is unkown\n", test);
  }
  MpSystemStunMessage request;
  MpSystemStunBuildBindingRequest(&request, nullptr, changePort, changeIp, id);
  u8 buffer[MP_STUN_MAX_MESSAGE];
  u32 length = MpSystemStunEncodeMessage(&request, buffer, sizeof buffer, nullptr, verbose);
  MpSystemStunSendDatagram(socket, buffer, static_cast<i32>(length), to->addr, to->port, verbose);
  plat::SleepMs(kAfterSendMs);
}

MpSystemNatType MpSystemStunRunNatTest(const MpSystemStunAddress* server, bool verbose,
                                       bool* preservesPort, bool* hairpin, u16 localPort,
                                       MpSystemStunAddress* mapped) {
  if (hairpin) *hairpin = false;
  if (!server) return MP_STUN_NAT_FAILURE;
  if (localPort == 0) localPort = static_cast<u16>(MpSystemStunRandomPort());
  // The second socket takes the port above; there is none above the last.
  int socket1 =
      localPort == 0xFFFF ? plat::kInvalidSocket : MpSystemStunOpenUdpSocket(localPort, 0, verbose);
  int socket2 = socket1 == plat::kInvalidSocket
                    ? plat::kInvalidSocket
                    : MpSystemStunOpenUdpSocket(localPort + 1, 0, verbose);
  if (socket2 == plat::kInvalidSocket) {
    fprintf(stderr, "Some problem opening port/interface to send on\n");
    plat::SocketClose(socket1);
    return MP_STUN_NAT_FAILURE;
  }
  NatTest t{};
  t.server = *server;
  t.i2Destination = *server;
  t.mappingUnchanged = true;
  t.localPort = localPort;
  const i32 numbers[] = {MP_STUN_TEST_I, MP_STUN_TEST_I2, MP_STUN_TEST_II, MP_STUN_TEST_III,
                         MP_STUN_TEST_HAIRPIN};
  for (int which = kI; which <= kHairpin; ++which) {
    t.tests[which].number = numbers[which];
    MpSystemStunNewTransactionId(t.tests[which].id, numbers[which]);
  }
  bool waited = RunPasses(t, socket1, socket2);
  MpSystemNatType type = waited ? Classify(t) : MP_STUN_NAT_FAILURE;
  plat::SocketClose(socket1);
  plat::SocketClose(socket2);
  if (preservesPort) *preservesPort = t.preservesPort;
  if (hairpin) *hairpin = t.hairpin;
  if (mapped) *mapped = t.mapped;
  return type;
}

bool MpSystemGetNetAddressFromStunServer(u16 localPort, char* ip, u16* port) {
  DebugInfo("STUN client version: %s", "0.96");
  char name[256];
  MpSystemStunAddress server{};
  if (!plat::SettingGet("STUN_SERVER", name, sizeof name) ||
      !MpSystemStunResolveServer(name, &server)) {
    // A server that cannot be named is one that cannot be reached; nothing is sent anywhere.
    DebugInfo("STUN> Blocked or could not reach STUN server");
    return false;
  }
  if (server.addr == 0) {
    DebugError("MpSystemGetNetAddressFromStunServer", "Internal Error");
    return false;
  }
  bool preservesPort = false, hairpin = false;
  MpSystemStunAddress mapped{};
  MpSystemNatType type =
      MpSystemStunRunNatTest(&server, false, &preservesPort, &hairpin, localPort, &mapped);
  DebugInfo("STUN> Primary");
  bool ok = Report(type, preservesPort, hairpin);
  if (type != MP_STUN_NAT_FAILURE) {
    if (ip)
      snprintf(ip, 16, "%u.%u.%u.%u", (mapped.addr >> 24) & 0xFF, (mapped.addr >> 16) & 0xFF,
               (mapped.addr >> 8) & 0xFF, mapped.addr & 0xFF);
    if (port) *port = mapped.port;
  }
  return ok;
}
