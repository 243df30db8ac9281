/*
 * Turns the system window's messages into engine input events, key states, size and activity
 * changes, and drives a mouse cursor drawn as a texture. Messages enter through ComDxWinWndProc,
 * which passes them to ComDxWinWindowProc once a main window exists; input then goes to the
 * program through Deliver. When the pointer leaves the window, mouseOutside is set and
 * ComDxWinPollMouse takes over following it until a move message arrives inside again. The texture
 * cursor must be set up before its image is loaded, and it is drawn only while shown and inside.
 */
#include "Engine/Window/ComDxWin.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatWindow.h"

// Indexed by virtual key code, mouse buttons included: 2 while down, 0 when up. The window
// procedure cuts codes to their low byte, which keeps them inside the 256 entries.
u8 EngKeyStateTable[256];

namespace {

void Deliver(i32 code, i32 a, i32 b, bool mouseMove) {
  if (!g_EngProgram) return;
  g_EngProgram->Input(code, a, b);
  // Tested again because Input runs application code that may close the program.
  if (g_EngProgram) g_EngProgram->RequestFrame(mouseMove);
}

void SizeCheck(EngWindow* w) {
  if (!w->HasSystemWindow()) return;
  int width = 0, height = 0;
  if (!plat::GetClientSize(w->systemWindow, &width, &height)) return;
  // An empty client area, as when minimised, and an unchanged size are both ignored, so this can
  // be called after any event that might have resized the window.
  if (width >= 1 && height >= 1 &&
      (width != g_EngMiscScreenWidth || height != g_EngMiscScreenHeight))
    w->ClientSizeChanged(width, height);
}

void OnSize(EngWindow* w, u64 kind) {
  w->GotActiveMsg(kind != plat::SIZE_MINIMIZED && kind != plat::SIZE_MAXHIDE ? 1 : 0);
  if (kind == plat::SIZE_MAXIMIZED) {
    w->maximised = 1;
    SizeCheck(w);
  } else if (kind == plat::SIZE_MINIMIZED) {
    w->minimised = 1;
    SizeCheck(w);
  } else if (kind == plat::SIZE_RESTORED) {
    // A restore is acted on only when it ends a maximised or minimised state. Sizes passed through
    // while the border is dragged wait for WM_EXITSIZEMOVE.
    if (w->maximised) {
      w->maximised = 0;
      SizeCheck(w);
    } else if (w->minimised) {
      w->minimised = 0;
      SizeCheck(w);
    }
  }
}

bool IsTableSysKey(u32 vk) {
  return vk == plat::VK_MENU || vk == plat::VK_F10 || vk == plat::VK_F11 || vk == plat::VK_F12;
}

// Buttons may have changed while the pointer was outside, where no button messages arrive, so the
// table is refreshed from the system's current state.
void ReadButtons() {
  u32 buttons = plat::GlobalButtons();
  EngKeyStateTable[plat::VK_LBUTTON] = (buttons & plat::kButtonLeft) ? 2 : 0;
  EngKeyStateTable[plat::VK_RBUTTON] = (buttons & plat::kButtonRight) ? 2 : 0;
  EngKeyStateTable[plat::VK_MBUTTON] = (buttons & plat::kButtonMiddle) ? 2 : 0;
}

// Places the cursor image with its hot spot on the pointer. The drawn size and hot spot are
// pixels, so they are turned into virtual units like the pointer (mixing the two would move
// the hot spot off the pointer at any resolution but 640 x 480).
void PlaceTextureCursor(EngTextureCursor* c) {
  if (g_EngMiscScreenWidth <= 0 || g_EngMiscScreenHeight <= 0 || c->drawnWidth == 0 ||
      c->drawnHeight == 0)
    return;
  // At 1280 x 960 both factors are 0.5, so a pointer at 400 with a hot spot of 16 puts the image's
  // left edge at virtual 192.
  f32 sx = 640.0f / f32(g_EngMiscScreenWidth), sy = 480.0f / f32(g_EngMiscScreenHeight);
  c->texture.PositionRatioed(f32(c->pointerX - c->drawnHotX) * sx,
                             f32(c->pointerY - c->drawnHotY) * sy, f32(c->drawnWidth) * sx,
                             f32(c->drawnHeight) * sy);
}

void OnMouseMove(EngWindow* w, const plat::Msg& msg) {
  i32 x = plat::PointX(msg.l), y = plat::PointY(msg.l);
  Deliver(EIE_MOUSE_MOVE, x, y, true);
  // The application may have closed the program, and the window with it.
  if (g_EngMainWindow != w) return;
  // The first move after an absence: the button states are refreshed, the system pointer is hidden
  // again if a texture cursor is on, and leave tracking is armed again, because the system drops
  // it once it has reported a leave.
  if (msg.win == w->systemWindow && w->mouseOutside) {
    w->mouseOutside = 0;
    ReadButtons();
    if (w->cursor.on) ComDxWinSetTextureCursorOutside(w, 0);
    if (!plat::TrackMouseLeave(w->systemWindow)) EngFileLogLastError("TrackMouseEvent");
  }
  if (w->cursor.on) {
    w->cursor.pointerX = x;
    w->cursor.pointerY = y;
    PlaceTextureCursor(&w->cursor);
  }
}

void OnMouseLeave(EngWindow* w) {
  if (w->mouseOutside) return;
  w->mouseOutside = 1;
  // Starts the polling from the leaving position, so ComDxWinPollMouse reports only movement after
  // it.
  w->GetCursorPos(&w->lastPolledX, &w->lastPolledY);
  // A held left button is remembered because its release outside sends no message here; the
  // polling looks for it instead.
  w->leftButtonWhenLeaving = (plat::GlobalButtons() & plat::kButtonLeft) ? 2 : 0;
  if (w->cursor.on) ComDxWinSetTextureCursorOutside(w, 1);
}

int64_t OnButton(u32 vk, i32 button, i32 down) {
  EngKeyStateTable[vk] = down ? 2 : 0;
  Deliver(EIE_MOUSE_BUTTON, button, down, false);
  return 1;
}

void RaiseCursorCount(bool show) {
  // ShowCursor moves a counter by one, and the pointer is visible while it is 0 or more. Showing
  // from -1 takes two calls to reach 1, and hiding from there takes two to reach -1. The limit
  // ends the loop if the counter does not move.
  for (i32 calls = 0; calls < 100; calls++) {
    int count = plat::ShowCursor(show);
    if (show ? count > 0 : count < 0) return;
  }
}

}  // namespace

int64_t ComDxWinWndProc(void*, const plat::Msg& msg) {
  if (!g_EngMainWindow) return plat::DefaultProc(msg);
  return ComDxWinWindowProc(g_EngMainWindow, msg);
}

int64_t ComDxWinWindowProc(EngWindow* w, const plat::Msg& msg) {
  u32 vk = static_cast<u32>(msg.w & 0xFF);
  switch (msg.id) {
    case plat::WM_DESTROY:
      // A window destroyed during a mode change must not end the program.
      if (!w->changingMode && w->program) {
        w->program->quit = 1;
        plat::PostQuit(0);
        w->program->RequestQuit();
      }
      // Only the handle goes: the thread's queue still holds the quit message for the
      // waits that pump (EngWindow::PumpMessage).
      w->systemWindow = 0;
      return 1;
    case plat::WM_SIZE:
      OnSize(w, msg.w);
      return plat::DefaultProc(msg);
    case plat::WM_ACTIVATE:
      // The low byte is 0 on deactivation and non-zero on activation.
      w->GotActiveMsg(static_cast<u8>(msg.w & 0xFF));
      return 0;
    case plat::WM_PAINT:
      if (g_EngProgram) g_EngProgram->RequestRepaint();
      return plat::DefaultProc(msg);
    case plat::WM_CLOSE: {
      plat::Rect r;
      // The position is read now because default handling of WM_CLOSE destroys the window.
      if (w->HasSystemWindow() && plat::GetOuterRect(w->systemWindow, &r)) {
        w->savedX = r.left;
        w->savedY = r.top;
        w->savedPositionValid = 1;
      }
      if (w->program) w->program->quit = 1;
      return plat::DefaultProc(msg);
    }
    case plat::WM_KEYDOWN:
      // A held key repeats this message, so the program may receive several key-down events before
      // one key-up.
      EngKeyStateTable[vk] = 2;
      Deliver(EIE_KEY_DOWN, static_cast<i32>(vk), 0, false);
      return 1;
    case plat::WM_KEYUP:
      EngKeyStateTable[vk] = 0;
      Deliver(EIE_KEY_UP, static_cast<i32>(vk), 0, false);
      return 1;
    case plat::WM_CHAR:
      Deliver(EIE_CHAR, static_cast<i32>(msg.w & 0xFF), 0, false);
      return 1;
    case plat::WM_SYSKEYDOWN:
      // Enter arrives as a system key when Alt is held, so this is Alt+Enter. A failed switch is
      // fatal.
      if (vk == plat::VK_RETURN) {
        bool toggled = w->ToggleFullscreenMode();
        DebugFatalExitIf(!toggled, "", "Toggle fullscreen/window mode failed");
        return 1;
      }
      // The listed keys update the table without an input event. Others keep their system meaning,
      // such as Alt+F4 closing the window.
      if (!IsTableSysKey(vk)) return plat::DefaultProc(msg);
      EngKeyStateTable[vk] = 2;
      return 1;
    case plat::WM_SYSKEYUP:
      if (!IsTableSysKey(vk)) return plat::DefaultProc(msg);
      EngKeyStateTable[vk] = 0;
      return 1;
    case plat::WM_MOUSEMOVE:
      OnMouseMove(w, msg);
      return 1;
    case plat::WM_LBUTTONDOWN:
      return OnButton(plat::VK_LBUTTON, 0, 1);
    case plat::WM_LBUTTONUP:
      return OnButton(plat::VK_LBUTTON, 0, 0);
    case plat::WM_RBUTTONDOWN:
      return OnButton(plat::VK_RBUTTON, 1, 1);
    case plat::WM_RBUTTONUP:
      return OnButton(plat::VK_RBUTTON, 1, 0);
    case plat::WM_MBUTTONDOWN:
      return OnButton(plat::VK_MBUTTON, 2, 1);
    case plat::WM_MBUTTONUP:
      return OnButton(plat::VK_MBUTTON, 2, 0);
    case plat::WM_LBUTTONDBLCLK:
      Deliver(EIE_MOUSE_DOUBLE_CLICK, 0, 0, false);
      return 1;
    case plat::WM_MOUSEWHEEL: {
      i32 notches = plat::WheelDelta(msg.w) / plat::kWheelDelta;
      // Two notches at three lines each are delivered as 6; turning the other way gives a negative
      // count.
      Deliver(EIE_MOUSE_WHEEL, notches * plat::WheelScrollLines(), 2, false);
      return 1;
    }
    case plat::WM_EXITSIZEMOVE:
      SizeCheck(w);
      return plat::DefaultProc(msg);
    case plat::WM_MOUSELEAVE:
      OnMouseLeave(w);
      return plat::DefaultProc(msg);
    default:
      return plat::DefaultProc(msg);
  }
}

i32 ComDxWinDoPumpMessage() {
  plat::Msg msg;
  int result = plat::PumpOne(&msg);
  // Only 2 means a message was fetched; other results go back undispatched.
  if (result != 2) return result;
  plat::Dispatch(msg);
  return 2;
}

// Shifts the result down by one, so a dispatched message reads as 1.
i32 ComDxWinPumpMessage() { return ComDxWinDoPumpMessage() - 1; }

void ComDxWinPollMouse(EngWindow* w) {
  if (!w || !w->mouseOutside || !w->active) return;
  // Runs before the movement test, so a release is noticed even when the pointer has not moved.
  if (w->leftButtonWhenLeaving && !(plat::GlobalButtons() & plat::kButtonLeft)) {
    w->leftButtonWhenLeaving = 0;
    EngKeyStateTable[plat::VK_LBUTTON] = 0;
    w->leftReleasedOutside = 1;
  }
  // Starting from the last position means that a query which leaves x and y alone counts as no
  // movement.
  i32 x = w->lastPolledX, y = w->lastPolledY;
  w->GetCursorPos(&x, &y);
  if (x == w->lastPolledX && y == w->lastPolledY) return;
  w->lastPolledX = x;
  w->lastPolledY = y;
  if (g_EngProgram) {
    g_EngProgram->Input(EIE_MOUSE_MOVE, x, y);
    if (g_EngProgram) g_EngProgram->RequestFrame(true);
  }
}

bool ComDxWinSetupTextureCursor(EngWindow* w, const char* file, u8 fileType, u8 alphaType,
                                i32 width, i32 height, u8 sizesInPixels, i32 hotX, i32 hotY) {
  // A name that does not fit is refused whole: a cut name would load another file.
  if (!w || !file || !file[0] || strlen(file) >= sizeof w->cursor.fileName) {
    DebugError("ComDxWinSetupTextureCursor", "Invalid Filename");
    return false;
  }
  EngTextureCursor& c = w->cursor;
  snprintf(c.fileName, sizeof c.fileName, "%s", file);
  c.fileType = fileType;
  c.alphaType = alphaType;
  c.width = width;
  c.height = height;
  c.sizesInPixels = sizesInPixels;
  c.hotX = hotX;
  c.hotY = hotY;
  c.outside = 0;
  // cursorShown is kept across HideCursor, so setup does not alter whether a cursor is wanted. The
  // texture cursor is marked off during that call and on only afterwards.
  u8 shown = w->cursorShown;
  c.on = 0;
  w->HideCursor();
  w->cursorShown = shown;
  c.on = 1;
  return true;
}

void ComDxWinSetTextureCursorOutside(EngWindow* w, u8 outside) {
  if (!w) return;
  w->cursor.outside = outside;
  // The outside flag is stored even when no cursor is showing. Otherwise the system pointer takes
  // over outside the window and is hidden again inside it.
  if (!w->cursor.on || !w->cursorShown) return;
  RaiseCursorCount(outside != 0);
}

bool ComDxWinLoadTextureCursorImage(EngWindow* w) {
  EngTextureCursor& c = w->cursor;
  return c.texture.LoadFromFileUsingExt(c.fileName, 1, c.alphaType, c.fileType);
}

void ComDxWinReleaseTextureCursorImage(EngWindow* w) { w->cursor.texture.Release(); }

void ComDxWinDrawTextureCursor(EngWindow* w) {
  if (!w || !w->HasDevice() || !w->cursor.on || !w->cursor.texture.IsCreated() ||
      !w->cursorShown || w->cursor.outside)
    return;
  // Each state is put back only when this drawing changed it.
  bool began = EngDeviceBeginRenderingIfNeeded();
  // Text drawing may still be prepared (its projection, lighting and blending slot): it is put
  // aside for the cursor and prepared again after it.
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(1);
  bool prepared = EngDevicePrepareFor2DIfNotPrepared(1);
  u8 blending = 0;
  u32 source = 0, destination = 0;
  // Read before the cursor's own blending is set below, so that the earlier state can be put back.
  EngDeviceGetBlendingState(&blending, &source, &destination);
  bool depthOff = EngDeviceTurnOffZBufferIfOn();
  EngDevicePushTransformMatrix();
  EngDeviceResetTransformMatrix();
  EngDeviceEnableBlendingType(3);
  // Placed again at each draw, because the virtual position depends on the current screen size,
  // which may have changed since the last move.
  PlaceTextureCursor(&w->cursor);
  w->cursor.texture.Draw();
  EngDevicePopTransformMatrix();
  if (depthOff) EngDeviceTurnOnZBufferIfWanted();
  EngDeviceSetBlendingState(blending, source, destination);
  if (prepared) EngDeviceRestoreAfter2D();
  // Text is prepared again only after the blending and 2D states are back, and before any
  // rendering begun here is ended.
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(0);
  if (began) EngDeviceEndRendering();
}
