/*
 * Defines the two shared timing values, which are zero until they are first set.
 */
#include "Engine/Core/EngFrameTiming.h"

f32 g_EngFrameTime = 0.0f;
i32 g_EngFramesPerSecond = 0;
