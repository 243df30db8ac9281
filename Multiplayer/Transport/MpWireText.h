// Fixed-size text fields and runs of zeros of the multiplayer wire records, over the engine's
// byte codec: a text is written cut to its field with the rest zero-filled, and read only when
// its field holds its NUL.
#pragma once
#include "Engine/Core/EngBytes.h"

void MpWirePutZeros(EngByteWriter& put, u32 n);
// The text cut to width - 1 bytes, then zeros to the field's end.
void MpWirePutText(EngByteWriter& put, const char* text, u32 width);
void MpWireSkip(EngByteReader& get, u32 n);
// The field's width bytes into out (width bytes); false when they hold no NUL (out is then
// emptied).
bool MpWireTakeText(EngByteReader& get, char* out, u32 width);
// A field whose text may fill it to its last byte: the text cut to width bytes, then zeros.
void MpWirePutChars(EngByteWriter& put, const char* text, u32 width);
// The field's width bytes into out (width + 1 bytes), read up to the first NUL and always
// terminated: a field without its NUL gives all its width characters.
void MpWireTakeChars(EngByteReader& get, char* out, u32 width);
