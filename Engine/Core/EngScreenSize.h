// The window's size in pixels and its ratios to the 640 x 480 virtual screen the menus and
// the game are laid out on.
#pragma once
#include "Engine/Core/EngTypes.h"

// Screen size in pixels and the ratios to the 640 x 480 virtual screen (set by the window).
extern i32 g_EngMiscScreenWidth;
extern i32 g_EngMiscScreenHeight;
extern f32 g_EngMiscRatioX;   // pixels per virtual unit across
extern f32 g_EngMiscRatioY;   // pixels per virtual unit down
extern f32 g_EngMiscInvRatioX;
extern f32 g_EngMiscInvRatioY;

bool EngMiscScreenToRatioedPos(f32 x, f32 y, f32* vx, f32* vy);
