// Keeping the CPU at most one frame ahead of the GPU: an event query waited on every frame
// (method 1), or two small surfaces, each read back one frame after it was filled (method 0).
#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngUtilsDX9.h"

using namespace plat::gfx;

namespace {
// Created on first use by whichever method needs them and kept between frames. A null entry means
// not created, and that is what makes the next call create it.
Query* s_query = nullptr;
Surface* s_surfaces[2] = {nullptr, nullptr};
// The surface that the next call fills; the other one was filled by the call before.
i32 s_surfaceIndex = 0;

constexpr u32 kSyncSurfaceSize = 16;

// Tries the format with alpha first, then the one without. Succeeds only with a surface in the
// slot; on failure the slot is null.
bool MakeSurface(i32 index) {
  u32 format = 0;
  if (EngUtilsDX9_GetSupportedSurfaceFormat(&format, 1) &&
      EngUtilsDX9_CheckResult(
          "DoSyncGpuWithCpuUsingLockedSurfaces", "CreateOffscreenPlainSurface(1)",
          g_EngD3DDevice->CreateOffscreenPlainSurface(kSyncSurfaceSize, kSyncSurfaceSize, format,
                                                      POOL_DEFAULT, &s_surfaces[index], nullptr)))
    return true;
  // Cleared before the second attempt, so a failed create cannot leave a stale pointer that later
  // looks like a usable surface.
  s_surfaces[index] = nullptr;
  if (EngUtilsDX9_GetSupportedSurfaceFormat(&format, 0) &&
      EngUtilsDX9_CheckResult(
          "DoSyncGpuWithCpuUsingLockedSurfaces", "CreateOffscreenPlainSurface",
          g_EngD3DDevice->CreateOffscreenPlainSurface(kSyncSurfaceSize, kSyncSurfaceSize, format,
                                                      POOL_DEFAULT, &s_surfaces[index], nullptr)))
    return true;
  s_surfaces[index] = nullptr;
  return false;
}
}  // namespace

// Drops what one method holds, so that its next use starts from nothing. The pointers are nulled
// even without a device, when Release is not called.
void EngDeviceDX9::ReleaseSyncResources(i32 method) {
  if (method == 1) {
    if (!s_query) return;
    if (g_EngD3DDevice)
      s_query->Release();
    else
      DebugError("EngDeviceDX9::DoSyncGpuWithCpuUsingEvents", "Could not cleanup as device not ok");
    s_query = nullptr;
    return;
  }
  for (Surface*& s : s_surfaces) {
    if (s && g_EngD3DDevice) s->Release();
    s = nullptr;
  }
  // Restarts the alternation along with the fresh pair.
  s_surfaceIndex = 0;
}

// Puts an end marker in the command stream and spins until the GPU has passed it, so the CPU does
// not run on while earlier work is pending.
bool EngDeviceDX9::DoSyncGpuWithCpuUsingEvents() {
  const char* where = "EngDeviceDX9::DoSyncGpuWithCpuUsingEvents";
  if (!s_query) {
    if (!EngUtilsDX9_CheckResult(where, "CreateQuery",
                                 g_EngD3DDevice->CreateQuery(QUERYTYPE_EVENT, &s_query))) {
      s_query = nullptr;
      return false;
    }
    if (!s_query) {
      DebugError(where, "Internal Error");
      return false;
    }
  }
  if (!EngUtilsDX9_CheckResult(where, "Issue", s_query->Issue(ISSUE_END))) {
    ReleaseSyncResources(1);
    return false;
  }
  // The flush flag pushes queued commands to the GPU; without it the marker might never be reached
  // and the loop would not end. Any result other than kFalse, an error included, ends the wait.
  while (s_query->GetData(nullptr, 0, GETDATA_FLUSH) == kFalse) {
  }
  return true;
}

// Fills one surface and locks the other. The lock has to wait for the fill queued one call
// earlier, which limits how far the CPU can get ahead.
bool EngDeviceDX9::DoSyncGpuWithCpuUsingLockedSurfaces() {
  if (!s_surfaces[0] || !s_surfaces[1]) {
    for (i32 i = 0; i < 2; ++i) {
      if (s_surfaces[i]) continue;
      if (!MakeSurface(i)) {
        // One surface alone is of no use here, so a half-made pair is given back.
        ReleaseSyncResources(0);
        DebugError("DoSyncGpuWithCpuUsingLockedSurfaces", "Creation of surface %d failed", i);
        return false;
      }
    }
  }
  Surface* current = s_surfaces[s_surfaceIndex];
  if (!current) {
    DebugError("EngDeviceDX9::DoSyncGpuWithCpuUsingLockedSurfaces", "Internal Error <%d>",
               s_surfaceIndex);
    return false;
  }
  EngUtilsDX9_CheckResult("EngDeviceDX9::DoSyncGpuWithCpuUsingLockedSurfaces", "ColorFill",
                          g_EngD3DDevice->ColorFill(current, nullptr, 0));
  // With index 0, surface 0 is filled, the index becomes 1 and surface 1, filled last time, is
  // locked. Locking the one just filled would wait for the current frame instead.
  s_surfaceIndex = 1 - s_surfaceIndex;
  Surface* previous = s_surfaces[s_surfaceIndex];
  LockedRect locked{};
  if (previous && previous->LockRect(&locked, nullptr, LOCK_READONLY) == kOk)
    previous->UnlockRect();
  return true;
}

bool EngDeviceDX9::DoSyncGpuWithCpu(i32 method) {
  if (method == 0) {
    if (DoSyncGpuWithCpuUsingLockedSurfaces()) return true;
    DebugError("EngDeviceDX9::DoSyncGpuWithCpu", "DoSyncGpuWithCpuUsingLockedSurfaces() failed");
    return false;
  }
  if (DoSyncGpuWithCpuUsingEvents()) return true;
  DebugError("EngDeviceDX9::DoSyncGpuWithCpu", "DoSyncGpuWithCpuUsingEvents() failed");
  return false;
}

// Runs the host's chosen method; a negative method means syncing is off. A failed method is
// released and, if the host allows fallback, the other is tried at once.
void EngDeviceDX9::SyncWithGPU() {
  if (!host->ProgramExists() || !g_EngD3DDevice) return;
  i32 method = host->GpuSyncMethod();
  if (method < 0) return;
  const char* where = "EngDeviceDX9::SyncWithGPU";
  if (DoSyncGpuWithCpu(method)) return;
  ReleaseSyncResources(method);
  DebugError(where, "Sync method %d failed", method);
  if (!host->GpuSyncFallback()) {
    host->SetGpuSyncMethod(-1);
    return;
  }
  method = 1 - method;
  // Stored before the attempt, so a success makes later frames start with this method. If it fails
  // as well, -1 stops further attempts.
  host->SetGpuSyncMethod(method);
  DebugInfo("EngDeviceDX9::SyncWithGPU - Trying method %d ...", method);
  if (DoSyncGpuWithCpu(method)) return;
  ReleaseSyncResources(method);
  DebugError(where, "Sync method %d failed", method);
  host->SetGpuSyncMethod(-1);
}
