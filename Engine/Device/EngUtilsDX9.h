// Small Direct3D 9 helpers shared by the engine: the format table, the supported surface
// format, the readable texts of failed results, and a graphics object for listing display
// modes before any device exists.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/Gfx/Gfx.h"

struct EngUtilsDX9FormatRow {
  u32 format;
  u32 bitsPerPixel;
  u8 alpha;
};
constexpr i32 ENG_UTILS_DX9_NUM_FORMATS = 8;
extern const EngUtilsDX9FormatRow g_EngUtilsDX9Formats[ENG_UTILS_DX9_NUM_FORMATS];

plat::gfx::System* EngUtilsDX9_CreateD3D(u8 showMessage);
void EngUtilsDX9_ReleaseD3D();
u32 EngUtilsDX9_GetBitdepthFromFormat(u32 format, u8* alpha, u8 log);
bool EngUtilsDX9_GetSupportedSurfaceFormat(u32* format, u8 alphaWanted);
// True only for success; any other value logs "<call>: <text>" under where.
bool EngUtilsDX9_CheckResult(const char* where, const char* call, i32 result);
// The readable text of a result (the unknown-value text is written into buffer).
const char* EngUtilsDX9_ResultText(i32 result, char* buffer, i32 size);
