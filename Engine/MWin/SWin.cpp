/*
 * Runs a small native window with simple controls, separate from the drawn windows.
 * CreateMainWindow comes first; the add calls then fill a fixed array and return an index that the
 * other calls take. ProcessAnyWindowsMessages is called repeatedly and dispatches messages, which
 * arrive through StaticWindowProc at WindowProc, and Command turns control notifications into
 * stored selections and callbacks. The flags created and quit decide when that loop ends.
 */
#include "Engine/MWin/SWin.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Platform/NativeUi/PlatNativeWindow.h"
#include "Platform/PlatWindow.h"

SWin g_SWin;

namespace {
// Every message goes to the object the window was made for.
int64_t StaticWindowProc(void* user, const plat::Msg& msg) {
  // user is the this pointer given to NativeWindowCreate, so the object must stay at its address
  // while the window exists.
  auto* win = static_cast<SWin*>(user);
  return win ? win->WindowProc(msg.id, msg.w, msg.l) : 0;
}

u32 ColourByte(f32 value) {
  // The fraction is cut off, so 0.5 gives 127; values outside 0 to 1 are limited to 0 and 255.
  const i32 v = static_cast<i32>(value * 255.0f);
  return static_cast<u32>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Limits a length to what there is room for, centres a negative position and moves a box
// that would end past the edge back to end at it.
void Place(i32* pos, i32* size, i32 origin, i32 room) {
  // The size is limited first because both steps below use it. With origin 0, room 800 and size
  // 200, a position of -1 becomes 300 and 700 becomes 600.
  if (*size > room) *size = room;
  if (*pos < 0) *pos = origin + (room - *size) / 2;
  if (*pos + *size > origin + room) *pos = origin + room - *size;
}

// Indexed by the control type, so the order must match the type constants.
const plat::NwKind kKindOfType[] = {plat::kNwGroup,  plat::kNwStatic, plat::kNwButton,
                                    plat::kNwEdit,   plat::kNwRadio,  plat::kNwRadio,
                                    plat::kNwList,   plat::kNwPicture};
}  // namespace

SWin::SWin()
    : created(0), x(0), y(0), width(0), height(0), quit(0), controlCount(0), controls{},
      window(0), background(0) {}

SWin::~SWin() {
  // The test avoids the error that DestroyMainWindow reports when there is no window.
  if (created) DestroyMainWindow();
}

bool SWin::CreateMainWindow(const SWinInfo* info) {
  if (!DebugCheck(info != nullptr, "SWin::CreateMainWindow", "No info specified")) return false;
  if (!DebugCheck(!created, "SWin::CreateMainWindow", "Window already created")) return false;
  plat::Rect work;
  // A failed query or an empty area falls back to a default size, so Place always has room to work
  // with.
  if (!plat::WorkArea(&work) || work.right <= work.left || work.bottom <= work.top)
    work = plat::Rect{0, 0, SWIN_DEFAULT_WORK_WIDTH, SWIN_DEFAULT_WORK_HEIGHT};
  i32 wx = info->x, wy = info->y, ww = info->width, wh = info->height;
  Place(&wx, &ww, work.left, work.right - work.left);
  Place(&wy, &wh, work.top, work.bottom - work.top);
  // Packed with red in the high byte: 1.0, 0.5 and 0 give 0xFF7F00. WindowProc returns the same
  // value for static controls, so they match the window.
  background = ColourByte(info->red) << 16 | ColourByte(info->green) << 8 | ColourByte(info->blue);
  char title[SWIN_TITLE_SIZE];
  // The precision stops the read after SWIN_TITLE_SIZE - 1 characters, so a longer title is cut
  // and still terminated.
  snprintf(title, sizeof title, "%.*s", SWIN_TITLE_SIZE - 1, info->title);
  plat::NativeWindowDesc desc;
  desc.title = title;
  desc.x = wx;
  desc.y = wy;
  desc.width = ww;
  desc.height = wh;
  desc.background = background;
  window = plat::NativeWindowCreate(desc, StaticWindowProc, this);
  if (!window) {
    DebugError("SWin::CreateMainWindow", "CreateWindow() Failed");
    DebugError("SWin::CreateMainWindow()->CreateWindow()", "The window could not be made");
    return false;
  }
  x = wx;
  y = wy;
  // Controls are placed inside the client area, so its size is what is kept. The requested outer
  // size stands in if the query fails.
  if (!plat::GetClientSize(window, &width, &height)) {
    width = ww;
    height = wh;
  }
  // Starting a window empties the control array, so indexes from an earlier window no longer
  // apply.
  controlCount = 0;
  memset(controls, 0, sizeof controls);
  created = 1;
  quit = 0;
  return true;
}

// Returns the new control's index, or -1. The count grows only at the very end, so a slot whose
// native control failed is cleared and used again by the next call.
i32 SWin::AddButtonToWindow(i32 type, i32 cx, i32 cy, i32 w, i32 h, const char* text) {
  if (!DebugCheck(created != 0, "SWin::AddButtonToWindow", "No window")) return -1;
  if (!DebugCheck(controlCount < SWIN_MAX_CONTROLS, "SWin::AddButtonToWindow",
                  "Too many buttons"))
    return -1;
  if (type < SWIN_GROUP_BOX || type > SWIN_PICTURE || type == 5) {
    DebugError("SWin::AddButtonToWindow", "Unknown button type %d", type);
    return -1;
  }
  Place(&cx, &w, 0, width);
  Place(&cy, &h, 0, height);
  SWinControl& c = controls[controlCount];
  memset(&c, 0, sizeof c);
  c.type = type;
  c.x = cx;
  c.y = cy;
  c.width = w;
  c.height = h;
  // -1 means nothing chosen yet, so the first click on radio button 0 also counts as a change in
  // Command.
  c.radioSelected = -1;
  c.listSelection = -1;
  // A radio group has no native control of its own and keeps handle 0; its buttons are added by
  // RadioGroupAddButton.
  if (type != SWIN_RADIO_GROUP) {
    // A list's rectangle is its field with the rows dropped under it, to the client's bottom.
    const i32 listHeight = type == SWIN_DROP_DOWN ? height - cy : h;
    const char* shown = type == SWIN_PICTURE ? "" : text;
    c.handle = plat::NativeControlCreate(window, kKindOfType[type], cx, cy, w, listHeight, shown,
                                         0, controlCount);
    if (!c.handle) {
      DebugError("SWin::AddButtonToWindow", "CreateWindow() Failed");
      DebugError("SWin::AddButtonToWindow()->CreateWindow()", "The control could not be made");
      return -1;
    }
  }
  return controlCount++;
}

i32 SWin::AddPushButtonToWindow(i32 cx, i32 cy, i32 w, i32 h, const char* text, SWinPushFn fn) {
  const i32 index = AddButtonToWindow(SWIN_PUSH_BUTTON, cx, cy, w, h, text);
  // Set only after the control exists. A null fn is accepted, and Command then ignores the click.
  if (index >= 0) controls[index].push = fn;
  return index;
}

bool SWin::PushButtonSetCallback(i32 index, SWinPushFn fn) {
  if (index < 0 || index >= controlCount) return false;
  if (!DebugCheck(controls[index].type == SWIN_PUSH_BUTTON, "SWin::PushButtonSetCallback",
                  "Not a push button"))
    return false;
  controls[index].push = fn;
  return true;
}

bool SWin::RadioGroupAddButton(i32 index, i32 bx, i32 by, i32 w, i32 h, const char* text) {
  if (index < 0 || index >= controlCount) return false;
  SWinControl& g = controls[index];
  if (!DebugCheck(g.type == SWIN_RADIO_GROUP, "SWin::RadioGroupAddButton", "Not a radio group"))
    return false;
  if (!DebugCheck(g.radioCount < SWIN_MAX_RADIO_BUTTONS, "SWin::RadioGroupAddButton",
                  "Too many radio buttons"))
    return false;
  // The position is relative to the client area, not to the group's own rectangle.
  Place(&bx, &w, 0, width);
  Place(&by, &h, 0, height);
  // The control number lies above the range of ordinary indexes and is shared by all buttons of
  // the group; Command tells them apart by handle.
  const u32 handle = plat::NativeControlCreate(window, plat::kNwRadio, bx, by, w, h, text, 0,
                                               SWIN_MAX_CONTROLS + index);
  if (!handle) {
    DebugError("SWin::RadioGroupAddButton", "CreateWindow() Failed");
    return false;
  }
  // The order of adding is the number that selections and callbacks report.
  g.radioHandles[g.radioCount++] = handle;
  return true;
}

bool SWin::RadioGroupSetCallback(i32 index, SWinRadioFn fn, u8* selectionOut) {
  if (index < 0 || index >= controlCount || controls[index].type != SWIN_RADIO_GROUP)
    return false;
  controls[index].radioCallback = fn;
  // The pointer is kept and written on later clicks, so its target must outlive the window's use
  // of it. Null is accepted for both arguments.
  controls[index].radioOut = selectionOut;
  return true;
}

bool SWin::DropDownAddString(i32 index, const char* text) {
  if (index < 0 || index >= controlCount || controls[index].type != SWIN_DROP_DOWN) return false;
  return plat::NativeListAdd(controls[index].handle, text) >= 0;
}

bool SWin::DropDownSetCallback(i32 index, SWinListFn fn, i32* selectionOut,
                               u8* selectionOutByte) {
  if (index < 0 || index >= controlCount || controls[index].type != SWIN_DROP_DOWN) return false;
  controls[index].listCallback = fn;
  controls[index].listOut = selectionOut;
  // Both outputs are optional and receive each new selection before the callback runs. The byte
  // output keeps only the low eight bits.
  controls[index].listOutByte = selectionOutByte;
  return true;
}

// A bad index fails silently, while a control without a handle, such as a radio group, is reported
// under the caller's name in where.
bool SWin::ControlWithWindow(const char* where, i32 index) const {
  if (index < 0 || index >= controlCount) return false;
  return DebugCheck(controls[index].handle != 0, where, "No window");
}

bool SWin::SetButtonText(i32 index, const char* text) {
  if (!ControlWithWindow("SWin::SetButtonText", index)) return false;
  return plat::NativeControlSetText(controls[index].handle, text);
}

bool SWin::GetButtonText(i32 index, char* buffer, i32 size) {
  if (!buffer || size < 1 || !ControlWithWindow("SWin::GetButtonText", index)) return false;
  return plat::NativeControlGetText(controls[index].handle, buffer, size) >= 0;
}

bool SWin::SetButtonTextAlign(i32 index, i32 align) {
  if (align < SWIN_ALIGN_KEEP || align > SWIN_ALIGN_RIGHT) return false;
  if (!ControlWithWindow("SWin::SetButtonTextAlign", index)) return false;
  const u32 handle = controls[index].handle;
  // The keep value changes no style, but the text is still read and set again below.
  if (align != SWIN_ALIGN_KEEP)
    plat::NativeControlSetStyle(handle, plat::NativeControlStyle(handle) | static_cast<u32>(align));
  // Set again so that the change shows.
  char text[256];
  plat::NativeControlGetText(handle, text, sizeof text);
  return plat::NativeControlSetText(handle, text);
}

// Handles at most one message per call. Returns 0 when the loop should end, 1 when the pump gave
// nothing to dispatch, and 2 after a dispatch. A message that closes the window still returns 2;
// the next call then returns 0.
u8 SWin::ProcessAnyWindowsMessages() {
  if (!created || quit) return 0;
  plat::Msg msg;
  const int got = plat::NativePump(&msg);
  if (got == 0) {
    quit = 1;
    return 0;
  }
  if (got == 1) return 1;
  plat::Dispatch(msg);
  return 2;
}

bool SWin::QuitWindowLoop() {
  if (!DebugCheck(created != 0, "SWin::QuitWindowLoop", "No window")) return false;
  // Ends only the loop. The window stays until DestroyMainWindow or the destructor removes it.
  quit = 1;
  return true;
}

void SWin::DestroyMainWindow() {
  if (!DebugCheck(created != 0 && window != 0, "SWin::DestroyMainWindow", "No window")) return;
  plat::NativeWindowDestroy(window);
  // Cleared here whether or not WM_DESTROY has already done so through WindowProc. A zero created
  // is enough to end the message loop.
  created = 0;
  window = 0;
}

const SWinControl* SWin::GetControl(i32 index) const {
  // The pointer leads into the object's own array, whose contents are cleared when a new window is
  // made.
  return index >= 0 && index < controlCount ? &controls[index] : nullptr;
}

void SWin::Command(u32 control, u32 code) {
  for (i32 i = 0; i < controlCount; i++) {
    SWinControl& c = controls[i];
    if (c.type == SWIN_RADIO_GROUP) {
      for (i32 k = 0; k < c.radioCount; k++) {
        // A click on the button already selected is skipped, so the callback runs only on a
        // change.
        if (c.radioHandles[k] != control || k == c.radioSelected) continue;
        for (i32 j = 0; j < c.radioCount; j++)
          plat::NativeControlSetChecked(c.radioHandles[j], j == k);
        // The selection and the output are stored before the callback, so it can already read
        // them. Nothing of the control is used after it returns.
        c.radioSelected = static_cast<i8>(k);
        if (c.radioOut) *c.radioOut = static_cast<u8>(k);
        if (c.radioCallback) c.radioCallback(this, k);
        return;
      }
      // A group's zero handle is never compared with the sender.
      continue;
    }
    if (c.handle != control) continue;
    if (c.type == SWIN_PUSH_BUTTON && c.push) {
      c.push(this);
    } else if (c.type == SWIN_DROP_DOWN && code == plat::kNwSelChange) {
      c.listSelection = plat::NativeListSelection(c.handle);
      if (c.listOut) *c.listOut = c.listSelection;
      if (c.listOutByte) *c.listOutByte = static_cast<u8>(c.listSelection);
      if (c.listCallback) c.listCallback(this, c.listSelection);
    }
    return;
  }
}

i64 SWin::WindowProc(u32 message, u64 wParam, i64 lParam) {
  const plat::Msg msg{window, message, wParam, lParam};
  switch (message) {
    case plat::WM_COMMAND:
      // lParam carries the control's handle and the upper part of wParam the notification code:
      // 0x00010005 gives code 1, and the control number 5 in the low half isn't used.
      Command(static_cast<u32>(lParam), static_cast<u32>(wParam >> 16));
      break;
    case plat::WM_DESTROY:
      // Also covers a window destroyed by other means than DestroyMainWindow: the object forgets
      // it, and the message loop ends.
      quit = 1;
      created = 0;
      window = 0;
      return 0;
    case plat::WM_KEYUP:
      if (wParam == plat::VK_ESCAPE) {
        // Releasing Esc closes the window; created becomes 0, so the next pump call ends the loop.
        DestroyMainWindow();
        return 0;
      }
      break;
    case plat::WM_CTLCOLORSTATIC:
      return background;
    default:
      break;
  }
  return plat::NativeDefaultProc(msg);
}
