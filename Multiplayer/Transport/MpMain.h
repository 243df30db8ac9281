// The link state: whether this side is the game's server or a client and how many opponents it
// has; it closes the link when the opponent is lost, and
// raises, relays and reports data corruption. A link fails towards the game in these two ways
// only: the connection-lost callback and the data-corruption callback.
#pragma once
#include "Engine/Core/EngTypes.h"

// How the link fails towards the layer above (the pre-game). Each slot starts at its empty
// answer: nothing is told.
struct MpMainHooks {
  void (*connectionLost)() = [] {};
  // opp is the opponent that reported the corruption, -1 for one found here.
  bool (*dataCorruption)(int opp) = [](int) { return false; };
};

constexpr i8 MP_ROLE_NONE = -1;
constexpr i8 MP_ROLE_CLIENT = 0;
constexpr i8 MP_ROLE_SERVER = 1;

struct MpMainState {
  i8 role = MP_ROLE_NONE;
  i32 opponents = 0;
  MpMainHooks hooks;
  // A link is set up (MpMainSetup) and not yet closed: only then are its failures told.
  bool reporting = false;
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpMainUseState(MpMainState* state);

// Replaces the selected record's table with a copy of hooks; nullptr restores the empty answers.
void MpMainSetHooks(const MpMainHooks* hooks);
// No role, no opponents, the transport's callbacks called again after a shutdown, and the
// link's failures told until it closes: a closed link tells nothing more until the next set-up.
void MpMainSetup();
bool MpMainInit();
void MpMainSetConnection(u8 isServer, i32 opponents);
i8 MpMainGetRole();
i32 MpMainGetOpponents();
void MpMainCloseConnection();
// The transport's disconnected callback.
void MpMainOppDisconnectedCB(int opp);

void MpMainSendDataCorruption();
void MpMainSendDataCorruptionToOpp(int opp);
bool MpMainIncomingDataCorruption(int opp);
void MpMainDataCorruptionFromOpp(int opp);
void MpMainLocalDataCorruption();
