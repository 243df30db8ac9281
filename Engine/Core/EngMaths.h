// Rounding and float helpers, the rise-and-fall cycle and the 4 x 4 matrix.
#pragma once
#include "Engine/Core/EngTypes.h"

i32 EngMiscAbs(i32 value);
i32 EngMiscRound(f32 value);  // an exact half goes toward zero
void EngMiscNormaliseVector(f32 v[3]);
f32 EngMiscGetAngle(f32 x, f32 y);
bool EngMiscAreFloatsNearlyEqual(f32 a, f32 b);
void EngMiscClamp(f32* value, f32 min, f32 max);
f32 EngMiscPulse(f32* phase, f32 step);
void EngMiscRgbToHsl(f32 r, f32 g, f32 b, f32* h, f32* s, f32* l);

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
