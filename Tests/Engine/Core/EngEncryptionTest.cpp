/*
 * Checks the encryption calls against AES worked out separately with LibTomCrypt. The format is a
 * 16-byte counter block followed by the data XORed with a keystream, and each keystream block is
 * the AES of the counter, raised by one per block. The key is state held by the module:
 * EngEncryptionInit must set it before anything is enciphered or deciphered, and it stays until
 * set again. The fixture therefore sets it before each of its tests, while the test for the
 * missing key runs in a process of its own.
 */
#include <gtest/gtest.h>
#include <tomcrypt.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Core/EngEncryption.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngRandom.h"
#include "Tests/Support/TestSupport.h"

namespace {
using Bytes = std::vector<u8>;
// Sixteen characters, the longest length accepted, so it fills the key with no padding.
constexpr char kPassword[] = "ABCDEFGHIJKLMNOP";

// AES-128 of one block under a key, computed with the plain block mode.
Bytes EcbBlock(const char* password, const Bytes& block) {
  // Starts as zeros, so a shorter password is padded in the same way as the tested code must do
  // it. The password may have at most 16 characters, or the copy would run past the key.
  u8 key[16] = {};
  memcpy(key, password, strlen(password));
  symmetric_ECB ecb;
  // The cipher is looked up by name, so it must already be registered with the library when this
  // runs.
  EXPECT_EQ(ecb_start(find_cipher("aes"), key, 16, 0, &ecb), CRYPT_OK);
  Bytes out(16);
  EXPECT_EQ(ecb_encrypt(block.data(), out.data(), 16, &ecb), CRYPT_OK);
  ecb_done(&ecb);
  return out;
}

// Deciphering zeros gives the keystream itself.
Bytes Keystream(const Bytes& counter, u32 length) {
  Bytes buffer(counter);
  // The layout is 16 counter bytes and then the zeros. XOR with zero leaves the keystream
  // unchanged.
  buffer.resize(16 + length, 0);
  EXPECT_TRUE(EngEncryptionDecrypt(buffer.data(), length));
  // Deciphering works in place and moves the result to the front, so the 16 bytes left at the end
  // are cut off.
  buffer.resize(length);
  return buffer;
}

Bytes Record(u32 length) {
  Bytes record(length);
  // Steps by 7 modulo 256, giving 3, 10, 17 and so on. No value repeats within 256 bytes, so
  // misplaced blocks show up.
  for (u32 i = 0; i < length; ++i) record[i] = static_cast<u8>(i * 7 + 3);
  return record;
}

class EngEncryption : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EngEncryptionInit(kPassword)); }
};
}  // namespace

// One to 16 characters are accepted; null, empty and 17 are not. The last case succeeds and leaves
// its key in place, so later tests have to set their own.
TEST(EngEncryptionInitTest, PasswordLengths) {
  struct Case {
    const char* password;
    bool ok;
  } cases[] = {{nullptr, false},
               {"", false},
               {"ABCDEFGHIJKLMNOP", true},
               {"ABCDEFGHIJKLMNOPQ", false},
               {"A", true}};
  for (const Case& c : cases) {
    tess::test::LogCapture log;
    EXPECT_EQ(EngEncryptionInit(c.password), c.ok) << (c.password ? c.password : "null");
    // The complaint must appear when the password is refused, and must be absent when it is
    // accepted.
    EXPECT_EQ(log.Contains("( EngEncryptionInit )    Invalid password"), !c.ok);
    // The password itself is never written to the log, accepted or not.
    if (c.password && c.password[0]) {
      EXPECT_FALSE(log.Contains(c.password));
    }
  }
}

TEST_F(EngEncryption, KeystreamIsAesOfTheLittleEndianCounter) {
  // Bytes 0 and 1 at 0xFF: the step to block 1 carries into byte 2.
  Bytes counter = {0xFF, 0xFF, 0x12, 0x34, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Bytes next = counter;
  next[0] = 0;
  next[1] = 0;
  next[2] = 0x13;
  // Forty bytes make two full blocks and a half one.
  Bytes stream = Keystream(counter, 40);
  Bytes block0 = EcbBlock(kPassword, counter), block1 = EcbBlock(kPassword, next);
  // The counter after next: byte 0 goes from 0 to 1 and the carry in byte 2 stays.
  Bytes block2 = EcbBlock(kPassword, {1, 0, 0x13, 0x34, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 16), block0);
  EXPECT_EQ(Bytes(stream.begin() + 16, stream.begin() + 32), block1);
  // The last, partial block uses the start of its keystream block.
  EXPECT_EQ(Bytes(stream.begin() + 32, stream.end()), Bytes(block2.begin(), block2.begin() + 8));
}

TEST_F(EngEncryption, CarryRunsThroughTheWholeBlock) {
  // The highest counter there is. Adding one carries through all 16 bytes and wraps to zero, which
  // is the second block's expected input.
  Bytes counter(16, 0xFF);
  Bytes stream = Keystream(counter, 32);
  EXPECT_EQ(Bytes(stream.begin() + 16, stream.end()), EcbBlock(kPassword, Bytes(16, 0)));
}

TEST(EngEncryptionKeyTest, ShortPasswordIsPaddedWithZeros) {
  ASSERT_TRUE(EngEncryptionInit("ABC"));
  Bytes counter(16, 0x42);
  // Both sides start from the three characters alone, so they agree only if the tested code also
  // fills the other 13 key bytes with zeros.
  EXPECT_EQ(Keystream(counter, 16), EcbBlock("ABC", counter));
}

TEST_F(EngEncryption, EncipheredBufferIsCounterThenDataXorKeystream) {
  Bytes record = Record(680);
  // The caller owns the returned buffer and releases it with free. It is 16 bytes longer than the
  // data, 696 here.
  u8* buffer = EngEncryptionEncrypt(record.data(), 680);
  ASSERT_NE(buffer, nullptr);
  Bytes counter(buffer, buffer + 16);
  // The counter is new for each call, so the keystream has to be derived from the one in this
  // buffer. The 680 bytes are 42 full blocks and 8 bytes over.
  Bytes stream = Keystream(counter, 680);
  for (u32 i = 0; i < 680; ++i) ASSERT_EQ(buffer[16 + i], record[i] ^ stream[i]) << i;
  Bytes copy(buffer, buffer + 696);
  free(buffer);
  ASSERT_TRUE(EngEncryptionDecrypt(copy.data(), 680));
  EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 680), record);
  // The byte right after the recovered data is zero, not a leftover of the ciphertext.
  EXPECT_EQ(copy[680], 0);
}

TEST_F(EngEncryption, TwoEncryptionsDifferAndBothReadBack) {
  Bytes record = Record(680);
  u8* a = EngEncryptionEncrypt(record.data(), 680);
  u8* b = EngEncryptionEncrypt(record.data(), 680);
  ASSERT_TRUE(a && b);
  EXPECT_NE(memcmp(a, b, 16), 0);
  // With an equal counter the keystream, and so the ciphertext of the same record, would be the
  // same.
  EXPECT_NE(memcmp(a + 16, b + 16, 680), 0);
  for (u8* buffer : {a, b}) {
    ASSERT_TRUE(EngEncryptionDecrypt(buffer, 680));
    EXPECT_EQ(memcmp(buffer, record.data(), 680), 0);
    free(buffer);
  }
}

// The counter block comes from the system's generator: the program's seeded 15-bit
// generator neither decides it nor is advanced by it.
TEST_F(EngEncryption, CounterBlockIsNotTheSeededGenerator) {
  Bytes record = Record(16);
  EngMiscSeedRandom(7);
  i32 first = EngMiscRand();
  EngMiscSeedRandom(7);
  u8* a = EngEncryptionEncrypt(record.data(), 16);
  // The first number after the seed still comes out, so enciphering took none from this generator.
  EXPECT_EQ(EngMiscRand(), first);
  // The same seed as before the first call: a counter drawn from this generator would now repeat,
  // and the comparison below would fail.
  EngMiscSeedRandom(7);
  u8* b = EngEncryptionEncrypt(record.data(), 16);
  ASSERT_TRUE(a && b);
  EXPECT_NE(memcmp(a, b, 16), 0);
  free(a);
  free(b);
}

TEST_F(EngEncryption, FileRoundTripAndSizeCheck) {
  tess::test::TempDir dir;
  std::string path = dir.file("record.bin");
  Bytes record = Record(680);
  {
    // The block ends the file object before the file's size is read from outside.
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting(path.c_str(), false));
    ASSERT_TRUE(EngEncryptionEncryptAndWriteToOpenFile(&file, record.data(), 680));
  }
  EXPECT_EQ(tess::test::ReadFile(path).size(), 696u);
  {
    EngFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str(), false));
    // Checked before the read, which shows that measuring the size leaves the position at the
    // start.
    EXPECT_TRUE(EngEncryptionIsOpenFileSizeOk(&file, 680));
    Bytes out(680);
    ASSERT_TRUE(EngEncryptionReadFromOpenFileAndDecrypt(&file, out.data(), 680));
    EXPECT_EQ(out, record);
  }
  std::string whole = tess::test::ReadFile(path);
  // One byte less and one more than 696. The size has to match exactly, so trailing bytes are
  // refused too.
  for (size_t size : {695u, 697u}) {
    std::string data = whole;
    data.resize(size, 'x');
    tess::test::WriteFile(path, data);
    EngFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str(), false));
    EXPECT_FALSE(EngEncryptionIsOpenFileSizeOk(&file, 680)) << size;
  }
}

TEST_F(EngEncryption, InvalidArgumentsAreRefused) {
  tess::test::LogCapture log;
  u8 byte = 1;
  EXPECT_EQ(EngEncryptionEncrypt(nullptr, 4), nullptr);
  EXPECT_EQ(EngEncryptionEncrypt(&byte, 0), nullptr);
  EXPECT_FALSE(EngEncryptionDecrypt(nullptr, 4));
  EXPECT_TRUE(log.Contains("( EngEncryptionEncrypt )    Invalid data"));
  EXPECT_TRUE(log.Contains("( EngEncryptionDecrypt )    Invalid data"));
  EXPECT_FALSE(EngEncryptionEncryptAndWriteToOpenFile(nullptr, &byte, 1));
  EXPECT_FALSE(EngEncryptionReadFromOpenFileAndDecrypt(nullptr, &byte, 1));
  EXPECT_FALSE(EngEncryptionIsOpenFileSizeOk(nullptr, 1));
}

// Run in a fresh process, before any password was set: nothing is enciphered under the
// all-zero key.
TEST(EngEncryptionDeathTest, RefusedBeforeInit) {
  // The threadsafe style starts the program anew for the child. A plain fork would inherit the key
  // set by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's findings reach the parent only through its exit code, so all four conditions are
  // folded into one flag.
  EXPECT_EXIT(
      {
        tess::test::LogCapture log;
        u8 buffer[32] = {};
        bool refused = !EngEncryptionEncrypt(buffer, 16) && !EngEncryptionDecrypt(buffer, 16) &&
                       log.Contains("( EngEncryptionEncrypt )    Encryption not setup") &&
                       log.Contains("( EngEncryptionDecrypt )    Encryption not setup");
        exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
