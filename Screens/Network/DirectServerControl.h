// The manual connection's host side (the DirectServer screen): it shows the machine's
// addresses for the player to pass on, hosts a game on the profile's port and waits for the
// opponent; then both enter the pre-game with this program as the game's server.
#pragma once
#include "Engine/Core/EngTypes.h"

struct MWinCallbackInfo;

void DirectServerControlStartingCB();
void DirectServerControlTickCB();
// Starts hosting; false (with a popup) when the server could not be made.
bool DirectServerHostGame();
// The profile's port kept in range and shown in the Port field (5 digits).
void DirectServerCheckPort();
void DirectServerUpdateButtons();
bool DirectServerIsHosting();
bool DirectServerIsClientConnected();

void DirectServerHostButtonCB();
// user1: 0 the first local address, 1 the second, 2 the internet address.
void DirectServerCopyIpCB(MWinCallbackInfo* info, u32 user1, u32 user2);
void DirectServerIpCheckSiteCB();
void DirectServerQuitCB();
void DirectServerPortEditedCB(MWinCallbackInfo* info, u32 user1, u32 user2);

// For tests only: not hosting, nobody connected.
namespace direct_server_test {
void Reset();
}
