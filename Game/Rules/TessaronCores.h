// The tiles off the board: the main core (the shared supply), each player's core and each
// player's hand. The deal at a new game and the single moves between these places, keeping
// every tile's location right.
#pragma once
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"

void StacksInitVars();
bool StacksInit();
void StacksAddPieceToCore(StackRecord* stack, StackLayout* stackLayout, i32 pile, i32 tile);
i32 StacksTakeMouseOverPiece(StackRecord* stack, StackLayout* stackLayout);
i32 StacksRemovePiece(StackRecord* stack, StackLayout* stackLayout, i32 pile, i32 position);
// Some pile of the stack still has room for a tile.
bool StacksHasRoom(const StackRecord* stack);

bool HandsAddPieceToHand(HandRecord* hand, HandLayout* handLayout, i32 tile, bool fromMainCore);
i32 HandsRemovePiece(HandRecord* hand, HandLayout* handLayout, i32 slot);
i32 HandsTakeMouseOverPiece(HandRecord* hand, HandLayout* handLayout);
void HandsClearHands();
bool HandsInitVars();
