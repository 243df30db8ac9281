// The program's random numbers in ranges.
#pragma once
#include "Engine/Core/EngTypes.h"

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
