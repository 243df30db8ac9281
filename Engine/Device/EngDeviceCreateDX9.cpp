// Making and unmaking the Direct3D device: the graphics object, the enumeration and the
// settings search, the device with the window's multisampling, and the full release.
#include <cstdlib>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngUtilsDX9.h"

using namespace plat::gfx;

// Made by CreateDirect3D and kept across device changes; ReleaseDirect3D lets it go, after the
// device.
System* g_EngD3D = nullptr;
// Replaced by each DoChangeDevice. It is null from the cleanup of the old device until
// CreateDevice succeeds, and stays null if that fails.
Device* g_EngD3DDevice = nullptr;

namespace {

void Box(i32 type, const char* title, const char* text) { EngDeviceMessageBox(type, title, text); }

// Turns the host's signed values into ones Direct3D can take. A type of 0 or less clears the
// quality too, so 0 with 3 gives 0 and 0; a negative quality alone becomes 0, so 4 with -1 gives 4
// and 0.
void WindowMultisample(const EngDeviceHost& host, u32* type, u32* quality) {
  i32 t = 0, q = 0;
  host.Multisample(&t, &q);
  if (t <= 0) {
    t = 0;
    q = 0;
  }
  *type = u32(t);
  *quality = u32(q < 0 ? 0 : q);
}

}  // namespace

// The default states and the texture cursor come after DoCreate because a device must exist by
// then; when it fails, neither is touched.
bool EngDeviceDX9::Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate) {
  if (!DoCreate(windowed, width, height, bitsPerPixel, refreshRate)) return false;
  SetDefaultStates();
  host->SetUpTextureCursor();
  return true;
}

bool EngDeviceDX9::CreateDirect3D() {
  // Both the flag and the object are needed to skip the work, so a later Create reuses the
  // Direct3D object.
  if (direct3DReady && g_EngD3D) return true;
  if (!CheckVersion(kSdkVersion, 23)) {
    if (!CheckVersion(kSdkVersionOld, 23)) {
      Box(2, "Error", "Incorrect DirectX Version");
      return false;
    }
    DebugInfo("[DxDevices] Init - Warning - Using DirectX V9.0b");
  }
  if (!g_EngD3D) {
    // The newer SDK version is tried first even if only the older check passed; the older one is
    // used when no object comes back.
    g_EngD3D = Direct3DCreate(kSdkVersion);
    if (!g_EngD3D) {
      g_EngD3D = Direct3DCreate(kSdkVersionOld);
      if (g_EngD3D) DebugInfo("[DxDevices] Init - Warning - Created DirectX V9.0b");
    }
    if (!g_EngD3D) {
      Box(2, "Error", "Could not create Direct3D Object");
      return false;
    }
  }
  direct3DReady = 1;
  return true;
}

// The refresh rate is left unnamed because it plays no part in the search, and DoChangeDevice sets
// it to 0.
bool EngDeviceDX9::DoCreate(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32) {
  if (!CreateDirect3D()) return false;
  // The enumeration is skipped when already done, so a repeated Create goes straight to the
  // settings search.
  if (!DxutEnumerationIsDone()) {
    DxutEnumerationInit();
    DxutEnumerationDoEnumerate(g_EngD3D, EngDeviceDX9_IsDeviceAcceptable);
  }
  DxutSettingsRecord input{};
  DxutMatchRules rules{};
  input.adapterOrdinal = 0;
  rules.adapterOrdinal = DXUTMT_PRESERVE_INPUT;
  input.windowed = windowed ? 1 : 0;
  rules.windowed = DXUTMT_PRESERVE_INPUT;
  // Only full screen with a positive depth asks for a display format. A depth of 32 or 16 names
  // one; another, such as 24, passes format 0 with the closest-match rule.
  if (!windowed && bitsPerPixel > 0) {
    input.adapterFormat = bitsPerPixel == 32   ? u32(FMT_X8R8G8B8)
                          : bitsPerPixel == 16 ? u32(FMT_R5G6B5)
                                               : 0;
    rules.adapterFormat = DXUTMT_CLOSEST_TO_INPUT;
  }
  input.backBufferWidth = width;
  input.backBufferHeight = height;
  rules.resolution = DXUTMT_CLOSEST_TO_INPUT;
  WindowMultisample(*host, &input.multiSampleType, &input.multiSampleQuality);
  rules.multiSample = DXUTMT_PRESERVE_INPUT;
  // Direct3D 9 allows multisampling only with the discard swap effect, so the request must already
  // pair the two.
  input.swapEffect = input.multiSampleType != 0 ? u32(SWAPEFFECT_DISCARD) : 0;

  DxutSettingsRecord found{};
  if (DXUTFindValidDeviceSettings(&found, &input, &rules) != kOk) {
    Box(2, "EngDeviceDX9::Create", "Could not find valid settings");
    return false;
  }
  if (!DoChangeDevice(&found)) {
    Box(2, "EngDeviceDX9::Create", "Could not change device");
    return false;
  }
  return true;
}

// Replaces the current device, if there is one, with a device built from newSettings. The old
// device is gone before the new one is attempted, so a failure in CreateDevice leaves none, while
// settings already holds the new record.
bool EngDeviceDX9::DoChangeDevice(const DxutSettingsRecord* newSettings) {
  const char* where = "EngDeviceDX9::DoChangeDevice";
  if (!g_EngD3D) {
    Box(2, where, "No Direct3D Object");
    return false;
  }
  if (!windowHandle) {
    Box(2, where, "No parent window");
    return false;
  }
  // Copied before the old device or record is given up, so running out of memory changes nothing,
  // and newSettings may even point at the current record.
  auto* copy = static_cast<DxutSettingsRecord*>(malloc(sizeof(DxutSettingsRecord)));
  if (!copy) {
    Box(2, where, "No memory");
    return false;
  }
  *copy = *newSettings;
  DxutSettingsRecord* previous = settings;
  settings = copy;
  // Passing 0 keeps the settings: the member already points at the new copy, which 1 would free.
  Cleanup3DEnvironment(0);
  if (!previous && settings->deviceType == DEVTYPE_REF)
    Box(1, "", "Switching to sofware renderer and no hardware renderer found.");

  // The window's multisampling is read again and overrides whatever the record carried, so callers
  // cannot choose it through newSettings.
  WindowMultisample(*host, &settings->multiSampleType, &settings->multiSampleQuality);
  if (settings->multiSampleType != 0) settings->swapEffect = SWAPEFFECT_DISCARD;
  // Immediate presentation does not wait for the vertical retrace. The refresh rate of 0 leaves
  // the choice to Direct3D in full screen and is the value a windowed device requires.
  settings->presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
  settings->fullScreenRefreshRate = 0;

  // The previous record is not needed past this point, whatever happens next.
  free(previous);

  // The values are matched by position, so their order must follow the fields of
  // PresentParameters.
  PresentParameters pp{settings->backBufferWidth,
                       settings->backBufferHeight,
                       settings->backBufferFormat,
                       settings->backBufferCount,
                       settings->multiSampleType,
                       settings->multiSampleQuality,
                       settings->swapEffect,
                       settings->deviceWindow,
                       settings->windowed,
                       settings->enableAutoDepthStencil,
                       settings->autoDepthStencilFormat,
                       settings->presentFlags,
                       settings->fullScreenRefreshRate,
                       settings->presentationInterval};
  Device* device = nullptr;
  Result r = g_EngD3D->CreateDevice(settings->adapterOrdinal, settings->deviceType, windowHandle,
                                    settings->behaviourFlags, &pp, &device);
  // Success without a device counts as a failure too; it is then logged as kErrFail, since kOk
  // would read as no error.
  if (r != kOk || !device) {
    if (r == kErrOutOfVideoMemory && settings->multiSampleType != 0) {
      Box(2, "Cannot Create Direct 3D Device",
          "Try turning off anti aliasing, or running in a lower resolution.");
    } else if (r == kErrOutOfVideoMemory) {
      Box(2, where, "Could not create the Direct3D device");
    } else {
      EngUtilsDX9_CheckResult(where, "CreateDevice", r == kOk ? kErrFail : r);
      Box(2, where, "Error creating the Direct3D device");
    }
    return false;
  }
  // From here on the device belongs to the global. If a later step returns false it stays alive,
  // until Release or the next DoChangeDevice frees it.
  g_EngD3DDevice = device;
  // The device may have settled the size (a window's own client size).
  settings->backBufferWidth = pp.backBufferWidth;
  settings->backBufferHeight = pp.backBufferHeight;

  bool ms = settings->multiSampleType != 0;
  EngUtilsDX9_CheckResult("DXUTChangeDevice",
                          ms ? "SetRenderState(MS-On)" : "SetRenderState(MS-Off)",
                          device->SetRenderState(RS_MULTISAMPLEANTIALIAS, ms ? 1 : 0));
  const u32 bits = EngUtilsDX9_GetBitdepthFromFormat(settings->backBufferFormat, nullptr, 1);
  // The host gets the size read back from the creation call, not the one requested.
  host->SetScreenGlobals(i8(settings->windowed), i32(settings->backBufferWidth),
                         i32(settings->backBufferHeight), i32(bits),
                         i32(settings->fullScreenRefreshRate));
  if (!Init3DEnvironment()) {
    Box(2, where, "Init3DEnvironment() failed");
    return false;
  }
  DxutAdapterInfo* adapter = nullptr;
  if (!DxutEnumerationGetAdapterInfoNew(settings->adapterOrdinal, &adapter)) {
    Box(2, where, "DxutEnumerationGetAdapterInfoNew() failed");
    return false;
  }
  return true;
}

// Refreshes the stored back buffer description and device capabilities. Only a missing device or
// window makes it fail; a failing query is passed to the result check and the method still returns
// true.
bool EngDeviceDX9::Init3DEnvironment() {
  if (!g_EngD3DDevice) {
    DebugError("EngDeviceDX9::Init3DEnvironment", "No Device");
    return false;
  }
  if (!windowHandle) {
    Box(2, "EngDeviceDX9::Init3DEnvironment", "No parent window");
    return false;
  }
  backBufferDesc = SurfaceDesc{};
  Surface* back = nullptr;
  if (EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetBackBuffer",
                              g_EngD3DDevice->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back)) &&
      back) {
    EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetDesc", back->GetDesc(&backBufferDesc));
    // GetBackBuffer adds a reference. Kept, it would show up as an unreleased object in
    // Cleanup3DEnvironment.
    back->Release();
  }
  EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetDeviceCaps",
                          g_EngD3DDevice->GetDeviceCaps(&caps));
  return true;
}

void EngDeviceDX9::Cleanup3DEnvironment(u8 freeSettings) {
  if (g_EngD3DDevice) {
    // Released once: objects still alive are reported, never released on the caller's behalf.
    u32 remaining = g_EngD3DDevice->Release();
    if (remaining != 0)
      DebugError("EngDeviceDX9::Cleanup3DEnvironment", "Graphics objects not released [%d]",
                 i32(remaining));
    g_EngD3DDevice = nullptr;
  }
  // Set for a full release, clear for a device change, where the record must survive.
  if (freeSettings) {
    free(settings);
    settings = nullptr;
  }
  backBufferDesc = SurfaceDesc{};
  caps = Caps{};
}

// The device goes before the Direct3D object that created it, and the settings are freed with it.
void EngDeviceDX9::ReleaseDirect3D() {
  Cleanup3DEnvironment(1);
  DxutEnumerationCleanup();
  if (g_EngD3D) {
    g_EngD3D->Release();
    g_EngD3D = nullptr;
  }
}

void EngDeviceDX9::Release() {
  ReleaseSyncResources(0);
  ReleaseSyncResources(1);
  g_EngDeviceHooks.releaseDimQuad();
  host->ReleaseTextureCursor();
  // Must come before ReleaseDirect3D, which frees the settings record. The sync resources, quad
  // and cursor are likewise released above while the device still exists.
  EngDeviceDX9KeepSettings(this);
  ReleaseDirect3D();
  // With the flag cleared, the next CreateDirect3D checks the version and makes the object again.
  direct3DReady = 0;
}
