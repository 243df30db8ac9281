// Bounded text copies.
#pragma once
#include "Engine/Core/EngTypes.h"

char* EngSafeStrcpy(char* dest, const char* src, i32 size);
// Takes non-const text, so pass a writable buffer, not a literal.
bool EngMiscRemoveTrailingNewLines(char* text);
