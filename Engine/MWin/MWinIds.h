// The toolkit's string ids: every collection, window, button, font, texture and texture
// button is named by a string of at most 31 characters, compared exactly. An empty or null
// id never matches anything.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 MWIN_ID_SIZE = 32;

// Copies an id; refuses a null destination or source and a source of 32 characters or more.
bool MWinCopyID(char* dest, const char* source);
bool MWinIsEmptyID(const char* id);
// Both not empty and equal character by character.
bool MWinIsSameID(const char* a, const char* b);
// The id, or "(empty id)" for messages.
const char* MWinGetPrintableID(const char* id);
// Fills rect with x, y, w, h and answers it; null for a null rect.
f32* MWinSetArea(f32* rect, f32 x, f32 y, f32 w, f32 h);
