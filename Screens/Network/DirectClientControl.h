// The manual connection's search side (the DirectClient screen): the player picks or types the
// host's address and port, keeps addresses in the saved list, and searches until the host
// answers; then both enter the pre-game with the host as the game's server.
#pragma once
#include "Engine/Core/EngTypes.h"

struct MWinCallbackInfo;

void DirectClientControlStartingCB();
void DirectClientControlTickCB();
// The list, the fields and the buttons brought in step with the list and the search.
void DirectClientUpdateButtons();
// The current port kept in range and shown in the Port field (5 digits).
void DirectClientCheckPort();
// Starts the search at the current address and port; false (with a popup) when it could not.
bool DirectClientStartSearch();
bool DirectClientIsSearching();
bool DirectClientHasFoundHost();

void DirectClientSearchCB();
void DirectClientQuitCB();
void DirectClientIpListSelectedCB(MWinCallbackInfo* info, u32 user1, u32 user2);
void DirectClientIpEditedCB(MWinCallbackInfo* info, u32 user1, u32 user2);
void DirectClientPortEditedCB(MWinCallbackInfo* info, u32 user1, u32 user2);
void DirectClientAddIpCB();
void DirectClientAddIpNameEnteredCB(i32 answer);
void DirectClientDelIpCB();
void DirectClientPasteCB();

// For tests only: idle, nothing found, no message waiting.
namespace direct_client_test {
void Reset();
}
