// The game view's share of the input: the pointer turning, tilting and panning the camera with
// Ctrl and Shift, or moving the hover and the held item; buttons, the wheel and the keys; the
// keys and typed characters of the chat in a network game and on the MpPreGame screen.
#pragma once
#include "Engine/Core/EngTypes.h"

void GameInputMouseMove(i32 x, i32 y);
bool GameInputKeyDown(i32 key);
bool GameInputChar(i32 character);
// Forgets the last pointer position (the next move is taken as no movement).
void GameInputReset();
// The game view takes the pointer where it now is, as the menus hand over to it: the moves
// made in the menus were the toolkit's, and the hover and the next click would otherwise act
// where the pointer was when the game view was left (a click on the board after Resume
// pressed the menu button again).
void GameInputTakePointer();
