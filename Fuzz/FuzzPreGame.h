// The pre-game exchange the multiplayer targets feed their messages to: this program's player
// (user id 101, "Alice") as the server of a two-player game or as its client, in the MpPreGame
// screen, with no transport under it (what it sends is refused and logged).
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr u16 kFuzzLocalUserId = 101;
constexpr const char* kFuzzLocalName = "Alice";

using FuzzGameMessages = bool (*)(int opp, i32 id, const u8* payload, u32 len);
// Starts the exchange afresh as the server (one opponent) or as a client; the game's messages
// go to gameMessages when given (else they are not taken).
void FuzzPreGameStart(bool asServer, FuzzGameMessages gameMessages = nullptr);
