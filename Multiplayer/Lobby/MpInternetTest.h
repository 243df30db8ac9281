// The first-run internet test's share of the network: the game transport once as a server on
// the game port and once as a client that searches for a host, so that a firewall asks for
// its permissions now rather than in the middle of a game.
#pragma once
#include "Engine/Core/EngTypes.h"

// address: the host the client searches for (empty or nullptr: the client step is skipped).
void MpInternetTestRun(const char* address, u16 port);
