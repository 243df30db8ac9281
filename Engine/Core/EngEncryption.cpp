/*
 * Enciphers data into new buffers and deciphers it in place with AES in counter mode, under one
 * key kept in this file's globals. EngEncryptionInit must succeed first; until then both
 * directions log an error and fail. Encryption stores a random counter block ahead of the data and
 * starts the keystream from it, and decryption restarts the same keystream from that stored block.
 * The helpers for open files wrap these two and release the scratch buffers themselves.
 */
#include "Engine/Core/EngEncryption.h"

#include <tomcrypt.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Platform/PlatEntropy.h"

namespace {
u8 g_key[16];
u8 g_setup = 0;
u8 g_registered = 0;

// Deciphering moves the plain text 16 bytes down in the caller's buffer; libtomcrypt is
// never handed overlapping buffers, so each piece passes through this one.
constexpr u32 kPieceSize = 256;

bool StartCounter(const char* where, const u8* counter, symmetric_CTR* ctr) {
  int err = ctr_start(find_cipher("aes"), counter, g_key, sizeof g_key, 0,
                      CTR_COUNTER_LITTLE_ENDIAN, ctr);
  if (err != CRYPT_OK) {
    DebugError(where, "ctr_start error: %s", error_to_string(err));
    return false;
  }
  return true;
}

bool EndCounter(const char* where, symmetric_CTR* ctr) {
  int err = ctr_done(ctr);
  if (err != CRYPT_OK) {
    DebugError(where, "ctr_done error: %s", error_to_string(err));
    return false;
  }
  return true;
}
}  // namespace

bool EngEncryptionInit(const char* password) {
  // The scan stops after 17 characters, so a longer password yields 17 and is refused without
  // reading the rest of it.
  size_t len = password ? strnlen(password, ENG_ENCRYPTION_MAX_PASSWORD + 1) : 0;
  if (len == 0 || len > ENG_ENCRYPTION_MAX_PASSWORD) {
    DebugError("EngEncryptionInit", "Invalid password");
    return false;
  }
  // Clearing first keeps bytes of an earlier, longer password out of the new key. A 16-character
  // password fills the key with no zero byte left over.
  memset(g_key, 0, sizeof g_key);
  memcpy(g_key, password, len);
  if (register_cipher(&aes_desc) < 0) {
    DebugError("EngEncryptionInit", "Error registering cipher.");
    return false;
  }
  g_setup = 1;
  g_registered = 1;
  return true;
}

u8* EngEncryptionEncrypt(const u8* data, u32 length) {
  const char* where = "EngEncryptionEncrypt";
  if (!g_setup || !g_registered) {
    DebugError(where, "Encryption not setup");
    return nullptr;
  }
  // The upper limit keeps length + 16 from wrapping in the malloc below.
  if (!data || length == 0 || length > UINT32_MAX - ENG_ENCRYPTION_COUNTER_SIZE) {
    DebugError(where, "Invalid data");
    return nullptr;
  }
  auto* out = static_cast<u8*>(malloc(length + ENG_ENCRYPTION_COUNTER_SIZE));
  if (!out) {
    DebugError(where, "No memory");
    return nullptr;
  }
  // Each record needs its own counter block: two records under the same key and counter would
  // share a keystream.
  if (!plat::RandomBytes(out, ENG_ENCRYPTION_COUNTER_SIZE)) {
    DebugError(where, "Could not get random bytes for the counter");
    free(out);
    return nullptr;
  }
  symmetric_CTR ctr;
  if (!StartCounter(where, out, &ctr)) {
    free(out);
    return nullptr;
  }
  int err = ctr_encrypt(data, out + ENG_ENCRYPTION_COUNTER_SIZE, length, &ctr);
  if (err != CRYPT_OK) {
    DebugError(where, "ctr_encrypt error: %s", error_to_string(err));
    ctr_done(&ctr);
    free(out);
    return nullptr;
  }
  if (!EndCounter(where, &ctr)) {
    free(out);
    return nullptr;
  }
  return out;
}

bool EngEncryptionDecrypt(u8* buffer, u32 length) {
  const char* where = "EngEncryptionDecrypt";
  if (!g_setup || !g_registered) {
    DebugError(where, "Encryption not setup");
    return false;
  }
  if (!buffer || length == 0 || length > UINT32_MAX - ENG_ENCRYPTION_COUNTER_SIZE) {
    DebugError(where, "Invalid data");
    return false;
  }
  // The counter block is read into ctr before the loop, because the first piece copied down
  // overwrites it at the front of the buffer.
  symmetric_CTR ctr;
  if (!StartCounter(where, buffer, &ctr)) return false;
  int err = ctr_setiv(buffer, ENG_ENCRYPTION_COUNTER_SIZE, &ctr);
  if (err != CRYPT_OK) {
    DebugError(where, "ctr_setiv error: %s", error_to_string(err));
    ctr_done(&ctr);
    return false;
  }
  // Piece by piece, in order: each piece's target lies below its source, so the target
  // only ever covers bytes that were already deciphered.
  u8 piece[kPieceSize];
  // For 600 bytes the pieces are 256, 256 and 88. The first is read from offset 16 and stored at
  // 0, the second is read from 272 and stored at 256.
  for (u32 done = 0; done < length;) {
    u32 size = length - done < kPieceSize ? length - done : kPieceSize;
    err = ctr_decrypt(buffer + ENG_ENCRYPTION_COUNTER_SIZE + done, piece, size, &ctr);
    if (err != CRYPT_OK) {
      DebugError(where, "ctr_decrypt error: %s", error_to_string(err));
      ctr_done(&ctr);
      return false;
    }
    memcpy(buffer + done, piece, size);
    done += size;
  }
  if (!EndCounter(where, &ctr)) return false;
  // This byte lies inside the 16 bytes that the move down has freed at the end, so the buffer
  // needs no extra room for it.
  buffer[length] = 0;
  return true;
}

bool EngEncryptionEncryptAndWriteToOpenFile(EngFile* file, const u8* data, u32 length) {
  if (!file) return false;
  u8* buffer = EngEncryptionEncrypt(data, length);
  if (!buffer) return false;
  bool ok = file->Write(buffer, length + ENG_ENCRYPTION_COUNTER_SIZE);
  free(buffer);
  return ok;
}

bool EngEncryptionReadFromOpenFileAndDecrypt(EngFile* file, u8* out, u32 length) {
  // The limit is one lower than in the other functions because the malloc below asks for length +
  // 17 bytes.
  if (!file || !out || length == 0 || length > UINT32_MAX - ENG_ENCRYPTION_COUNTER_SIZE - 1)
    return false;
  auto* buffer = static_cast<u8*>(malloc(length + ENG_ENCRYPTION_COUNTER_SIZE + 1));
  if (!buffer) {
    DebugError("EngEncryptionReadFromOpenFileAndDecrypt", "No memory");
    return false;
  }
  // A short read skips the deciphering, and out is written only when both steps succeed, so a
  // failure leaves it untouched.
  bool ok = file->Read(buffer, length + ENG_ENCRYPTION_COUNTER_SIZE) &&
            EngEncryptionDecrypt(buffer, length);
  if (ok) memcpy(out, buffer, length);
  free(buffer);
  return ok;
}

bool EngEncryptionIsOpenFileSizeOk(EngFile* file, u32 length) {
  if (!file || length > UINT32_MAX - ENG_ENCRYPTION_COUNTER_SIZE) return false;
  i32 size = file->GetSize();
  // GetSize answers 0 on failure, which can't match because the expected size is at least 16. For
  // a length of 100 the file must hold 116 bytes.
  return size >= 0 && static_cast<u32>(size) == length + ENG_ENCRYPTION_COUNTER_SIZE;
}
