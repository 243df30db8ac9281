// The STUN client (classic STUN: binding requests with CHANGE-REQUEST) and the NAT-type test
// the lobby runs before its first log-in: the mapped public address of the player's port goes
// to the lobby server, and the kind of router is written to the log.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr u16 MP_STUN_PORT = 3478;
constexpr u32 MP_STUN_MAX_MESSAGE = 2048;
constexpr u32 MP_STUN_MAX_STRING = 256;  // 255 bytes and the NUL the record adds
constexpr u32 MP_STUN_MAX_REASON = 258;  // 257 bytes and the NUL
constexpr u32 MP_STUN_MAX_UNKNOWN = 8;

enum : u16 {
  MP_STUN_BINDING_REQUEST = 0x0001,
  MP_STUN_BINDING_RESPONSE = 0x0101,
  MP_STUN_BINDING_ERROR_RESPONSE = 0x0111,
};

enum : u16 {
  MP_STUN_MAPPED_ADDRESS = 0x0001,
  MP_STUN_RESPONSE_ADDRESS = 0x0002,
  MP_STUN_CHANGE_REQUEST = 0x0003,
  MP_STUN_SOURCE_ADDRESS = 0x0004,
  MP_STUN_CHANGED_ADDRESS = 0x0005,
  MP_STUN_USERNAME = 0x0006,
  MP_STUN_PASSWORD = 0x0007,
  MP_STUN_MESSAGE_INTEGRITY = 0x0008,
  MP_STUN_ERROR_CODE = 0x0009,
  MP_STUN_UNKNOWN_ATTRIBUTES = 0x000A,
  MP_STUN_REFLECTED_FROM = 0x000B,
  // Servers of the later STUN standard send XOR-MAPPED-ADDRESS under its number there; it is
  // read as the same attribute, and its value, like 0x8020's, is kept as it stands.
  MP_STUN_XOR_MAPPED_ADDRESS_STANDARD = 0x0020,
  MP_STUN_XOR_ONLY = 0x0021,
  MP_STUN_XOR_MAPPED_ADDRESS = 0x8020,
  MP_STUN_SERVER_NAME = 0x8022,
  MP_STUN_SECONDARY_ADDRESS = 0x8050,
};

// CHANGE-REQUEST flags.
constexpr u32 MP_STUN_CHANGE_IP = 4;
constexpr u32 MP_STUN_CHANGE_PORT = 2;

// Host byte order.
struct MpSystemStunAddress {
  u16 port;
  u32 addr;
};

struct MpSystemStunAtrAddress {
  u8 pad;
  u8 family;
  MpSystemStunAddress ipv4;
};

struct MpSystemStunAtrString {
  char value[MP_STUN_MAX_STRING];
  u16 sizeValue;
};

struct MpSystemStunAtrError {
  u8 errorClass;
  u8 number;
  char reason[MP_STUN_MAX_REASON];
  u16 sizeReason;
};

struct MpSystemStunAtrUnknown {
  u16 attrType[MP_STUN_MAX_UNKNOWN];
  u16 numAttributes;
};

struct MpSystemStunMessage {
  u16 msgType;
  u16 msgLength;
  u8 id[16];
  bool hasMappedAddress;
  MpSystemStunAtrAddress mappedAddress;
  bool hasResponseAddress;
  MpSystemStunAtrAddress responseAddress;
  bool hasChangeRequest;
  u32 changeRequest;
  bool hasSourceAddress;
  MpSystemStunAtrAddress sourceAddress;
  bool hasChangedAddress;
  MpSystemStunAtrAddress changedAddress;
  bool hasUsername;
  MpSystemStunAtrString username;
  bool hasPassword;
  MpSystemStunAtrString password;
  bool hasMessageIntegrity;
  u8 messageIntegrity[20];
  bool hasErrorCode;
  MpSystemStunAtrError errorCode;
  bool hasUnknownAttributes;
  MpSystemStunAtrUnknown unknownAttributes;
  bool hasReflectedFrom;
  MpSystemStunAtrAddress reflectedFrom;
  bool hasXorMappedAddress;
  MpSystemStunAtrAddress xorMappedAddress;
  bool xorOnly;
  bool hasServerName;
  MpSystemStunAtrString serverName;
  bool hasSecondaryAddress;
  MpSystemStunAtrAddress secondaryAddress;
};

enum MpSystemNatType : i32 {
  MP_STUN_NAT_UNKNOWN = 0,
  MP_STUN_NAT_FAILURE = 1,
  MP_STUN_NAT_OPEN = 2,
  MP_STUN_NAT_BLOCKED = 3,
  MP_STUN_NAT_INDEPENDENT_MAPPING_INDEPENDENT_FILTER = 4,
  MP_STUN_NAT_INDEPENDENT_MAPPING_ADDRESS_FILTER = 5,
  MP_STUN_NAT_INDEPENDENT_MAPPING_PORT_FILTER = 6,
  MP_STUN_NAT_DEPENDENT_MAPPING = 7,
  MP_STUN_NAT_FIREWALL = 8,
};

// The test numbers, carried in the first byte of each request's transaction id.
enum : i32 {
  MP_STUN_TEST_I = 1,
  MP_STUN_TEST_II = 2,
  MP_STUN_TEST_III = 3,
  MP_STUN_TEST_I2 = 10,
  MP_STUN_TEST_HAIRPIN = 11,
};

// Runs the test from localPort and localPort + 1 against the server named by the STUN_SERVER
// setting; writes the mapped address as dotted text (ip holds at least 16 bytes) and its port.
bool MpSystemGetNetAddressFromStunServer(u16 localPort, char* ip, u16* port);

MpSystemNatType MpSystemStunRunNatTest(const MpSystemStunAddress* server, bool verbose,
                                       bool* preservesPort, bool* hairpin, u16 localPort,
                                       MpSystemStunAddress* mapped);

// A request is sent again with the transaction id it was first sent with.
void MpSystemStunNewTransactionId(u8 id[16], i32 test);
void MpSystemStunSendTestRequest(int socket, const MpSystemStunAddress* to, i32 test,
                                 const u8 id[16], bool verbose);
void MpSystemStunBuildBindingRequest(MpSystemStunMessage* message, const char* username,
                                     bool changePort, bool changeIp, const u8 id[16]);
// The wire form's length, or 0 when it does not fit in size bytes.
u32 MpSystemStunEncodeMessage(const MpSystemStunMessage* message, u8* buffer, u32 size,
                              const char* password, bool verbose);
bool MpSystemStunDecodeMessage(const u8* data, u32 length, MpSystemStunMessage* message,
                               bool verbose);

bool MpSystemStunResolveServer(const char* name, MpSystemStunAddress* server);
bool MpSystemStunResolveHostAndPort(const char* text, u32* ip, u16* port, u16 defaultPort);

int MpSystemStunOpenUdpSocket(u16 port, u32 interfaceIp, bool verbose);
bool MpSystemStunReceiveDatagram(int socket, u8* buffer, i32* length, u32* fromIp, u16* fromPort,
                                 bool verbose);
bool MpSystemStunSendDatagram(int socket, const u8* data, i32 length, u32 toIp, u16 toPort,
                              bool verbose);

u32 MpSystemStunRandom32();
u32 MpSystemStunRandomPort();
