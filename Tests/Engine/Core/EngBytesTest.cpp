// The byte writer and reader: each field kind lays its bytes in the stated order and reads
// them back, floats keep their bits, and a buffer too short for a field writes nothing past
// its end, reads zeros and clears ok for good.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Engine/Core/EngBytes.h"

namespace {

// Comparing bits is needed where == misleads: -0.0f equals 0.0f, and a NaN does not equal even
// itself. Copying with memcpy reads the bits without breaking the aliasing rules.
u32 Bits(f32 v) {
  u32 b;
  memcpy(&b, &v, 4);
  return b;
}
// Makes values that a literal cannot express, such as a NaN with chosen payload bits.
f32 FromBits(u32 b) {
  f32 v;
  memcpy(&v, &b, 4);
  return v;
}

// One row serves both table tests, the one with exact room and the one with a byte too few.
struct FieldCase {
  const char* name;
  std::function<void(EngByteWriter&)> write;
  // Also sets the buffer sizes, so it must not be empty: the short test takes one off its length.
  std::vector<u8> bytes;
  // Reads the field back and answers whether it is what was written.
  std::function<bool(EngByteReader&)> readsBack;
};

// Ends in zero to show that a run goes by its length and does not stop at a zero byte.
const u8 kRun[3] = {0xDE, 0xAD, 0x00};

const FieldCase kFields[] = {
    {"U8",
     [](EngByteWriter& w) { w.U8(0xA5); },
     {0xA5},
     [](EngByteReader& r) { return r.U8() == 0xA5; }},
    {"U16LE",
     [](EngByteWriter& w) { w.U16LE(0x1234); },
     {0x34, 0x12},
     [](EngByteReader& r) { return r.U16LE() == 0x1234; }},
    {"U16BE",
     [](EngByteWriter& w) { w.U16BE(0x1234); },
     {0x12, 0x34},
     [](EngByteReader& r) { return r.U16BE() == 0x1234; }},
    {"U32LE",
     [](EngByteWriter& w) { w.U32LE(0x89ABCDEFu); },
     {0xEF, 0xCD, 0xAB, 0x89},
     [](EngByteReader& r) { return r.U32LE() == 0x89ABCDEFu; }},
    {"U32BE",
     [](EngByteWriter& w) { w.U32BE(0x89ABCDEFu); },
     {0x89, 0xAB, 0xCD, 0xEF},
     [](EngByteReader& r) { return r.U32BE() == 0x89ABCDEFu; }},
    {"F32LE 1.6",
     [](EngByteWriter& w) { w.F32LE(1.6f); },
     {0xCD, 0xCC, 0xCC, 0x3F},
     [](EngByteReader& r) { return r.F32LE() == 1.6f; }},
    {"F32BE 1.6",
     [](EngByteWriter& w) { w.F32BE(1.6f); },
     {0x3F, 0xCC, 0xCC, 0xCD},
     [](EngByteReader& r) { return r.F32BE() == 1.6f; }},
    {"F32LE -0",
     [](EngByteWriter& w) { w.F32LE(-0.0f); },
     {0x00, 0x00, 0x00, 0x80},
     [](EngByteReader& r) { return Bits(r.F32LE()) == 0x80000000u; }},
    {"F32BE NaN payload",
     [](EngByteWriter& w) { w.F32BE(FromBits(0x7FC01234u)); },
     {0x7F, 0xC0, 0x12, 0x34},
     [](EngByteReader& r) { return Bits(r.F32BE()) == 0x7FC01234u; }},
    {"Bytes",
     [](EngByteWriter& w) { w.Bytes(kRun, 3); },
     {0xDE, 0xAD, 0x00},
     [](EngByteReader& r) {
       u8 back[3];
       // A short read fills the array with zeros, which the comparison with kRun then rejects.
       r.Bytes(back, 3);
       return memcmp(back, kRun, 3) == 0;
     }},
};

TEST(EngBytes, EachFieldIsLaidInItsOrderAndReadsBack) {
  for (const FieldCase& c : kFields) {
    // Two guard bytes follow the field, but the writer is told only the field's own length. For
    // U16LE that means four bytes of memory, room for two, and out[2] must remain 0xEE.
    std::vector<u8> out(c.bytes.size() + 2, 0xEE);
    EngByteWriter w(out.data(), static_cast<u32>(c.bytes.size()));
    c.write(w);
    EXPECT_TRUE(w.ok()) << c.name;
    EXPECT_EQ(w.at(), c.bytes.size()) << c.name;
    EXPECT_EQ(std::vector<u8>(out.begin(), out.begin() + c.bytes.size()), c.bytes) << c.name;
    EXPECT_EQ(out[c.bytes.size()], 0xEE) << c.name << ": nothing past the field";

    EngByteReader r(c.bytes.data(), static_cast<u32>(c.bytes.size()));
    EXPECT_TRUE(c.readsBack(r)) << c.name;
    EXPECT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.at(), c.bytes.size()) << c.name;
  }
}

TEST(EngBytes, AFieldThatDoesNotFitWritesNothingAndReadsZeros) {
  for (const FieldCase& c : kFields) {
    // One byte too few: room for 3 when the field takes 4, and none at all for U8.
    const u32 room = static_cast<u32>(c.bytes.size()) - 1;
    std::vector<u8> out(c.bytes.size(), 0xEE);
    EngByteWriter w(out.data(), room);
    c.write(w);
    EXPECT_FALSE(w.ok()) << c.name;
    // A refused field is not written in part and does not move the position.
    EXPECT_EQ(w.at(), 0u) << c.name;
    EXPECT_EQ(out, std::vector<u8>(c.bytes.size(), 0xEE)) << c.name;

    // The memory holds the whole field and only the stated room is short, so the reader has to go
    // by the room.
    std::vector<u8> in = c.bytes;
    EngByteReader r(in.data(), room);
    EXPECT_FALSE(c.readsBack(r)) << c.name << ": a short read answers zeros";
    EXPECT_FALSE(r.ok()) << c.name;
  }
}

// Three bytes hold the first pair, and the second pair finds only one left. The single byte after
// it would fit there, but accepting it would put it where the missing field belongs.
TEST(EngBytes, OkStaysClearedOnceAFieldDidNotFit) {
  u8 out[4] = {};
  EngByteWriter w(out, 3);
  w.U16BE(0x0102);
  w.U16BE(0x0304);  // does not fit
  w.U8(0x05);       // would fit, but the record is already short
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.at(), 2u);
  EXPECT_EQ(out[2], 0);

  const u8 in[3] = {1, 2, 3};
  EngByteReader r(in, 3);
  EXPECT_EQ(r.U16BE(), 0x0102);
  EXPECT_EQ(r.U16BE(), 0);
  // The third input byte is 3, so a zero here shows that the reader no longer reads after its
  // first failure.
  EXPECT_EQ(r.U8(), 0);
  EXPECT_FALSE(r.ok());
  // Filled with nines first, so that the zeroing can be seen.
  u8 run[2] = {9, 9};
  r.Bytes(run, 2);
  EXPECT_EQ(run[0], 0) << "a short run is zeroed";
  EXPECT_EQ(run[1], 0);
}

TEST(EngBytes, ANullBufferHasNoRoom) {
  // The stated 16 bytes do not count when there is no memory behind them.
  EngByteWriter w(nullptr, 16);
  w.U8(1);
  EXPECT_FALSE(w.ok());
  EngByteReader r(nullptr, 16);
  EXPECT_EQ(r.U32LE(), 0u);
  EXPECT_FALSE(r.ok());
  EngByteWriter empty(nullptr, 0);
  empty.Bytes(nullptr, 0);
  EXPECT_TRUE(empty.ok()) << "an empty run fits anywhere";
}

}  // namespace
