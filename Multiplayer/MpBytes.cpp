#include "Multiplayer/MpBytes.h"

#include <cstring>

bool MpByteWriter::Room(u32 n) {
  if (ok_ && n <= size_ - pos_) return true;
  ok_ = false;
  return false;
}

void MpByteWriter::U8(u8 v) {
  if (Room(1)) data_[pos_++] = v;
}

void MpByteWriter::U16Be(u16 v) {
  U8(static_cast<u8>(v >> 8));
  U8(static_cast<u8>(v));
}

void MpByteWriter::U32Be(u32 v) {
  U16Be(static_cast<u16>(v >> 16));
  U16Be(static_cast<u16>(v));
}

void MpByteWriter::Bytes(const void* from, u32 n) {
  if (!Room(n)) return;
  if (n) memcpy(data_ + pos_, from, n);
  pos_ += n;
}

void MpByteWriter::Zeros(u32 n) {
  if (!Room(n)) return;
  memset(data_ + pos_, 0, n);
  pos_ += n;
}

void MpByteWriter::Text(const char* text, u32 width) {
  if (!Room(width) || width == 0) return;
  u32 n = text ? static_cast<u32>(strnlen(text, width - 1)) : 0;
  Bytes(text, n);
  Zeros(width - n);
}

void MpByteWriter::U16BeAt(u32 at, u16 v) {
  if (!ok_ || at > pos_ || pos_ - at < 2) {
    ok_ = false;
    return;
  }
  data_[at] = static_cast<u8>(v >> 8);
  data_[at + 1] = static_cast<u8>(v);
}

bool MpByteReader::Room(u32 n) {
  if (ok_ && n <= size_ - pos_) return true;
  ok_ = false;
  return false;
}

u8 MpByteReader::U8() { return Room(1) ? data_[pos_++] : 0; }

u16 MpByteReader::U16Be() {
  if (!Room(2)) return 0;
  u16 v = static_cast<u16>((data_[pos_] << 8) | data_[pos_ + 1]);
  pos_ += 2;
  return v;
}

u32 MpByteReader::U32Be() {
  u32 high = U16Be();
  return (high << 16) | U16Be();
}

void MpByteReader::Bytes(void* to, u32 n) {
  if (!Room(n)) return;
  if (n) memcpy(to, data_ + pos_, n);
  pos_ += n;
}

void MpByteReader::Skip(u32 n) {
  if (Room(n)) pos_ += n;
}

void MpByteReader::Text(char* out, u32 width) {
  if (!Room(width) || width == 0) return;
  if (!memchr(data_ + pos_, 0, width)) {
    ok_ = false;
    out[0] = 0;
    return;
  }
  Bytes(out, width);
}
