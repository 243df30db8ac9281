#include "Engine/Device/EngDeviceHost.h"

#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/EngMisc.h"
#include "Engine/EngProgram.h"
#include "Engine/EngWindow.h"
#include "Platform/PlatWindow.h"

namespace {
// Entries a test (or any other owner) set; an empty entry goes to the main window and the
// program object.
EngDeviceHost s_host{};
}  // namespace

void EngDeviceSetHost(const EngDeviceHost* host) {
  EngDeviceHost objects{};
  objects.loadCursorImage = s_host.loadCursorImage;
  objects.releaseTextureCursor = s_host.releaseTextureCursor;
  objects.releaseDimQuad = s_host.releaseDimQuad;
  s_host = host ? *host : objects;
}

void EngDeviceSetGraphicsObjectHooks(bool (*loadCursorImage)(EngWindow*),
                                     void (*releaseTextureCursor)(EngWindow*),
                                     void (*releaseDimQuad)()) {
  s_host.loadCursorImage = loadCursorImage;
  s_host.releaseTextureCursor = releaseTextureCursor;
  s_host.releaseDimQuad = releaseDimQuad;
}

const EngDeviceHost& EngDeviceGetHost() { return s_host; }

i32 EngDeviceHostGraphicsType() {
  return s_host.graphicsType ? s_host.graphicsType() : g_EngGraphicsType;
}

plat::gfx::WindowHandle EngDeviceHostWindowHandle(EngWindow* window) {
  if (s_host.windowHandle) return s_host.windowHandle(window);
  return window ? plat::SdlWindowOf(window->systemWindow) : nullptr;
}

bool EngDeviceHostIsWindowed() {
  return s_host.isWindowed ? s_host.isWindowed() : g_EngScreenWindowed != 0;
}

bool EngDeviceHostClientRect(EngWindow* window, i32* x, i32* y, i32* width, i32* height) {
  if (s_host.clientRect) return s_host.clientRect(window, x, y, width, height);
  int w = 0, h = 0;
  if (!window || !plat::GetClientSize(window->systemWindow, &w, &h)) return false;
  *x = 0;
  *y = 0;
  *width = w;
  *height = h;
  return true;
}

void EngDeviceHostMultisample(EngWindow* window, i32* type, i32* quality) {
  *type = 0;
  *quality = 0;
  if (s_host.multisample) {
    s_host.multisample(window, type, quality);
  } else if (window && window->settings.multisampleType > 0) {
    *type = window->settings.multisampleType;
    *quality = window->settings.multisampleQuality;
  }
}

void EngDeviceHostSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                   i32 refresh) {
  if (s_host.setScreenGlobals)
    s_host.setScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
  else
    EngWindowSetScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
}

void EngDeviceHostRequestDeviceRecreate(EngWindow* window) {
  if (s_host.requestDeviceRecreate)
    s_host.requestDeviceRecreate(window);
  else if (window)
    window->RequestDeviceRecreate();
}

bool EngDeviceHostProgramExists() {
  return s_host.programExists ? s_host.programExists() : g_EngProgram != nullptr;
}

i32 EngDeviceHostGpuSyncMethod() {
  if (s_host.gpuSyncMethod) return s_host.gpuSyncMethod();
  return g_EngProgram ? g_EngProgram->GetGpuSyncMethod() : -1;
}

void EngDeviceHostSetGpuSyncMethod(i32 method) {
  if (s_host.setGpuSyncMethod)
    s_host.setGpuSyncMethod(method);
  else if (g_EngProgram)
    g_EngProgram->SetGpuSyncMethod(method >= 0, method, g_EngProgram->tryOtherSyncMethod != 0);
}

bool EngDeviceHostGpuSyncFallback() {
  if (s_host.gpuSyncFallback) return s_host.gpuSyncFallback();
  return g_EngProgram && g_EngProgram->tryOtherSyncMethod;
}

void EngDeviceHostSetUpTextureCursor(EngWindow* window) {
  if (s_host.setUpTextureCursor)
    s_host.setUpTextureCursor(window);
  else
    EngDeviceDX9SetUpTextureCursor(window);
}

// The cursor texture and the dimming quad belong to the texture and dimming modules, which
// hand their entries in with EngDeviceSetGraphicsObjectHooks.
bool EngDeviceHostLoadCursorImage(EngWindow* window) {
  return s_host.loadCursorImage && s_host.loadCursorImage(window);
}
void EngDeviceHostReleaseTextureCursor(EngWindow* window) {
  if (s_host.releaseTextureCursor) s_host.releaseTextureCursor(window);
}
void EngDeviceHostReleaseDimQuad() {
  if (s_host.releaseDimQuad) s_host.releaseDimQuad();
}

i32 EngDeviceHostMessageBox(i32 type, const char* title, const char* text) {
  if (s_host.messageBox) return s_host.messageBox(type, title, text);
  return EngMiscMessageBox(type, title, text);
}
