// The profile cipher: AES-128 in counter mode under one password set at start-up.
//
// An enciphered record of n bytes is n + 16 bytes: the 16-byte initial counter block (random
// bytes from the operating system), then the n bytes enciphered. The counter block is one
// little-endian number (byte 0 least significant); keystream block i is AES(key, counter + i),
// the first block using the stored counter unchanged. There is no header, length, padding or
// check value, so a wrong password or a damaged file is not detected here.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFile;

constexpr u32 ENG_ENCRYPTION_COUNTER_SIZE = 16;
constexpr u32 ENG_ENCRYPTION_MAX_PASSWORD = 16;

// password: 1 to 16 characters, padded with zero bytes to the 16-byte key. Never logged.
bool EngEncryptionInit(const char* password);
// A new buffer of length + 16 bytes (counter block, then the enciphered data) that the caller
// releases with free(); nullptr on failure.
u8* EngEncryptionEncrypt(const u8* data, u32 length);
// buffer holds the counter block and length enciphered bytes (length + 16 in all); on success
// its first length bytes are the plain data and buffer[length] is 0.
bool EngEncryptionDecrypt(u8* buffer, u32 length);
bool EngEncryptionEncryptAndWriteToOpenFile(EngFile* file, const u8* data, u32 length);
// Reads length + 16 bytes from the file's position and deciphers them into out (length bytes).
bool EngEncryptionReadFromOpenFileAndDecrypt(EngFile* file, u8* out, u32 length);
// The open file holds exactly length + 16 bytes.
bool EngEncryptionIsOpenFileSizeOk(EngFile* file, u32 length);
