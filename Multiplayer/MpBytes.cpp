/*
 * Moves numbers, high byte first, raw bytes and fixed-width text into and out of a buffer of known
 * size. Each access goes through Take, which hands out the next n bytes and advances, or clears
 * ok_ and hands out nothing. ok_ is not set again, so after one short step the later ones fail too
 * and a single ok() check at the end covers the record.
 */
#include "Multiplayer/MpBytes.h"

#include <cstring>

u8* MpByteWriter::Take(u32 n) {
  // Written as a subtraction because at_ never exceeds size_, whereas at_ + n could wrap for a
  // large n.
  if (!ok_ || n > size_ - at_) {
    ok_ = false;
    return nullptr;
  }
  u8* at = out_ + at_;
  at_ += n;
  return at;
}

void MpByteWriter::U8(u8 v) {
  if (u8* at = Take(1)) at[0] = v;
}

void MpByteWriter::U16BE(u16 v) {
  if (u8* at = Take(2)) {
    at[0] = static_cast<u8>(v >> 8);
    at[1] = static_cast<u8>(v);
  }
}

void MpByteWriter::U32BE(u32 v) {
  if (u8* at = Take(4))
    for (int i = 0; i < 4; ++i) at[i] = static_cast<u8>(v >> (24 - 8 * i));
}

void MpByteWriter::Bytes(const void* from, u32 n) {
  if (u8* at = Take(n); at && n) memcpy(at, from, n);
}

const u8* MpByteReader::Take(u32 n) {
  if (!ok_ || n > size_ - at_) {
    ok_ = false;
    return nullptr;
  }
  const u8* at = in_ + at_;
  at_ += n;
  return at;
}

u8 MpByteReader::U8() {
  const u8* at = Take(1);
  return at ? at[0] : 0;
}

u16 MpByteReader::U16BE() {
  const u8* at = Take(2);
  return at ? static_cast<u16>((at[0] << 8) | at[1]) : 0;
}

u32 MpByteReader::U32BE() {
  const u8* at = Take(4);
  return at ? (u32{at[0]} << 24) | (u32{at[1]} << 16) | (u32{at[2]} << 8) | u32{at[3]} : 0;
}

void MpByteReader::Bytes(void* to, u32 n) {
  const u8* at = Take(n);
  if (at && n)
    memcpy(to, at, n);
  else if (n)
    memset(to, 0, n);
}

void MpWritePutZeros(MpByteWriter& w, u32 n) {
  for (u32 i = 0; i < n && w.ok(); ++i) w.U8(0);
}

void MpWritePutText(MpByteWriter& w, const char* text, u32 width) {
  if (width == 0) return;
  // A width of 8 takes at most 7 characters, so a zero always follows; null text gives a field of
  // zeros.
  u32 n = text ? static_cast<u32>(strnlen(text, width - 1)) : 0;
  w.Bytes(text, n);
  MpWritePutZeros(w, width - n);
}

void MpReadSkip(MpByteReader& r, u32 n) {
  for (u32 i = 0; i < n && r.ok(); ++i) r.U8();
}

// A short buffer reads as zeros and so answers true here: check ok() as well.
bool MpReadTakeText(MpByteReader& r, char* out, u32 width) {
  if (width == 0) return true;
  r.Bytes(out, width);
  if (memchr(out, 0, width)) return true;
  out[0] = 0;
  return false;
}
