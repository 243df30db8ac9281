/*
 * Gives the engine's Direct3D code its common services: a separate graphics object, format lookups
 * and the reporting of failed calls. The graphics object is a single shared one, guarded by a
 * pointer and a flag that change together, so each successful creation is paired with one release.
 * Result checking turns a code into text through a table and logs it under the caller's name,
 * which lets callers test a call and report it in a single condition.
 */
#include "Engine/Device/EngUtilsDX9.h"

#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Platform/PlatSettings.h"

using namespace plat::gfx;

// Each row holds a format, its bits per pixel and whether it has an alpha channel. X1R5G5B5 and
// A1R5G5B5 are both 16 bits and differ only in that last flag, so the depth alone does not
// identify a format.
const EngUtilsDX9FormatRow g_EngUtilsDX9Formats[ENG_UTILS_DX9_NUM_FORMATS] = {
    {FMT_X8R8G8B8, 32, 0}, {FMT_A8R8G8B8, 32, 1}, {FMT_R5G6B5, 16, 0},   {FMT_X1R5G5B5, 16, 0},
    {FMT_A1R5G5B5, 16, 1}, {FMT_X4R4G4B4, 16, 0}, {FMT_A4R4G4B4, 16, 1}, {FMT_R8G8B8, 24, 0},
};

namespace {
// The mode-listing object is independent of the device's.
System* s_d3d = nullptr;
// Set only once s_d3d holds an object, and cleared when it is released.
bool s_created = false;
}  // namespace

// Makes the shared object, or returns null if neither SDK version is accepted. A repeated call
// logs an error and returns the existing object without counting a reference, so the first release
// ends it for every holder.
System* EngUtilsDX9_CreateD3D(u8 showMessage) {
  if (s_created) {
    DebugError("EngUtilsDX9_CreateD3D", "Already called");
    return s_d3d;
  }
  if (s_d3d) {
    DebugError("EngUtilsDX9_CreateD3D", "D3d object already created");
    return s_d3d;
  }
  System* d3d = Direct3DCreate(kSdkVersion);
  if (!d3d) {
    // A runtime that refuses the newer SDK version may still accept the older one, so failure is
    // reported only after both.
    d3d = Direct3DCreate(kSdkVersionOld);
    if (d3d) DebugInfo("EngUtilsDX9_CreateD3D: Warning - Using DirectX version 9.0b (not 9.0c)");
  }
  if (!d3d) {
    // The platform's graphics could not be started: the same report as a missing library.
    DebugError("EngUtilsDX9_CreateD3D", "DirectX9 Not Installed");
    // The log entry is written in either case; only the message box depends on the caller.
    if (showMessage) {
      char address[256] = "";
      // Without the setting the address becomes an empty string, so the message is still well
      // formed and merely ends after its last line.
      if (!plat::SettingGet("DIRECTX_DOWNLOAD_URL", address, sizeof address)) address[0] = 0;
      char text[512];
      snprintf(text, sizeof text,
               "DirectX version 9 or later does not appear to be installed on your system.\n\n"
               "To get the latest version of Direct X, go to:\n\n%s",
               address);
      EngDeviceMessageBox(2, "DirectX 9 Not Detected", text);
    }
    return nullptr;
  }
  s_d3d = d3d;
  s_created = true;
  return s_d3d;
}

// Releases the object and clears both variables, after which creation may be called again. A call
// with nothing created is logged and otherwise ignored.
void EngUtilsDX9_ReleaseD3D() {
  if (!s_created) {
    DebugError("EngUtilsDX9_ReleaseD3D", "Not created");
    return;
  }
  if (!s_d3d) {
    DebugError("EngUtilsDX9_ReleaseD3D", "Created but NULL");
    s_created = false;
    return;
  }
  s_d3d->Release();
  s_d3d = nullptr;
  s_created = false;
}

// Finds the row for the format and returns its depth, for example 16 with alpha 1 for A4R4G4B4. An
// unknown format gives 0 and leaves the alpha output unwritten, so test the return value before
// using it. The alpha pointer may be null.
u32 EngUtilsDX9_GetBitdepthFromFormat(u32 format, u8* alpha, u8 log) {
  for (const EngUtilsDX9FormatRow& row : g_EngUtilsDX9Formats)
    if (row.format == format) {
      if (alpha) *alpha = row.alpha;
      return row.bitsPerPixel;
    }
  if (log) DebugError("EngUtilsDX9_GetBitdepthFromFormat", "Unrecognised format [%d]", i32(format));
  return 0;
}

// Picks one of two fixed 32-bit formats without asking the device about them. It fails only for a
// null output or when there is no device, and then writes nothing.
bool EngUtilsDX9_GetSupportedSurfaceFormat(u32* format, u8 alphaWanted) {
  if (!format || !g_EngD3DDevice) return false;
  *format = alphaWanted ? FMT_A8R8G8B8 : FMT_X8R8G8B8;
  return true;
}

// Known codes return a constant string and leave the buffer alone. Only an unknown code is
// formatted into the buffer, so the returned text must not be used after that buffer has gone.
const char* EngUtilsDX9_ResultText(i32 result, char* buffer, i32 size) {
  struct Row {
    Result result;
    const char* text;
  };
  static const Row kRows[] = {
      {kErrWrongTextureFormat, "The pixel format of the texture surface is not valid."},
      {kErrUnsupportedColorOperation,
       "The device does not support a specified texture-blending operation for color values."},
      {kErrUnsupportedColorArg,
       "The device does not support a specified texture-blending argument for color values."},
      {kErrUnsupportedAlphaOperation,
       "The device does not support a specified texture-blending operation for the alpha "
       "channel."},
      {kErrUnsupportedAlphaArg,
       "The device does not support a specified texture-blending argument for the alpha "
       "channel."},
      {kErrTooManyOperations,
       "The application is requesting more texture-filtering operations than the device "
       "supports."},
      {kErrConflictingTextureFilter, "The current texture filters cannot be used together."},
      {kErrUnsupportedFactorValue,
       "The device does not support the specified texture factor value. Not used; provided only "
       "to support older drivers."},
      {kErrConflictingRenderState, "The currently set render states cannot be used together."},
      {kErrUnsupportedTextureFilter, "The device does not support the specified texture filter."},
      {kErrConflictingTexturePalette, "The current textures cannot be used simultaneously."},
      {kErrDriverInternalError,
       "Internal driver error. Applications should destroy and recreate the device when "
       "receiving this error."},
      {kErrNotFound, "The requested item was not found."},
      {kErrMoreData, "There is more data available than the specified buffer size can hold."},
      {kErrDeviceLost,
       "The device has been lost but cannot be reset at this time. Therefore, rendering is not "
       "possible."},
      {kErrDeviceNotReset, "The device has been lost but can be reset at this time."},
      {kErrNotAvailable, "This device does not support the queried technique."},
      {kErrInvalidDevice, "The requested device type is not valid."},
      {kErrInvalidCall, "The method call is invalid."},
      {kErrDriverInvalidCall, "Not used."},
      {kErrOutOfVideoMemory,
       "Direct3D does not have enough display memory to perform the operation."},
      {kErrWasStillDrawing,
       "The previous blit operation that is transferring information to or from this surface "
       "is incomplete."},
      {kXErrCannotModifyIndexBuffer, "The index buffer cannot be modified."},
      {kXErrInvalidMesh, "The mesh is invalid."},
      {kXErrCannotAttrSort,
       "Attribute sort (D3DXMESHOPT_ATTRSORT) is not supported as an optimization technique."},
      {kXErrSkinningNotSupported, "Skinning is not supported. "},
      {kXErrTooManyInfluences, "Too many influences specified. "},
      {kXErrInvalidData, "The data is invalid."},
      {kXErrLoadedMeshHasNoData, "The mesh has no data. "},
      {kXErrDuplicateNamedFragment, "A fragment with that name already exists."},
      {kXErrCannotRemoveLastItem, "The last item cannot be deleted."},
      {kOkNoAutoGen,
       "This is a success code. However, the autogeneration of mipmaps is not supported for this "
       "format..."},
      {kErrOutOfMemory, "Direct3D could not allocate sufficient memory to complete the call."},
      {kErrInvalidArg, "An invalid parameter was passed to the returning function."},
      {kErrNotImpl, "Not implemented."},
      {kErrNoInterface, "No object interface is available."},
      {kErrFail, "An undetermined error occurred inside the Direct3D subsystem."},
  };
  for (const Row& row : kRows)
    if (row.result == result) return row.text;
  // The cast prints a negative code as its unsigned bit pattern, so -1 appears as 0xffffffff.
  snprintf(buffer, size_t(size), "Unknown error <0x%x>", u32(result));
  return buffer;
}

// Compares with kOk exactly, so a success code such as kOkNoAutoGen is also logged and returned as
// false.
bool EngUtilsDX9_CheckResult(const char* where, const char* call, i32 result) {
  if (result == kOk) return true;
  // Needed only for the unknown-code text, which takes at most 27 bytes with its terminator; table
  // texts are not copied here.
  char buffer[64];
  DebugError(where, "%s: %s", call, EngUtilsDX9_ResultText(result, buffer, sizeof buffer));
  return false;
}
