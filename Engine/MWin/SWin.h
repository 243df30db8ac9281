// SWin: one plain native window at a time with up to 24 child controls (static texts, push
// buttons, a multi-line text, drop-down lists, radio groups, group boxes, pictures) and a
// message loop the caller runs step by step. It serves the windows that run before the main
// window and its graphics device exist (the updater's), where the toolkit cannot.
#pragma once
#include "Engine/Core/EngTypes.h"

class SWin;
using SWinPushFn = void (*)(SWin* win);
using SWinRadioFn = void (*)(SWin* win, i32 index);
using SWinListFn = void (*)(SWin* win, i32 selection);

constexpr i32 SWIN_MAX_CONTROLS = 24;
constexpr i32 SWIN_MAX_RADIO_BUTTONS = 10;
constexpr i32 SWIN_TITLE_SIZE = 256;
// The work area assumed when the desktop's cannot be read.
constexpr i32 SWIN_DEFAULT_WORK_WIDTH = 1280;
constexpr i32 SWIN_DEFAULT_WORK_HEIGHT = 1024;

enum SWinControlType : i32 {
  SWIN_GROUP_BOX = 0,
  SWIN_STATIC_TEXT = 1,
  SWIN_PUSH_BUTTON = 2,
  SWIN_EDIT = 3,         // multi-line, read-only, both scroll bars
  SWIN_RADIO_GROUP = 4,  // no window of its own: its buttons are added to it
  SWIN_DROP_DOWN = 6,    // reaches to the bottom of the client area when dropped
  SWIN_PICTURE = 7,
};

// Static text alignment for SWin::SetButtonTextAlign.
constexpr i32 SWIN_ALIGN_KEEP = 0, SWIN_ALIGN_CENTRE = 1, SWIN_ALIGN_RIGHT = 2;

struct SWinControl {
  i32 type;
  i32 x, y, width, height;  // client pixels
  SWinPushFn push;
  SWinRadioFn radioCallback;
  i32 radioCount;
  i8 radioSelected;
  u8* radioOut;
  u32 radioHandles[SWIN_MAX_RADIO_BUTTONS];
  SWinListFn listCallback;
  i32 listSelection;
  i32* listOut;
  u8* listOutByte;
  u32 handle;  // the control's window; 0 for a radio group
};

struct SWinInfo {
  char title[SWIN_TITLE_SIZE];
  i32 x, y, width, height;  // x or y below 0: centred in the work area
  f32 red, green, blue;     // the background, 0..1
};

class SWin {
 public:
  SWin();
  ~SWin();
  SWin(const SWin&) = delete;
  SWin& operator=(const SWin&) = delete;

  bool CreateMainWindow(const SWinInfo* info);
  // The control's index, or -1.
  i32 AddButtonToWindow(i32 type, i32 x, i32 y, i32 w, i32 h, const char* text);
  i32 AddPushButtonToWindow(i32 x, i32 y, i32 w, i32 h, const char* text, SWinPushFn fn);
  bool PushButtonSetCallback(i32 index, SWinPushFn fn);
  // A radio group's buttons (at most 10), its callback and the byte that takes the index.
  bool RadioGroupAddButton(i32 index, i32 x, i32 y, i32 w, i32 h, const char* text);
  bool RadioGroupSetCallback(i32 index, SWinRadioFn fn, u8* selectionOut);
  // A drop-down list's rows, its callback and the values that take the selection.
  bool DropDownAddString(i32 index, const char* text);
  bool DropDownSetCallback(i32 index, SWinListFn fn, i32* selectionOut, u8* selectionOutByte);
  bool SetButtonText(i32 index, const char* text);
  bool GetButtonText(i32 index, char* buffer, i32 size);
  bool SetButtonTextAlign(i32 index, i32 align);
  // 0 the loop is over, 2 one message was handled, 1 none was waiting.
  u8 ProcessAnyWindowsMessages();
  bool QuitWindowLoop();
  void DestroyMainWindow();

  bool IsCreated() const { return created != 0; }
  bool IsQuit() const { return quit != 0; }
  i32 GetWidth() const { return width; }
  i32 GetHeight() const { return height; }
  i32 GetX() const { return x; }
  i32 GetY() const { return y; }
  i32 GetControlCount() const { return controlCount; }
  const SWinControl* GetControl(i32 index) const;
  u32 GetWindowHandle() const { return window; }

  i64 WindowProc(u32 message, u64 wParam, i64 lParam);

 private:
  void Command(u32 control, u32 code);
  bool ControlWithWindow(const char* where, i32 index) const;

  u8 created;
  i32 x, y, width, height;
  u8 quit;
  i32 controlCount;
  SWinControl controls[SWIN_MAX_CONTROLS];
  u32 window;
  u32 background;  // 0xRRGGBB
};

// The program's one native window object.
extern SWin g_SWin;
