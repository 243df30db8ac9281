/*
 * Implements the clock snapshot, random ranges, number and text helpers, the cycle, the matrix and
 * the local date readers. EngMiscUpdateTime stores the time that EngMiscUpdateCycle compares
 * against, so cycles only get past their waits if it is called regularly. The random helpers all
 * draw through EngMiscRand, so each call moves the one sequence that EngMiscSeedRandom starts. The
 * matrix setters overwrite the whole matrix and return it for chaining.
 */
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngDates.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngText.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Platform/PlatTime.h"

namespace {
constexpr f64 kPi = std::numbers::pi;
}  // namespace

f64 g_EngMiscCurrentTime = 0.0;
i32 g_EngMiscScreenWidth = 640;
i32 g_EngMiscScreenHeight = 480;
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

// Copies at most size - 1 characters and zeroes the rest of the buffer: with size 8, "abc" is
// followed by five zeros. A null or empty src leaves dest as it was.
char* EngSafeStrcpy(char* dest, const char* src, i32 size) {
  if (!dest) {
    DebugError("EngSafeStrcpy", "No string");
    return nullptr;
  }
  if (!src || !src[0] || size < 1) return dest;
  size_t len = strnlen(src, static_cast<size_t>(size) - 1);
  memcpy(dest, src, len);
  memset(dest + len, 0, static_cast<size_t>(size) - len);
  return dest;
}

// Random numbers ------------------------------------------------------------------------------

f32 EngMiscRandFloat(f32 range, bool randomSign) {
  f32 r = fabsf(range);
  // The scale turns the range into a count of steps, finer for small ranges. For 2.5 it is 1000,
  // so m is 2500 and a draw of 3734 gives 1234, or 1.234. From 100 up the results are whole
  // numbers.
  f64 scale = r < 0.01f ? 1e6 : r < 0.1f ? 1e5 : r < 1.0f ? 1e4 : r < 10.0f ? 1e3
              : r < 100.0f ? 1e2 : 1.0;
  // Clamped first: a huge (or infinite) range would not fit an integer.
  f64 product = static_cast<f64>(r) * scale;
  // The negated test also sends NaN to 0, and the return below then avoids a modulo by zero.
  i32 m = !(product >= 1.0) ? 0 : product >= 2147483647.0 ? INT32_MAX : static_cast<i32>(product);
  if (m == 0) return 0.0f;
  f32 result = static_cast<f32>(static_cast<f64>(EngMiscRand() % m) / scale);
  if (result < 0.0f || !(result < r))
    DebugError("EngMiscRandFloat", "Function not working properly");
  if (randomSign && EngMiscRand() % 2 == 0) result = -result;
  return result;
}

f32 EngMiscRandDouble(f64 range, bool randomSign) {
  return EngMiscRandFloat(static_cast<f32>(range), randomSign);
}

// True n times out of n + 1: 1 gives an even chance, 3 gives three in four. The i64 keeps n + 1
// from overflowing at the largest n.
bool EngMiscRandChance(i32 n) {
  if (n < 1) return false;
  return EngMiscRand() % (static_cast<i64>(n) + 1) > 0;
}

// An empty or reversed range gives min. The sign applies to the finished value, so 2 to 5 can also
// give -5 to -2.
f32 EngMiscRandFloatInRange(f32 min, f32 max, bool randomSign) {
  f32 value = max > min ? min + EngMiscRandFloat(max - min, false) : min;
  if (randomSign && EngMiscRandChance(1)) value = -value;
  return value;
}

f64 EngMiscRandDoubleInRange(f64 min, f64 max, bool randomSign) {
  f64 value = max > min ? min + EngMiscRandDouble(max - min, false) : min;
  if (randomSign && EngMiscRandChance(1)) value = -value;
  return value;
}

void EngMiscRandVectorInRanges(f32 out[3], const f32 ranges[6]) {
  if (!out || !ranges) return;
  for (i32 i = 0; i < 3; i++) out[i] = EngMiscRandFloatInRange(ranges[2 * i], ranges[2 * i + 1], false);
}

// A pair counts when max is not below min and the two are not both zero, so 5 to 5 is set while 0
// to 0 is not.
bool EngMiscIsAnyRangeSet(const f32 ranges[6]) {
  if (!ranges) return false;
  for (i32 i = 0; i < 3; i++) {
    f32 min = ranges[2 * i], max = ranges[2 * i + 1];
    if (max >= min && !(min == 0.0f && max == 0.0f)) return true;
  }
  return false;
}

// Maths and text ------------------------------------------------------------------------------

i32 EngMiscAbs(i32 value) {
  // The positive counterpart does not fit an i32, so negating it would overflow.
  if (value == INT32_MIN) return INT32_MAX;
  return value < 0 ? -value : value;
}

i32 EngMiscRound(f32 value) {
  if (!(value == value)) return 0;
  f64 whole = trunc(static_cast<f64>(value));
  // The rest keeps the sign of value, hence the two tests: 2.6 gives 3 and -2.6 gives -3, while
  // 2.5 stays 2.
  f64 rest = static_cast<f64>(value) - whole;
  if (rest > 0.5) whole += 1.0;
  if (rest < -0.5) whole -= 1.0;
  // Limited before the cast, because converting a value outside the i32 range is undefined.
  if (whole >= 2147483647.0) return INT32_MAX;
  if (whole <= -2147483648.0) return INT32_MIN;
  return static_cast<i32>(whole);
}

void EngMiscNormaliseVector(f32 v[3]) {
  if (!v) return;
  f32 length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0f) return;
  for (i32 i = 0; i < 3; i++) v[i] /= length;
}

// The angle in radians from the positive x axis toward positive y, from 0 up to but not including
// a full turn.
f32 EngMiscGetAngle(f32 x, f32 y) {
  const f32 twoPi = static_cast<f32>(2.0 * kPi);
  f64 angle;
  if (x == 0.0f && y == 0.0f)
    angle = 0.0;
  else if (x == 0.0f)
    angle = y > 0.0f ? kPi / 2.0 : 3.0 * kPi / 2.0;
  else if (y == 0.0f)
    angle = x > 0.0f ? 0.0 : kPi;
  else {
    // atan covers only the right half-plane, so the other quadrants are shifted: (-1, 1) gives
    // -pi/4 + pi = 3pi/4, and (1, -1) gives 7pi/4.
    angle = atan(static_cast<f64>(y) / static_cast<f64>(x));
    if (x < 0.0f) angle += kPi;
    if (x > 0.0f && y < 0.0f) angle += 2.0 * kPi;
  }
  // Narrowing to f32 can round an angle just below a full turn up to twoPi, which the loop brings
  // back to 0.
  f32 result = static_cast<f32>(angle);
  while (result >= twoPi) result -= twoPi;
  while (result < 0.0f) result += twoPi;
  return result;
}

bool EngMiscAreFloatsNearlyEqual(f32 a, f32 b) {
  if (a == b) return true;
  // The difference is relative to b, or to a when b is zero, which avoids a division by zero. 1000
  // and 1000.5 are nearly equal; zero and any other number are not.
  f32 base = b != 0.0f ? b : a;
  return fabsf((b - a) / base) < 0.001f;
}

void EngMiscClamp(f32* value, f32 min, f32 max) {
  if (!value) return;
  if (*value < min) *value = min;
  if (*value > max) *value = max;
}

// The result equals (1 - cos(phase)) / 2: 0 at phase 0 and 1 at pi. Wrapping by 4pi, two whole
// periods, causes no jump.
f32 EngMiscPulse(f32* phase, f32 step) {
  if (!phase) return 0.0f;
  const f32 fourPi = 12.566371f;
  *phase += 2.0f * step;
  if (*phase >= fourPi)
    *phase -= fourPi;
  else if (*phase < -static_cast<f32>(kPi / 2.0))
    *phase += fourPi;
  return (sinf(*phase + static_cast<f32>(3.0 * kPi / 2.0)) + 1.0f) / 2.0f;
}

// Moves at most one state per call: start, arm the delay, wait, rise, hold at max, fall, hold at
// min. It answers true once per round, when the last hold ends and the delay is armed anew. Speed
// divides the waits and multiplies the rates, so speed 2 turns a delay of 4 into 2. Only state 0
// loads start; later rounds rise from min.
bool EngMiscUpdateCycle(EngMiscCycle* cycle) {
  if (!cycle) return false;
  f64 now = g_EngMiscCurrentTime;
  f32 s = cycle->speed > 0.0f ? cycle->speed : 1.0f;
  switch (cycle->state) {
    case 0:
      cycle->value = cycle->start;
      cycle->nextTime = now;
      cycle->state = 1;
      break;
    case 1:
      cycle->nextTime = now + cycle->delay / s;
      cycle->state = 2;
      break;
    case 2:
      if (cycle->nextTime < now) cycle->state = 3;
      break;
    case 3:
      cycle->value += cycle->rise * s * g_EngFrameTime;
      if (cycle->value >= cycle->max) {
        cycle->value = cycle->max;
        cycle->nextTime = now + cycle->holdAtMax / s;
        cycle->state = 4;
      }
      break;
    case 4:
      if (cycle->nextTime < now) cycle->state = 5;
      break;
    case 5:
      cycle->value -= cycle->fall * s * g_EngFrameTime;
      if (cycle->value <= cycle->min) {
        cycle->value = cycle->min;
        cycle->nextTime = now + cycle->holdAtMin / s;
        cycle->state = 6;
      }
      break;
    case 6:
      if (cycle->nextTime < now) {
        cycle->state = 1;
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

void EngMiscRgbToHsl(f32 r, f32 g, f32 b, f32* h, f32* s, f32* l) {
  f32 max = fmaxf(r, fmaxf(g, b));
  f32 min = fminf(r, fminf(g, b));
  f32 lightness = (max + min) / 2.0f;
  f32 hue = 0.0f, saturation = 0.0f;
  f32 d = max - min;
  // Greys have no spread, so hue and saturation stay 0 and nothing is divided by zero. For (1,
  // 0.5, 0) the parts of b and g are 0.667 and 0.583, giving hue 0.083.
  if (d != 0.0f) {
    saturation = lightness < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    auto part = [&](f32 c) { return ((max - c) / 6.0f + d / 2.0f) / d; };
    if (r == max)
      hue = part(b) - part(g);
    else if (g == max)
      hue = 1.0f / 3.0f + part(r) - part(b);
    else
      hue = 2.0f / 3.0f + part(g) - part(r);
    // Hue is a circle from 0 to 1: (1, 0, 0.5) gives -0.083, which becomes 0.917.
    if (hue < 0.0f) hue += 1.0f;
    if (hue > 1.0f) hue -= 1.0f;
  }
  if (h) *h = hue;
  if (s) *s = saturation;
  if (l) *l = lightness;
}

// On a screen 1280 wide, x = 320 gives 160. With no valid screen size the outputs are left alone.
bool EngMiscScreenToRatioedPos(f32 x, f32 y, f32* vx, f32* vy) {
  if (g_EngMiscScreenWidth < 1 || g_EngMiscScreenHeight < 1) return false;
  if (vx) *vx = x * 640.0f / static_cast<f32>(g_EngMiscScreenWidth);
  if (vy) *vy = y * 480.0f / static_cast<f32>(g_EngMiscScreenHeight);
  return true;
}

// True means the text was not empty on entry, not that something was removed.
bool EngMiscRemoveTrailingNewLines(char* text) {
  if (!text || !text[0]) return false;
  size_t len = strlen(text);
  while (len > 0 && (text[len - 1] == '\r' || text[len - 1] == '\n')) text[--len] = '\0';
  return true;
}

// Matrix --------------------------------------------------------------------------------------

EngMatrix* EngMatrix::SetIdentity() {
  // Every fifth element, 0, 5, 10 and 15, lies on the diagonal.
  for (i32 i = 0; i < 16; i++) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  return this;
}

EngMatrix* EngMatrix::SetTranslation(f32 x, f32 y, f32 z) {
  SetIdentity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return this;
}

EngMatrix* EngMatrix::SetScaling(f32 x, f32 y, f32 z) {
  SetIdentity();
  m[0] = x;
  m[5] = y;
  m[10] = z;
  return this;
}

EngMatrix* EngMatrix::PreMultiply(const EngMatrix* other) {
  if (!other) return this;
  // Each element of m is needed for a whole column of results, so the product is built apart;
  // other may therefore be this matrix itself.
  f32 product[16];
  for (i32 row = 0; row < 4; row++)
    for (i32 col = 0; col < 4; col++) {
      f32 sum = 0.0f;
      for (i32 k = 0; k < 4; k++) sum += other->m[row * 4 + k] * m[k * 4 + col];
      product[row * 4 + col] = sum;
    }
  memcpy(m, product, sizeof m);
  return this;
}

// Returns this matrix, not out, so a chain goes on with the source.
EngMatrix* EngMatrix::CopyTo(EngMatrix* out) {
  if (out) memcpy(out->m, m, sizeof m);
  return this;
}

// A null in changes nothing and answers nullptr, so check it before chaining.
EngMatrix* EngMatrix::CopyFrom(const EngMatrix* in) {
  if (!in) return nullptr;
  memmove(m, in->m, sizeof m);
  return this;
}

// Dates ---------------------------------------------------------------------------------------

void EngMiscGetDate(EngDate* date) {
  if (!date) return;
  plat::LocalTime now = plat::LocalNow();
  date->year = now.year;
  date->month = static_cast<u8>(now.month);
  date->day = static_cast<u8>(now.day);
  date->pad[0] = date->pad[1] = 0;
}

void EngMiscGetTime(EngTime* time) {
  if (!time) return;
  plat::LocalTime now = plat::LocalNow();
  time->hour = now.hour;
  time->minute = now.minute;
  time->second = now.second;
}

void EngMiscGetDateTime(EngDateTime* dateTime) {
  if (!dateTime) return;
  EngMiscGetDate(&dateTime->date);
  EngMiscGetTime(&dateTime->time);
}

// One clock reading serves all three parts, so they belong to the same moment; each pointer is
// optional.
void EngMiscGetTimeParts(i32* hour, i32* minute, i32* second) {
  plat::LocalTime now = plat::LocalNow();
  if (hour) *hour = now.hour;
  if (minute) *minute = now.minute;
  if (second) *second = now.second;
}
