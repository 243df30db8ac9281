/*
 * Gives the graphics device one set of calls for asking about its surroundings, so that it need
 * not know who owns the window. With no table installed, most calls go to the main window, the
 * engine's globals and the program object. With a table they go to its entries, and an entry left
 * null yields a fixed default or does nothing. The texture cursor and dimming quad calls differ:
 * they try the table first and then the separately registered object hooks. A table should
 * therefore be installed before the device starts asking.
 */
#include "Engine/EngDeviceHost.h"

#include "Engine/Debug.h"
#include "Engine/EngMisc.h"
#include "Engine/EngProgram.h"
#include "Engine/EngWindow.h"
#include "Platform/PlatWindow.h"

namespace {
// Set by a test (or any owner other than the main window); unset, the device talks to the
// main window and the program object.
bool s_hasTable = false;
EngDeviceHost s_host{};
struct ObjectHooks {
  void (*loadTextureCursor)(EngWindow*);
  void (*releaseTextureCursor)(EngWindow*);
  void (*releaseDimQuad)();
};
ObjectHooks s_objects{};
}  // namespace

// The table is copied, so the caller's struct may go away, but the functions it points to must
// stay valid. Passing null returns to the main window. Blanking s_host then matters, because the
// cursor and dimming calls look at its entries without testing s_hasTable.
void EngDeviceSetHost(const EngDeviceHost* host) {
  s_hasTable = host != nullptr;
  s_host = host ? *host : EngDeviceHost{};
}

// Replaces all three hooks at once, so a null argument removes the one set before.
void EngDeviceSetGraphicsObjectHooks(void (*loadTextureCursor)(EngWindow*),
                                     void (*releaseTextureCursor)(EngWindow*),
                                     void (*releaseDimQuad)()) {
  s_objects = ObjectHooks{loadTextureCursor, releaseTextureCursor, releaseDimQuad};
}
const EngDeviceHost& EngDeviceGetHost() { return s_host; }

i32 EngDeviceHostGraphicsType() {
  if (!s_hasTable) return g_EngGraphicsType;
  // A table without this entry reports type 1; the engine's global is not consulted.
  return s_host.graphicsType ? s_host.graphicsType() : 1;
}

plat::gfx::WindowHandle EngDeviceHostWindowHandle(EngWindow* window) {
  if (!s_hasTable) return window ? plat::SdlWindowOf(window->systemWindow) : nullptr;
  return s_host.windowHandle ? s_host.windowHandle(window) : nullptr;
}

bool EngDeviceHostIsWindowed() {
  if (!s_hasTable) return g_EngScreenWindowed != 0;
  return s_host.isWindowed ? s_host.isWindowed() : true;
}

bool EngDeviceHostClientRect(EngWindow* window, i32* x, i32* y, i32* width, i32* height) {
  if (!s_hasTable) {
    int w = 0, h = 0;
    // The outputs are written only after the size is known, so on failure the caller's values stay
    // as they were. The origin is always (0, 0) here, as only a size is obtained.
    if (!window || !plat::GetClientSize(window->systemWindow, &w, &h)) return false;
    *x = 0;
    *y = 0;
    *width = w;
    *height = h;
    return true;
  }
  return s_host.clientRect && s_host.clientRect(window, x, y, width, height);
}

void EngDeviceHostMultisample(EngWindow* window, i32* type, i32* quality) {
  *type = 0;
  *quality = 0;
  if (!s_hasTable) {
    // Quality is taken over only together with a type above zero; otherwise both outputs keep the
    // zeros set at the top.
    if (window && window->settings.multisampleType > 0) {
      *type = window->settings.multisampleType;
      *quality = window->settings.multisampleQuality;
    }
    return;
  }
  if (s_host.multisample) s_host.multisample(window, type, quality);
}

void EngDeviceHostSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                   i32 refresh) {
  if (!s_hasTable)
    EngWindowSetScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
  else if (s_host.setScreenGlobals)
    s_host.setScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
}

void EngDeviceHostRequestDeviceRecreate(EngWindow* window) {
  if (!s_hasTable) {
    if (window) window->RequestDeviceRecreate();
  } else if (s_host.requestDeviceRecreate) {
    s_host.requestDeviceRecreate(window);
  }
}

bool EngDeviceHostProgramExists() {
  if (!s_hasTable) return g_EngProgram != nullptr;
  return s_host.programExists && s_host.programExists();
}

i32 EngDeviceHostGpuSyncMethod() {
  // -1 means that no method is known, either for lack of a program object or of a table entry.
  if (!s_hasTable) return g_EngProgram ? g_EngProgram->GetGpuSyncMethod() : -1;
  return s_host.gpuSyncMethod ? s_host.gpuSyncMethod() : -1;
}

void EngDeviceHostSetGpuSyncMethod(i32 method) {
  if (!s_hasTable) {
    // A negative method is passed on as "not set": -1 gives (false, -1) and 2 gives (true, 2). The
    // program's current tryOtherSyncMethod is handed back along with it.
    if (g_EngProgram)
      g_EngProgram->SetGpuSyncMethod(method >= 0, method, g_EngProgram->tryOtherSyncMethod != 0);
  } else if (s_host.setGpuSyncMethod) {
    s_host.setGpuSyncMethod(method);
  }
}

bool EngDeviceHostGpuSyncFallback() {
  if (!s_hasTable) return g_EngProgram && g_EngProgram->tryOtherSyncMethod;
  return s_host.gpuSyncFallback && s_host.gpuSyncFallback();
}

// The texture cursor and the dimming quad belong to the window and the dimming module,
// which hand their entries in with EngDeviceSetGraphicsObjectHooks.
void EngDeviceHostLoadTextureCursor(EngWindow* window) {
  // The hook is used even when a table is installed, if that table lacks this entry.
  if (s_host.loadTextureCursor)
    s_host.loadTextureCursor(window);
  else if (s_objects.loadTextureCursor)
    s_objects.loadTextureCursor(window);
}
void EngDeviceHostReleaseTextureCursor(EngWindow* window) {
  if (s_host.releaseTextureCursor)
    s_host.releaseTextureCursor(window);
  else if (s_objects.releaseTextureCursor)
    s_objects.releaseTextureCursor(window);
}
void EngDeviceHostReleaseDimQuad() {
  if (s_host.releaseDimQuad)
    s_host.releaseDimQuad();
  else if (s_objects.releaseDimQuad)
    s_objects.releaseDimQuad();
}

i32 EngDeviceHostMessageBox(i32 type, const char* title, const char* text) {
  if (!s_hasTable) return EngMiscMessageBox(type, title, text);
  if (s_host.messageBox) return s_host.messageBox(type, title, text);
  // With a table but no message box entry the text is logged and 1 returned, so nothing waits for
  // a user. The "%s" format keeps percent signs in the text from being read as formatting.
  DebugError(title ? title : "", "%s", text ? text : "");
  return 1;
}
