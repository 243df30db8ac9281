// What the particle simulation and its drawing share.
#pragma once
#include "Engine/Core/EngTypes.h"

// Turns v about the origin by the yaw, pitch and roll rates (per second) times seconds.
void EngParticlesRotate(f32 v[3], const f32 ypr[3], f32 seconds);
