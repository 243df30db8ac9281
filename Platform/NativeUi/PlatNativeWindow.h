// Plain top-level windows with child controls, in the shape of Win32's: a window of the
// message queue (plat::CreateWindow) with a background colour, and controls that live in it:
// group boxes, static texts (centred vertically, aligned left, centred or right), push
// buttons, radio buttons in groups, read-only multi-line texts with both scroll bars,
// drop-down lists and pictures. The window's procedure hears what the controls do as
// WM_COMMAND (w: the control's handle in the low word and the notification in the high
// word; l: the handle) and answers WM_CTLCOLORSTATIC (w: the handle) with the background of
// a static control, 0xRRGGBB, or a negative value for the system's face colour. Everything
// else a procedure does not take goes to NativeDefaultProc: the mouse and the keys reach the
// controls there (Tab moves the focus, Space presses, the arrows and page keys scroll or step
// a list), and the close box destroys the window. The window is painted by the layer when
// its message queue is empty, as Win32 paints.
#pragma once
#include <cstdint>

#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsg.h"

namespace plat {

enum : uint32_t { WM_CTLCOLORSTATIC = 0x0138 };
// WM_COMMAND notifications (Win32's BN_CLICKED and CBN_SELCHANGE).
enum : uint32_t { kNwClicked = 0, kNwSelChange = 1 };
// Static text alignment, in a control's style (Win32's SS_CENTER and SS_RIGHT).
enum : uint32_t { kNwAlignCentre = 1, kNwAlignRight = 2 };

enum NwKind : uint8_t { kNwGroup, kNwStatic, kNwButton, kNwEdit, kNwList, kNwPicture, kNwRadio };

using NwHandle = uint32_t;  // a control; 0 for none

struct NativeWindowDesc {
  const char* title = "";     // in the fonts' code page
  int x = 0, y = 0;           // the outer corner
  int width = 0, height = 0;  // the client area
  uint32_t background = 0xF0F0F0;  // 0xRRGGBB
};

// 0 when the window cannot be made.
WinId NativeWindowCreate(const NativeWindowDesc& desc, WndProc proc, void* user);
// WM_DESTROY reaches the procedure inside the call, as plat::DestroyWindow sends it.
void NativeWindowDestroy(WinId win);
bool NativeWindowExists(WinId win);

// A control of the window; its rectangle in client pixels. 0 when the window has no room for
// more (kDlgMaxItems) or does not exist. A radio button joins the group given.
NwHandle NativeControlCreate(WinId win, NwKind kind, int x, int y, int w, int h,
                             const char* text, uint32_t style, int group = 0);
bool NativeControlExists(NwHandle control);
bool NativeControlSetText(NwHandle control, const char* text);
// The text cut to size - 1 characters; its whole length, or -1 for no such control.
int NativeControlGetText(NwHandle control, char* buffer, int size);
uint32_t NativeControlStyle(NwHandle control);
bool NativeControlSetStyle(NwHandle control, uint32_t style);
void NativeControlSetChecked(NwHandle control, bool checked);
bool NativeControlChecked(NwHandle control);
// A drop-down list's rows: the new row's index or -1; the selection (-1 none).
int NativeListAdd(NwHandle control, const char* text);
int NativeListSelection(NwHandle control);
void NativeListSelect(NwHandle control, int row);

int64_t NativeDefaultProc(const Msg& msg);
// plat::PumpOne for programs that own native windows: when no message is waiting, every
// window whose look changed is painted first (the answer is then 1).
int NativePump(Msg* out);

namespace test {
// While set, called for every native window each time NativePump finds no message waiting,
// so a test can look at the controls and give input through the message queue.
using NativeWindowHook = void (*)(WinId win);
void SetNativeWindowHook(NativeWindowHook hook);
// The window's first control whose text is text; 0 for none.
NwHandle FindControl(WinId win, const char* text);
// Its rectangle in the window's client pixels, and where the window's client area lies on
// the screen.
bool ControlRect(NwHandle control, int* x, int* y, int* w, int* h);
// The multi-line text's first shown line.
int EditFirstLine(NwHandle control);
// Paints the window into pixels (0xAARRGGBB, its client size) as the screen would show it.
bool PaintWindow(WinId win, uint32_t* pixels, int width, int height);
}  // namespace test

}  // namespace plat
