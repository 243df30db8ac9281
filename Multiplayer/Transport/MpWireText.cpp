/*
 * Turns strings into fields of exactly width bytes and back, so writer and reader stay in step;
 * the Text pair reserves a byte for the NUL, the Chars pair adds it on reading.
 */
#include "Multiplayer/Transport/MpWireText.h"

#include <cstring>

void MpWirePutZeros(EngByteWriter& put, u32 n) {
  for (u32 i = 0; i < n && put.ok(); ++i) put.U8(0);
}

void MpWirePutText(EngByteWriter& put, const char* text, u32 width) {
  if (width == 0) return;
  // A width of 4 keeps three characters and one zero; a null text gives four zeros.
  u32 n = text ? static_cast<u32>(strnlen(text, width - 1)) : 0;
  put.Bytes(text, n);
  MpWirePutZeros(put, width - n);
}

void MpWireSkip(EngByteReader& get, u32 n) {
  for (u32 i = 0; i < n && get.ok(); ++i) get.U8();
}

bool MpWireTakeText(EngByteReader& get, char* out, u32 width) {
  if (width == 0) return true;
  get.Bytes(out, width);
  if (memchr(out, 0, width)) return true;
  out[0] = 0;
  return false;
}

void MpWirePutChars(EngByteWriter& put, const char* text, u32 width) {
  u32 n = text ? static_cast<u32>(strnlen(text, width)) : 0;
  put.Bytes(text, n);
  MpWirePutZeros(put, width - n);
}

void MpWireTakeChars(EngByteReader& get, char* out, u32 width) {
  get.Bytes(out, width);
  out[width] = 0;
}
