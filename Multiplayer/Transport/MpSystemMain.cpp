// The transport's record and its set-up: which record the operations work on, the callbacks
// and whether they are called, ENet's start, the peers' log tags, and the dotted address
// parser. The rest of the module is split by concern into the MpSystemMain*.cpp files next to
// this one, which share MpSystemMainInternal.h.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

MpSystemMainState g_ownState;

}  // namespace

namespace mpsm {

MpSystemMainState* g_state = &g_ownState;

// The peer's tag, for log lines only.
const char* PeerName(const ENetPeer* peer) {
  return peer && peer->data ? static_cast<const char*>(peer->data) : nullptr;
}

void SetPeerName(ENetPeer* peer, const char* name) {
  if (peer) peer->data = const_cast<char*>(name);
}

}  // namespace mpsm

void MpSystemMainUseState(MpSystemMainState* state) { g_state = state ? state : &g_ownState; }
MpSystemMainState* MpSystemMainGetState() { return g_state; }

bool MpSystemMainParseIpv4(const char* text, ENetAddress* address) {
  if (!text || !address) return false;
  u8 parts[4] = {};
  const char* c = text;
  for (int i = 0; i < 4; ++i) {
    int value = 0, digits = 0;
    while (*c >= '0' && *c <= '9' && digits < 4) {
      value = value * 10 + (*c - '0');
      ++digits;
      ++c;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    parts[i] = static_cast<u8>(value);
    if (i < 3 && *c++ != '.') return false;
  }
  if (*c != 0) return false;
  memcpy(&address->host, parts, sizeof(parts));  // network order: the first part first
  return true;
}

void MpSystemMainSetHooks(const MpSystemMainHooks* hooks) {
  g_state->hooks = hooks ? *hooks : MpSystemMainHooks{};
  g_state->delivering = true;
}

bool MpSystemMainInit() {
  if (g_state->initialised) {
    DebugError("MpSystemMainInit", "Already init'd");
    enet_deinitialize();
    g_state->initialised = 0;
  }
  g_state->searching = 0;
  g_state->connected = 0;
  g_state->confirming = 0;
  DebugInfo("MPSM> Starting initialisation ...");
  if (enet_initialize() != 0) {
    DebugError("MpSystemMainInit", "enet_initialize() failed");
    return false;
  }
  DebugInfo("MPSM> Initialisation complete.");
  g_state->initialised = 1;
  return true;
}

bool MpSystemMainIsInit() { return g_state->initialised != 0; }

void MpSystemMainResumeDelivery() { g_state->delivering = true; }
