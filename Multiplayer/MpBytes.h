// Bounded reading and writing of wire records, field by field: every step checks the room
// left, and a step past the end is not taken (a read answers zeros) and clears ok(), so a short
// buffer is seen once at the end. The same calls as the engine's byte codec is to have, so the
// lobby messages and STUN move over to it by name.
#pragma once
#include "Engine/EngTypes.h"

class MpByteWriter {
 public:
  MpByteWriter(u8* out, u32 size) : out_(out), size_(out ? size : 0) {}
  void U8(u8 v);
  void U16BE(u16 v);
  void U32BE(u32 v);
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

class MpByteReader {
 public:
  MpByteReader(const u8* in, u32 size) : in_(in), size_(in ? size : 0) {}
  u8 U8();
  u16 U16BE();
  u32 U32BE();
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

// Fixed-size text fields and runs of zeros over the codec.
void MpWritePutZeros(MpByteWriter& w, u32 n);
// The text cut to width - 1 bytes, then zeros to the field's end.
void MpWritePutText(MpByteWriter& w, const char* text, u32 width);
void MpReadSkip(MpByteReader& r, u32 n);
// The field's width bytes into out (width bytes); false when they hold no NUL (out is then
// emptied).
bool MpReadTakeText(MpByteReader& r, char* out, u32 width);
