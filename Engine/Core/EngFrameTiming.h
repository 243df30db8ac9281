// The frame loop's timing, measured once per frame: the seconds the last frame took and the
// frames drawn in the last second. Read by animations outside the loop.
#pragma once
#include "Engine/Core/EngTypes.h"

extern f32 g_EngFrameTime;
extern i32 g_EngFramesPerSecond;
