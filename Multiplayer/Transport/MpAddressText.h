// An ENet address as a player or a maintainer reads it in the log: the dotted IPv4 address and
// the port ("127.0.0.1:47124"). Shared by the game transport and the lobby's join.
#pragma once
#include <enet/enet.h>

#include "Engine/Core/EngTypes.h"

// "255.255.255.255:65535" and its NUL.
constexpr i32 MP_ADDRESS_TEXT_SIZE = 22;

// Writes the address into out and returns out.
const char* MpAddressText(const ENetAddress& address, char (&out)[MP_ADDRESS_TEXT_SIZE]);
