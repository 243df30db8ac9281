/*
 * Engine-wide odds and ends: the current time, screen size and ratio globals, the C runtime's
 * random numbers, and a bounded string copy.
 */
#include "Engine/EngMisc.h"

#include <cstring>

#include "Engine/Debug.h"
#include "Platform/PlatTime.h"

f64 g_EngMiscCurrentTime = 0.0;
i32 g_EngMiscScreenWidth = 0;
i32 g_EngMiscScreenHeight = 0;
f32 g_EngMiscRatioX = 1.0f;
f32 g_EngMiscRatioY = 1.0f;
f32 g_EngMiscInvRatioX = 1.0f;
f32 g_EngMiscInvRatioY = 1.0f;

void EngMiscSeedRandom(u32 seed) { plat::CrtSrand(seed); }
i32 EngMiscRand() { return plat::CrtRand(); }

f64 EngMiscUpdateTime() {
  g_EngMiscCurrentTime = ComDxWinGetTime();
  return g_EngMiscCurrentTime;
}

char* EngSafeStrcpy(char* dest, const char* src, i32 size) {
  if (!dest) {
    DebugError("EngSafeStrcpy", "No string");
    return nullptr;
  }
  if (!src || !src[0] || size < 1) return dest;
  // With size 8, a ten-letter src gives 7 characters and one zero; "abc" gives 3 characters and
  // five zeros.
  size_t len = strnlen(src, static_cast<size_t>(size) - 1);
  memcpy(dest, src, len);
  memset(dest + len, 0, static_cast<size_t>(size) - len);
  return dest;
}
