// The engine's small services: the program clock, random numbers in ranges, rounding and
// float helpers, the rise-and-fall cycle, the 4 x 4 matrix, local dates, waits that keep the
// window alive, the user's folders, and the message boxes that first take the device down.
#pragma once
#include "Engine/Core/EngTypes.h"

// The program clock: seconds since start-up as of the last EngMiscUpdateTime (0.0 before).
extern f64 g_EngMiscCurrentTime;
// Screen size in pixels and the ratios to the 640 x 480 virtual screen (set by the window).
extern i32 g_EngMiscScreenWidth;
extern i32 g_EngMiscScreenHeight;
extern f32 g_EngMiscRatioX;   // pixels per virtual unit across
extern f32 g_EngMiscRatioY;   // pixels per virtual unit down
extern f32 g_EngMiscInvRatioX;
extern f32 g_EngMiscInvRatioY;

void ComDxWinStartTimer();
f64 ComDxWinGetTime();
// Sleeps until the clock reads at least time (seconds since start-up, as ComDxWinGetTime).
void ComDxWinSleepUntil(f64 time);
f64 EngMiscUpdateTime();

// Random numbers, all from the program's 15-bit generator.
void EngMiscSeedRandom(u32 seed);
i32 EngMiscRand();  // 0..32767
f32 EngMiscRandFloat(f32 range, bool randomSign);
f32 EngMiscRandDouble(f64 range, bool randomSign);
bool EngMiscRandChance(i32 n);
f32 EngMiscRandFloatInRange(f32 min, f32 max, bool randomSign);
f64 EngMiscRandDoubleInRange(f64 min, f64 max, bool randomSign);
void EngMiscRandVectorInRanges(f32 out[3], const f32 ranges[6]);
bool EngMiscIsAnyRangeSet(const f32 ranges[6]);

// Maths and text.
i32 EngMiscAbs(i32 value);
i32 EngMiscRound(f32 value);  // an exact half goes toward zero
void EngMiscNormaliseVector(f32 v[3]);
f32 EngMiscGetAngle(f32 x, f32 y);
bool EngMiscAreFloatsNearlyEqual(f32 a, f32 b);
void EngMiscClamp(f32* value, f32 min, f32 max);
f32 EngMiscPulse(f32* phase, f32 step);
void EngMiscRgbToHsl(f32 r, f32 g, f32 b, f32* h, f32* s, f32* l);
bool EngMiscScreenToRatioedPos(f32 x, f32 y, f32* vx, f32* vy);
char* EngSafeStrcpy(char* dest, const char* src, i32 size);
bool EngMiscRemoveTrailingNewLines(char* text);

struct EngMiscCycle {
  f32 speed;
  f32 start;
  f32 min;
  f32 max;
  f32 rise;
  f32 fall;
  f64 delay;
  f64 holdAtMax;
  f64 holdAtMin;
  i8 state;
  f64 nextTime;
  f32 value;
};
bool EngMiscUpdateCycle(EngMiscCycle* cycle);

// 16 floats in row-major Direct3D order (translation in elements 12, 13, 14).
struct EngMatrix {
  f32 m[16];
  EngMatrix* SetIdentity();
  EngMatrix* SetTranslation(f32 x, f32 y, f32 z);
  EngMatrix* SetScaling(f32 x, f32 y, f32 z);
  EngMatrix* PreMultiply(const EngMatrix* other);  // this = other x this
  EngMatrix* CopyTo(EngMatrix* out);
  EngMatrix* CopyFrom(const EngMatrix* in);
};

// Stored inside saved network games: the layouts are fixed.
struct EngDate {
  i32 year;
  u8 month;
  u8 day;
  u8 pad[2];  // always zero: these bytes reach saved-game files
};
struct EngTime {
  i32 hour;
  i32 minute;
  i32 second;
};
struct EngDateTime {
  EngDate date;
  EngTime time;
};
static_assert(sizeof(EngDate) == 8 && sizeof(EngTime) == 12 && sizeof(EngDateTime) == 20);

void EngMiscGetDate(EngDate* date);
void EngMiscGetTime(EngTime* time);
void EngMiscGetDateTime(EngDateTime* dateTime);
void EngMiscGetTimeParts(i32* hour, i32* minute, i32* second);

// Waits and frames outside the frame loop (they need the main window).
bool EngMiscWaitAndProcessMessages(f64 seconds);
void EngMiscWait(f64 seconds);
void EngMiscSleep(f64 seconds);
void EngMiscDrawFrame(bool render, bool updateTiming);
void ComDxWinDrainMessages(f64 seconds);
// Dispatches the messages that came while the program was blocked in a wait (not those they
// cause): the player's clicks then were aimed at the screen as it stood, before whatever the
// wait's result opens. Nothing inside a message's own handling.
void EngMiscHandleWaitingMessages();

// The user's folders.
void EngMiscGetDesktopWorkArea_PC(i32* x, i32* y, i32* width, i32* height);
void EngMiscGetDesktopWorkArea(i32* x, i32* y, i32* width, i32* height);
bool EngMiscGetDesktopDirectory_PC(char* buffer, i32 size);
bool EngMiscGetDesktopDirectory(char* buffer, i32 size);
bool EngMiscGetUserApplicationDataDirectory_PC(char* buffer, i32 size);
bool EngMiscGetUserApplicationDataDirectory(char* buffer, i32 size);
bool EngMiscGetUserApplicationDataSubDirectory(const char* sub, char* buffer, i32 size);
bool EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const char* sub, char* buffer, i32 size);
bool EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const char* sub, const char* subsub,
                                                             char* buffer, i32 size);

// Boxes and exits.
bool EngMiscExitDeviceIfCreated();
i32 EngMiscMessageBox(i32 type, const char* title, const char* text);
// A box about a failure the program goes on after (a file that could not be saved). The window
// and its device stay: their tear-down saves files, and a failing save must not come back here.
i32 EngMiscNoticeBox(i32 type, const char* title, const char* text);
void EngMiscExitWithError(const char* title, const char* text);
void EngMiscCloseDown();
i32 EngMiscShowErrorRunningProgram();
