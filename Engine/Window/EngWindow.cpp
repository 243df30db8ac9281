/*
 * Opens the main system window, creates the graphics device on it and rebuilds either when the
 * mode, size or activation changes. Create comes first, then CreateGraphicsDevice; teardown runs
 * in the opposite order. The mode really in use lives in the screen globals, which device creation
 * reads, so they must be set before a device is made. The program's callbacks surround each stage,
 * and the changingMode and recreatingDevice flags keep callbacks or activation messages out while
 * a rebuild is under way.
 */
#include "Engine/Window/EngWindow.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngFolders.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Platform/PlatWindow.h"

EngWindow* g_EngMainWindow = nullptr;
EngWindowSettings g_EngWindowDefaultSettings;
u8 g_EngScreenWindowed = 1;
i32 g_EngScreenBitsPerPixel = 0;
i32 g_EngScreenRefreshRate = 0;
i32 g_EngScreenMultisampleType = 0;
i32 g_EngScreenMultisampleQuality = 0;
i32 g_EngScreenReserved = 0;

namespace {
EngWindowHooks g_hooks;

// i8 slots: 0 is a failure the engine logs, below 0 one it does not.
bool SlotOk(i8 result, const char* where, const char* slot) {
  if (result == 0) DebugError(where, "%s() failed", slot);
  return result > 0;
}
}  // namespace

void EngWindowSetHooks(const EngWindowHooks* hooks) { g_hooks = hooks ? *hooks : EngWindowHooks{}; }

// A negative windowed flag, or any other value of 0 or less, leaves that global as it is. The
// ratios relate the screen to a 640x480 layout: 1280x960 gives ratios of 2 and inverses of 0.5.
void EngWindowSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                               i32 refreshRate) {
  if (windowed >= 0) g_EngScreenWindowed = static_cast<u8>(windowed);
  if (width > 0) g_EngMiscScreenWidth = width;
  if (height > 0) g_EngMiscScreenHeight = height;
  if (bitsPerPixel > 0) g_EngScreenBitsPerPixel = bitsPerPixel;
  if (refreshRate > 0) g_EngScreenRefreshRate = refreshRate;
  // The size is kept at 1 or more, as the inverse ratios divide by it.
  if (g_EngMiscScreenWidth < 1) g_EngMiscScreenWidth = 1;
  if (g_EngMiscScreenHeight < 1) g_EngMiscScreenHeight = 1;
  g_EngMiscRatioX = static_cast<f32>(g_EngMiscScreenWidth) / 640.0f;
  g_EngMiscRatioY = static_cast<f32>(g_EngMiscScreenHeight) / 480.0f;
  g_EngMiscInvRatioX = 640.0f / static_cast<f32>(g_EngMiscScreenWidth);
  g_EngMiscInvRatioY = 480.0f / static_cast<f32>(g_EngMiscScreenHeight);
}

void EngWindowReapplyScreenGlobals() { EngWindowSetScreenGlobals(-1, -1, -1, -1, -1); }

EngWindow::EngWindow(EngProgram* owner, const char* text) : program(owner), title{} {
  // A long title is cut to 254 characters plus the terminator.
  if (text) snprintf(title, sizeof title, "%s", text);
  memset(EngKeyStateTable, 0, sizeof EngKeyStateTable);
}

// Teardown calls back into the program, so a non-null program must outlive the window.
EngWindow::~EngWindow() { DestroyDeviceAndWindow(); }

// Returns 1 on success, 0 on failure, or the callback's own negative value when it declines
// without an error being logged.
i8 EngWindow::Create(const EngWindowSettings* wanted) {
  if (!program || !wanted) return 0;
  // The callback gets a copy it may change, so the caller's settings stay untouched.
  EngWindowSettings s = *wanted;
  i8 result = program->PreCreateWindowCB(&s);
  if (!SlotOk(result, "EngWindow::Create", "PreCreateWindowCB")) return result;
  if (!CreateSystemWindow(s)) return 0;
  // CreateSystemWindow worked on its own copy, so a fall-back to windowed mode shows in
  // g_EngScreenWindowed and not in these settings.
  settings = s;
  g_EngScreenMultisampleType = s.multisampleType;
  g_EngScreenMultisampleQuality = s.multisampleQuality;
  g_EngScreenReserved = s.reserved;
  g_EngMainWindow = this;
  return 1;
}

bool EngWindow::CreateSystemWindow(EngWindowSettings s) {
  if (!program) return false;
  if (g_EngMainWindow) {
    EngMiscMessageBox(2, "CreateWindow", "More than one window not supported");
    return false;
  }
  systemWindow = OpenSystemWindow(s);
  if (!systemWindow && !s.windowed) {
    // A display that cannot take the mode leaves the program usable in a window.
    DebugError("CreateWindow", "Could not set the full screen mode %dx%d", s.width, s.height);
    s.windowed = 1;
    systemWindow = OpenSystemWindow(s);
  }
  if (!systemWindow) {
    EngMiscMessageBox(2, "CreateWindow", "CreateWindow() Failed");
    return false;
  }
  i32 width = s.width, height = s.height;
  // The window may have been opened smaller than asked to fit the work area, so the real client
  // size goes into the globals.
  if (s.windowed) plat::GetClientSize(systemWindow, &width, &height);
  EngWindowSetScreenGlobals(static_cast<i8>(s.windowed), width, height, s.bitsPerPixel,
                            s.refreshRate);
  systemWindowExists = 1;
  return true;
}

plat::WinId EngWindow::OpenSystemWindow(const EngWindowSettings& s) {
  // There is no window to change yet, so this records only the style.
  PrepareMode(static_cast<i8>(s.windowed), s.width, s.height, s.bitsPerPixel, s.refreshRate, true);
  plat::WindowDesc desc;
  desc.title = title;
  desc.fullscreen = s.windowed == 0;
  desc.doubleClicks = s.doubleClicks != 0;
  // Types 0 and 1 do not name a sample count, so they request none; type 4 requests 4 samples.
  desc.msaaSamples = s.multisampleType >= 2 ? s.multisampleType : 0;
  desc.width = s.width;
  desc.height = s.height;
  if (s.windowed) {
    i32 wx = 0, wy = 0, ww = 0, wh = 0;
    EngMiscGetDesktopWorkArea_PC(&wx, &wy, &ww, &wh);
    i32 outerW = s.width, outerH = s.height;
    plat::AdjustWindowRect(&outerW, &outerH, false);
    // The frame's share is taken before clamping, so it can be removed again below. With a 16x39
    // frame, a 1024x768 client needs 1040x807; a work area of 1280x760 at (0, 40) cuts the height
    // to 760, which leaves a 1024x721 client placed at (120, 40).
    i32 frameW = outerW - s.width, frameH = outerH - s.height;
    if (outerW > ww) outerW = ww;
    if (outerH > wh) outerH = wh;
    // A given position is used as it stands; only the size is limited to the work area.
    if (s.x >= 0 && s.y >= 0) {
      desc.x = s.x;
      desc.y = s.y;
    } else {
      desc.x = ww / 2 - outerW / 2 + wx;
      desc.y = wh / 2 - outerH / 2 + wy;
    }
    desc.width = outerW - frameW;
    desc.height = outerH - frameH;
  }
  return plat::CreateWindow(desc, ComDxWinWndProc, this);
}

// The first creation runs the program's device callbacks. During a mode change they are skipped,
// since to the program the device has not gone away.
bool EngWindow::CreateGraphicsDevice() {
  if (!program) return false;
  const char* where = "EngWindow::CreateGraphicsDevice";
  if (!changingMode && !SlotOk(program->PreDeviceInitCB(), where, "PreDeviceInitCB")) return false;
  if (!device) {
    // The window owns the holder and frees it with delete in DestroyGraphicsDevice, so the hook
    // must return one made with new.
    device = g_hooks.makeDevice(this);
    if (!device) {
      DebugError(where, "Could not make the device holder");
      return false;
    }
  }
  if (!DoCreateGraphicsDevice()) return false;
  if (changingMode) return true;
  if (!SlotOk(program->PostDeviceInitCB(), where, "PostDeviceInitCB")) return false;
  program->deviceInitialised = 1;
  return true;
}

// Creates the device from the screen globals, then has the program build its graphics objects. It
// serves first creation, re-creation and the return to full screen alike, so the device-level
// callbacks stay outside it.
bool EngWindow::DoCreateGraphicsDevice() {
  const char* where = "EngWindow::DoCreateGraphicsDevice";
  if (!device) {
    DebugError(where, "No device");
    return false;
  }
  if (device->IsCreated()) {
    DebugError(where, "Device already created");
    // An existing device counts as success, and the object callbacks are not run a second time.
    return true;
  }
  if (!device->Create(g_EngScreenWindowed, static_cast<u32>(g_EngMiscScreenWidth),
                      static_cast<u32>(g_EngMiscScreenHeight), g_EngScreenBitsPerPixel,
                      static_cast<u32>(g_EngScreenRefreshRate)))
    return false;
  // The device's context lives on the system window: a close by the user must not take the
  // window away under it, so the window stays until the device is released.
  deviceWindow_ = systemWindow;
  plat::RetainWindow(deviceWindow_);
  if (!program) return false;
  if (!SlotOk(program->PreCreateGraphicsObjectsCB(), where, "PreCreateGraphicsObjectsCB"))
    return false;
  if (!program->CreateGraphicsObjectsCB()) {
    DebugError(where, "CreateGraphicsObjectsCB() failed");
    return false;
  }
  return SlotOk(program->PostCreateGraphicsObjectsCB(), where, "PostCreateGraphicsObjectsCB");
}

// The program frees its objects while the device still exists, and the last callback runs once it
// is released. The holder survives, so DoCreateGraphicsDevice can fill it again.
void EngWindow::DestroyGraphicsObjects() {
  if (!program) return;
  program->PreDestroyGraphicsObjectsCB();
  program->DestroyGraphicsObjects();
  ReleaseDevice();
  program->PostDestroyGraphicsObjectsCB();
}

// The IsCreated test turns a repeated call into a no-op, which keeps the release of the system
// window paired with its retain.
void EngWindow::ReleaseDevice() {
  if (!device || !device->IsCreated()) return;
  device->Release();
  plat::ReleaseWindow(deviceWindow_);
  deviceWindow_ = 0;
}

void EngWindow::DestroyGraphicsDevice() {
  if (!program) return;
  if (!changingMode) program->PreDeviceDestroyCB();
  DestroyGraphicsObjects();
  if (device) {
    // Released at most once: the objects' teardown above has already let the device go.
    ReleaseDevice();
    delete device;
    device = nullptr;
  }
  if (!changingMode) program->PostDeviceDestroyCB();
  mouseOutside = 1;
}

// The device goes before the window it was created on. Clearing g_EngMainWindow at the end is what
// allows another Create, as CreateSystemWindow refuses while a main window is set.
void EngWindow::DestroyDeviceAndWindow() {
  DestroyGraphicsDevice();
  if (systemWindow) {
    plat::WinId id = systemWindow;
    plat::DestroyWindow(id);
    systemWindow = 0;
    style = 0;
    savedPositionValid = 0;
  }
  systemWindowExists = 0;
  if (g_EngMainWindow == this) g_EngMainWindow = nullptr;
}

// Only marks the request; the work waits for the next DoFrameStep, so a caller in the middle of a
// frame does not lose the device at once.
void EngWindow::RequestDeviceRecreate() { recreateRequested = 1; }

void EngWindow::DoFrameStep() {
  if (recreateRequested) {
    // Cleared before the work, so a request made during the re-creation is kept for the next step.
    recreateRequested = 0;
    DoRecreateDevice(g_EngGraphicsType);
  }
  ComDxWinDoPumpMessage();
}

// Replaces the device and its graphics objects but keeps the system window and the holder. The
// program's device-level callbacks do not run.
bool EngWindow::DoRecreateDevice(i32 graphicsType) {
  const char* where = "EngWindow::DoRecreateDevice";
  if (!HasDevice()) {
    DebugError(where, "Device not created");
    return false;
  }
  // Makes GotActiveMsg ignore the activation changes that minimising and restoring can cause. Each
  // way out below must clear it again.
  recreatingDevice = 1;
  DestroyGraphicsObjects();
  // This must precede the change of g_EngGraphicsType, because the minimise test applies to the
  // type being left.
  MinimiseIfFullScreen(-1);
  g_EngGraphicsType = graphicsType;
  // The mode list is read again once the new type is set, since only type 1 needs it.
  EngResModesGetModesAvailable();
  if (!PrepareMode(-1, -1, -1, -1, -1, false)) {
    DebugError(where, "Could not prepare mode");
    recreatingDevice = 0;
    return false;
  }
  if (!DoCreateGraphicsDevice()) {
    DebugError(where, "Could not re-create graphics device and/or objects");
    recreatingDevice = 0;
    return false;
  }
  recreatingDevice = 0;
  EngWindowReapplyScreenGlobals();
  return true;
}

bool EngWindow::RecreateDevice() { return DoRecreateDevice(g_EngGraphicsType); }

// A negative flag, width or height stands for the current global. With styleOnly the window itself
// is not touched.
bool EngWindow::PrepareMode(i8 windowed, i32 width, i32 height, i32, i32, bool styleOnly) {
  if (windowed < 0) windowed = static_cast<i8>(g_EngScreenWindowed);
  if (width < 0) width = g_EngMiscScreenWidth;
  if (height < 0) height = g_EngMiscScreenHeight;
  if (windowed) {
    style = kEngStyleWindowed;
    if (!styleOnly && systemWindow) plat::SetWindowFullscreen(systemWindow, false, width, height);
  } else {
    style = kEngStyleFullScreen;
    if (g_EngGraphicsType == 1 && !styleOnly && systemWindow) {
      // The window may still be minimised from MinimiseIfFullScreen, so it is restored before
      // going full screen.
      plat::RestoreWindow(systemWindow);
      plat::SetWindowFullscreen(systemWindow, true, width, height);
    }
  }
  return true;
}

void EngWindow::MinimiseIfFullScreen(i8 windowed) {
  if (windowed < 0) windowed = static_cast<i8>(g_EngScreenWindowed);
  if (!windowed && g_EngGraphicsType == 1 && systemWindow) plat::MinimiseWindow(systemWindow);
}

void EngWindow::ClientSizeChanged(i32 width, i32 height) {
  // The globals come first because the new device takes its size from them.
  EngWindowSetScreenGlobals(-1, width, height, -1, -1);
  RecreateDevice();
  if (device) device->UpdateFullScreenViewport();
  if (program) program->DoDisplaySizeChanged();
}

// Destroys the device and the window and makes both anew in the other mode. With changingMode set,
// the program's device-level callbacks are skipped and activation messages are ignored until the
// end; each failure path clears the flag too.
bool EngWindow::ToggleFullscreenMode() {
  const char* where = "EngWindow::ToggleFullscreenMode";
  if (!HasDevice() || !program) {
    DebugError(where, "Device not created");
    return false;
  }
  DebugInfo("EngWindow::ToggleFullscreenMode - Destroying device");
  changingMode = 1;
  DestroyDeviceAndWindow();
  // Any quit state set up to this point, including during the teardown, is dropped so that the
  // program carries on with the new window.
  program->quit = 0;
  DebugInfo("EngWindow::ToggleFullscreenMode - Restoring");
  // Starts from the stored settings to keep multisampling, double clicks and the like, while size
  // and depth come from the mode in use.
  EngWindowSettings s = settings;
  s.windowed = g_EngScreenWindowed ? 0 : 1;
  s.width = g_EngMiscScreenWidth;
  s.height = g_EngMiscScreenHeight;
  s.bitsPerPixel = g_EngScreenBitsPerPixel;
  s.refreshRate = g_EngScreenRefreshRate;
  if (s.windowed) {
    // Passing no width or height keeps the current size for the window rather than filling the
    // work area.
    EngResModesGetWindowedModeDetails(nullptr, nullptr, &s.bitsPerPixel, &s.refreshRate);
  } else {
    // This may replace the size and depth with the nearest listed mode. It also sets the refresh
    // rate to 0, which EngWindowSetScreenGlobals skips, so the global rate stays as it was.
    EngResModesGetClosestFullScreenModeToMode(&s.width, &s.height, &s.bitsPerPixel, &s.refreshRate);
  }
  DebugInfo("EngWindow::ToggleFullscreenMode - Creating window");
  if (Create(&s) <= 0) {
    DebugError(where, "Could not re-create window");
    changingMode = 0;
    return false;
  }
  DebugInfo("EngWindow::ToggleFullscreenMode - Creating device");
  if (!CreateGraphicsDevice()) {
    DebugError(where, "Could not re-create graphics device and/or objects");
    changingMode = 0;
    return false;
  }
  DebugInfo("EngWindow::ToggleFullscreenMode - Done");
  changingMode = 0;
  EngWindowReapplyScreenGlobals();
  program->DisplaySizeChanged();
  return true;
}

// In full screen, losing activation releases the device and minimises the window, and regaining it
// builds the device again. In windowed mode only the program is told.
void EngWindow::GotActiveMsg(u8 nowActive) {
  if (!program) return;
  if (program->quit || recreatingDevice || changingMode || nowActive == active) return;
  // Stored before the work, so the same message arriving again while it runs is dropped by the
  // test above.
  active = nowActive;
  if (!nowActive && !g_EngScreenWindowed && HasDevice()) {
    DebugInfo("EngWindow::GotActiveMsg - Destroying as full screen not active");
    DestroyGraphicsObjects();
    MinimiseIfFullScreen(-1);
  } else if (nowActive && !g_EngScreenWindowed && device && !device->IsCreated()) {
    DebugInfo("EngWindow::GotActiveMsg - Creating as full screen active");
    // The restore below sends its own size message, which reports the window active again
    // (1 after a click's 2): held off like every message during a re-creation.
    recreatingDevice = 1;
    if (!PrepareMode(-1, -1, -1, -1, -1, false)) {
      program->ExitWithError("ERROR", "Could not prepare for fullscreen mode");
      exit(-1);
    }
    if (!DoCreateGraphicsDevice()) {
      program->ExitWithError("ERROR", "Could not re-create graphics device and/or objects");
      exit(-1);
    }
    recreatingDevice = 0;
  }
  program->DoActivationChanged(nowActive != 0);
}

i32 EngWindow::PumpMessage() {
  // Tests the flag and not the handle, so messages are still pumped after the user has closed the
  // window.
  if (!systemWindowExists) return 0;
  return ComDxWinPumpMessage();
}

// The buffer is emptied first, so text must not point at the window's own title. A null text
// leaves the title empty.
void EngWindow::SetTitle(const char* text) {
  title[0] = '\0';
  if (text) snprintf(title, sizeof title, "%s", text);
  if (HasSystemWindow()) plat::SetTitle(systemWindow, title);
}

void EngWindow::SetCursorPos(i32 x, i32 y) {
  if (!HasSystemWindow()) return;
  plat::SetCursorPos(g_EngScreenWindowed ? systemWindow : 0, x, y);
}

void EngWindow::SetCursorPosRatioed(f32 x, f32 y) {
  if (!HasSystemWindow()) return;
  // Windowed, the point maps over the client area, the same area the pointer's events use.
  i32 width = g_EngMiscScreenWidth, height = g_EngMiscScreenHeight;
  if (g_EngScreenWindowed) plat::GetClientSize(systemWindow, &width, &height);
  // Coordinates are given on a 640x480 layout: with a 1280x960 client area, (320, 240) becomes
  // (640, 480). Fractions are cut off.
  SetCursorPos(static_cast<i32>(static_cast<f32>(width) * x / 640.0f),
               static_cast<i32>(static_cast<f32>(height) * y / 480.0f));
}

// The outputs keep their old values when there is no window or the position cannot be read.
void EngWindow::GetCursorPos(i32* x, i32* y) {
  if (!HasSystemWindow()) return;
  int px = 0, py = 0;
  if (!plat::CursorPos(g_EngScreenWindowed ? systemWindow : 0, &px, &py)) return;
  if (x) *x = px;
  if (y) *y = py;
}

// The wanted state is recorded even while the drawn cursor is on, but the system cursor is then
// left alone.
void EngWindow::ShowCursor() {
  cursorShown = 1;
  if (cursor.on) return;
  // The platform keeps a show count, so one call may not be enough. The limit of 100 ends the loop
  // if the count never rises above 0.
  for (i32 calls = 0; calls < 100 && plat::ShowCursor(true) <= 0; calls++) {
  }
}

void EngWindow::HideCursor() {
  cursorShown = 0;
  if (cursor.on) return;
  // Counts down until the result is below 0, the point at which the system cursor is hidden.
  for (i32 calls = 0; calls < 100 && plat::ShowCursor(false) >= 0; calls++) {
  }
}

// Returns false with (0, 0) in full screen and with (-1, -1) when no position is known. Once the
// window is gone, a saved position still counts as success.
bool EngWindow::GetWindowPos(i32* x, i32* y) {
  i32 px = -1, py = -1;
  bool ok = false;
  if (!g_EngScreenWindowed) {
    DebugError("EngWindow::GetWindowPos", "Not running in windowed mode");
    px = py = 0;
  } else if (HasSystemWindow()) {
    plat::Rect r;
    if (plat::GetOuterRect(systemWindow, &r)) {
      px = r.left;
      py = r.top;
      ok = true;
    }
  } else if (savedPositionValid) {
    px = savedX;
    py = savedY;
    ok = true;
  }
  if (x) *x = px;
  if (y) *y = py;
  return ok;
}

bool EngWindow::HasDevice() const { return device && device->IsCreated(); }

bool EngWindow::HasSystemWindow() const { return systemWindowExists && systemWindow; }
