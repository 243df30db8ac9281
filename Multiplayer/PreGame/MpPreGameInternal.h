// Shared between the pre-game's set-up and senders and its message handlers.
#pragma once
#include "Multiplayer/PreGame/MpPreGame.h"

MpPreGameState& MpPreGameS();
// The number of players of the game details, kept within the five records.
i32 MpPreGamePlayers();
bool MpPreGameScreenShown();
void MpPreGameUpdateStatus();
void MpPreGameUpdatePanel();
void MpPreGameLookForResumableGame(i32 player);
// The resumption state, with the status line brought up to date.
void MpPreGameResumeTo(i32 state);
// A game message has come while every player is ready and has pressed Start: the other side
// has started its game, and this side starts its own before the message reaches the game. True
// when it did.
bool MpPreGameStartBeforeGameMessage();
