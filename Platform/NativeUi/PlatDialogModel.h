// The dialog's own record, shared by its input (PlatDialog.cpp) and its drawing
// (PlatDialogDraw.cpp); nothing outside the native UI sees it.
#pragma once
#include <cstdint>

#include "Platform/NativeUi/PlatDialog.h"

namespace plat {

constexpr int kDlgRowText = 48;

struct DlgControl {
  int id = 0;
  DlgKind kind = kDlgText;
  char text[kDlgMaxText] = {};
  char key = 0;  // the letter after '&', lower case; 0 for none
  int x = 0, y = 0, w = 0, h = 0;  // pixels; a list's h is its closed height
  int dropHeight = 0;              // a list's height when dropped, pixels
  bool enabled = true;
  bool checked = false;
  int rows = 0;
  char rowText[kDlgMaxListRows][kDlgRowText] = {};
  int selection = -1;
};

struct Dialog {
  DlgProc proc = nullptr;
  void* user = nullptr;
  const char* title = "";
  int width = 0, height = 0;  // pixels
  DlgControl controls[kDlgMaxItems];
  int count = 0;
  bool ended = false;
  int result = 0;
  int focus = -1;     // index of the focused control
  int pressed = -1;   // the button held down by the mouse
  int openList = -1;  // the list shown dropped
  int hoverRow = -1;  // its row under the pointer (or moved to with the keys)
};

// Dialog units to pixels: the template's font makes a unit 1.5 pixels across, 1.625 down.
constexpr int DlgUnitsX(int units) { return units * 3 / 2; }
constexpr int DlgUnitsY(int units) { return units * 13 / 8; }
constexpr int kDlgListRowHeight = 17;

DlgControl* DlgFind(Dialog* dialog, int id);
// The dropped rows' rectangle below a list (clipped to the dialog).
void DlgDropRect(const Dialog& d, const DlgControl& c, int* x, int* y, int* w, int* h);
bool DlgFocusable(const DlgControl& c);

// Painting the whole dialog into 32-bit pixels (0xAARRGGBB, width x height).
class DlgPainter {
 public:
  // False when no font could be loaded.
  bool Open();
  ~DlgPainter();
  void Paint(const Dialog& d, uint32_t* pixels);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace plat
