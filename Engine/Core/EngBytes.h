// One bounded byte writer and reader for every record the program stores or sends: 8-, 16- and
// 32-bit fields little- or big-endian, floats by their bits, runs of bytes. Each works over a
// buffer of a stated size; a field that does not fit is not written (a read answers zeros) and
// clears ok, so a short buffer is seen once at the end instead of at every field.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngByteWriter {
 public:
  EngByteWriter(u8* out, u32 size) : out_(out), size_(out ? size : 0) {}
  void U8(u8 v);
  void U16LE(u16 v);
  void U16BE(u16 v);
  void U32LE(u32 v);
  void U32BE(u32 v);
  void F32LE(f32 v);
  void F32BE(f32 v);
  void Bytes(const void* from, u32 n);
  bool ok() const { return ok_; }
  u32 at() const { return at_; }

 private:
  u8* Take(u32 n);
  u8* out_;
  u32 size_;
  u32 at_ = 0;
  bool ok_ = true;
};

class EngByteReader {
 public:
  EngByteReader(const u8* in, u32 size) : in_(in), size_(in ? size : 0) {}
  u8 U8();
  u16 U16LE();
  u16 U16BE();
  u32 U32LE();
  u32 U32BE();
  f32 F32LE();
  f32 F32BE();
  // Copies n bytes out; past the end the destination is zeroed.
  void Bytes(void* to, u32 n);
  bool ok() const { return ok_; }
  u32 at() const { return at_; }

 private:
  const u8* Take(u32 n);
  const u8* in_;
  u32 size_;
  u32 at_ = 0;
  bool ok_ = true;
};
