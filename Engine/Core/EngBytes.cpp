/*
 * Writes and reads numbers and raw bytes at a moving position in a fixed buffer, placing each byte
 * by shifts so that the machine's own byte order does not matter. Every access goes through Take,
 * and the first one that does not fit makes all later ones fail: the writer then writes nothing
 * and the reader gives zeros.
 */
#include "Engine/Core/EngBytes.h"

#include <cstring>

namespace {
// Copies the bit pattern without converting the value: 1.0f gives 0x3F800000.
u32 Bits(f32 v) {
  u32 bits;
  memcpy(&bits, &v, 4);
  return bits;
}
f32 FromBits(u32 bits) {
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}
}  // namespace

u8* EngByteWriter::Take(u32 n) {
  // Compared with the room left, since at_ + n could wrap. With size 10 and position 8, asking for
  // 4 fails and the position stays.
  if (!ok_ || n > size_ - at_) {
    ok_ = false;
    return nullptr;
  }
  u8* p = out_ + at_;
  at_ += n;
  return p;
}

void EngByteWriter::U8(u8 v) {
  if (u8* p = Take(1)) p[0] = v;
}

void EngByteWriter::U16LE(u16 v) {
  if (u8* p = Take(2)) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
  }
}

void EngByteWriter::U16BE(u16 v) {
  if (u8* p = Take(2)) {
    p[0] = static_cast<u8>(v >> 8);
    p[1] = static_cast<u8>(v);
  }
}

void EngByteWriter::U32LE(u32 v) {
  if (u8* p = Take(4))
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

void EngByteWriter::U32BE(u32 v) {
  if (u8* p = Take(4))
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (24 - 8 * i));
}

void EngByteWriter::F32LE(f32 v) { U32LE(Bits(v)); }
void EngByteWriter::F32BE(f32 v) { U32BE(Bits(v)); }

void EngByteWriter::Bytes(const void* from, u32 n) {
  if (u8* p = Take(n)) memcpy(p, from, n);
}

const u8* EngByteReader::Take(u32 n) {
  if (!ok_ || n > size_ - at_) {
    ok_ = false;
    return nullptr;
  }
  const u8* p = in_ + at_;
  at_ += n;
  return p;
}

u8 EngByteReader::U8() {
  const u8* p = Take(1);
  return p ? p[0] : 0;
}

u16 EngByteReader::U16LE() {
  const u8* p = Take(2);
  return p ? static_cast<u16>(p[0] | p[1] << 8) : 0;
}

u16 EngByteReader::U16BE() {
  const u8* p = Take(2);
  return p ? static_cast<u16>(p[0] << 8 | p[1]) : 0;
}

u32 EngByteReader::U32LE() {
  const u8* p = Take(4);
  if (!p) return 0;
  // Widened before shifting, since a byte of 0x80 or more moved up by 24 would not fit a signed
  // int.
  return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24;
}

u32 EngByteReader::U32BE() {
  const u8* p = Take(4);
  if (!p) return 0;
  return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | u32{p[3]};
}

f32 EngByteReader::F32LE() { return FromBits(U32LE()); }
f32 EngByteReader::F32BE() { return FromBits(U32BE()); }

void EngByteReader::Bytes(void* to, u32 n) {
  const u8* p = Take(n);
  if (p)
    memcpy(to, p, n);
  else if (n)
    memset(to, 0, n);
}
