#include "Engine/EngDeviceHost.h"

#include "Engine/Debug.h"

namespace {
EngDeviceHost s_host{};
}

void EngDeviceSetHost(const EngDeviceHost* host) { s_host = host ? *host : EngDeviceHost{}; }
const EngDeviceHost& EngDeviceGetHost() { return s_host; }

i32 EngDeviceHostGraphicsType() { return s_host.graphicsType ? s_host.graphicsType() : 1; }

plat::gfx::WindowHandle EngDeviceHostWindowHandle(EngWindow* window) {
  return s_host.windowHandle ? s_host.windowHandle(window) : nullptr;
}

bool EngDeviceHostIsWindowed() { return s_host.isWindowed ? s_host.isWindowed() : true; }

bool EngDeviceHostClientRect(EngWindow* window, i32* x, i32* y, i32* width, i32* height) {
  return s_host.clientRect && s_host.clientRect(window, x, y, width, height);
}

void EngDeviceHostMultisample(EngWindow* window, i32* type, i32* quality) {
  *type = 0;
  *quality = 0;
  if (s_host.multisample) s_host.multisample(window, type, quality);
}

void EngDeviceHostSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                   i32 refresh) {
  if (s_host.setScreenGlobals) s_host.setScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
}

void EngDeviceHostRequestDeviceRecreate(EngWindow* window) {
  if (s_host.requestDeviceRecreate) s_host.requestDeviceRecreate(window);
}

bool EngDeviceHostProgramExists() { return s_host.programExists && s_host.programExists(); }
i32 EngDeviceHostGpuSyncMethod() { return s_host.gpuSyncMethod ? s_host.gpuSyncMethod() : -1; }
void EngDeviceHostSetGpuSyncMethod(i32 method) {
  if (s_host.setGpuSyncMethod) s_host.setGpuSyncMethod(method);
}
bool EngDeviceHostGpuSyncFallback() { return s_host.gpuSyncFallback && s_host.gpuSyncFallback(); }

void EngDeviceHostLoadTextureCursor(EngWindow* window) {
  if (s_host.loadTextureCursor) s_host.loadTextureCursor(window);
}
void EngDeviceHostReleaseTextureCursor(EngWindow* window) {
  if (s_host.releaseTextureCursor) s_host.releaseTextureCursor(window);
}
void EngDeviceHostReleaseDimQuad() {
  if (s_host.releaseDimQuad) s_host.releaseDimQuad();
}

i32 EngDeviceHostMessageBox(i32 type, const char* title, const char* text) {
  if (s_host.messageBox) return s_host.messageBox(type, title, text);
  // Without a window there is nowhere to show the box: its text goes to the log.
  DebugError(title ? title : "", "%s", text ? text : "");
  return 1;
}
