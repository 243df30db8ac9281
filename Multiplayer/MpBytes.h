// Bounded reading and writing of wire records, field by field: every step checks the room
// left, and a step past the end marks the whole read or write as failed (ok() false) instead of
// touching memory outside the buffer.
#pragma once
#include "Engine/EngTypes.h"

class MpByteWriter {
 public:
  MpByteWriter(u8* data, u32 size) : data_(data), size_(size) {}
  void U8(u8 v);
  void U16Be(u16 v);
  void U32Be(u32 v);
  void Bytes(const void* from, u32 n);
  void Zeros(u32 n);
  // A text field of width bytes: the text (cut to width - 1) and zeros to the end.
  void Text(const char* text, u32 width);
  u32 pos() const { return pos_; }
  bool ok() const { return ok_; }
  // Writes v at an earlier offset (a length filled in last).
  void U16BeAt(u32 at, u16 v);

 private:
  bool Room(u32 n);
  u8* data_;
  u32 size_;
  u32 pos_ = 0;
  bool ok_ = true;
};

class MpByteReader {
 public:
  MpByteReader(const u8* data, u32 size) : data_(data), size_(size) {}
  u8 U8();
  u16 U16Be();
  u32 U32Be();
  void Bytes(void* to, u32 n);
  void Skip(u32 n);
  // A text field of width bytes copied into out (width bytes): it must hold its NUL.
  void Text(char* out, u32 width);
  u32 pos() const { return pos_; }
  u32 left() const { return ok_ ? size_ - pos_ : 0; }
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  bool Room(u32 n);
  const u8* data_;
  u32 size_;
  u32 pos_ = 0;
  bool ok_ = true;
};
