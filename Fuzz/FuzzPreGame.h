// The pre-game exchange the multiplayer targets feed their messages to: this program's player
// (user id 101, "Alice") as the server of a two-player game or as its client, in the MpPreGame
// screen, with no transport under it (what it sends is refused and logged). Saved games and the
// resume exchange are wired as the program wires them, over the game's own saved-game
// callbacks and a per-user folder of the process's own; the player answers every question at
// once.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr u16 kFuzzLocalUserId = 101;
constexpr const char* kFuzzLocalName = "Alice";

using FuzzGameMessages = bool (*)(int opp, i32 id, const u8* payload, u32 len);
// Starts the exchange afresh as the server (one opponent) or as a client; the game's messages
// go to gameMessages when given (else they are not taken); answer is the player's to every
// question (1 yes, 0 no).
void FuzzPreGameStart(bool asServer, FuzzGameMessages gameMessages = nullptr, int answer = 1);
