// The dialog's own record, shared by its input (PlatDialog.cpp) and its drawing
// (PlatDialogDraw.cpp); nothing outside the native UI sees it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/NativeUi/PlatPaint.h"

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
  int align = 0;  // static text: 0 left, 1 centred, 2 right
  int group = 0;  // radios check and uncheck only those of their own group
  // A multi-line text or a message: its lines; a multi-line text's first line shown, how far
  // it is scrolled sideways (pixels), and what the last painting found (lines that fit, widest
  // line, text width).
  std::string body;
  int scrollLine = 0, scrollX = 0;
  int lines = 0, visibleLines = 0, widest = 0, viewWidth = 0;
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
  uint32_t background = paint::kFace;
  bool framed = true;  // a dialog has a raised frame; a native window has the system's own
  bool onTop = false;  // a box stands above every other window, a full-screen one too
  // The background of a static control, 0xFFRRGGBB (a native window asks its procedure).
  uint32_t (*staticColour)(const Dialog& d, const DlgControl& c) = nullptr;
};

// Dialog units to pixels: the template's font makes a unit 1.5 pixels across, 1.625 down.
constexpr int DlgUnitsX(int units) { return units * 3 / 2; }
constexpr int DlgUnitsY(int units) { return units * 13 / 8; }
constexpr int kDlgListRowHeight = 17;

// The modal loop of a shown dialog, its window made and destroyed here; the hook (none when
// null) hears each time it is drawn and every 20 ms. False when no window could be shown.
bool DlgRunShown(Dialog* d, test::DialogShownHook hook);
DlgControl* DlgFind(Dialog* dialog, int id);
// The dropped rows' rectangle below a list (clipped to the dialog).
void DlgDropRect(const Dialog& d, const DlgControl& c, int* x, int* y, int* w, int* h);
bool DlgFocusable(const DlgControl& c);
// The dialog's input, also taken by the native windows.
void DlgMouseDown(Dialog* d, int px, int py);
void DlgMouseUp(Dialog* d, int px, int py);
void DlgMouseMove(Dialog* d, int px, int py);
void DlgKeyDown(Dialog* d, uint32_t vk, bool alt, bool shift);
// A multi-line text's scroll bars: the width of each and the text area inside the frame.
constexpr int kDlgScrollBar = 16;
void DlgEditView(const DlgControl& c, int* x, int* y, int* w, int* h);
// Scrolls by lines down and pixels right, kept inside what the text holds.
void DlgEditScroll(DlgControl* c, int lines, int pixels);

// Painting the whole dialog into 32-bit pixels (0xAARRGGBB, width x height).
class DlgPainter {
 public:
  // False when no font could be loaded.
  bool Open();
  void Paint(Dialog& d, uint32_t* pixels);  // also notes what a multi-line text holds

 private:
  // The picture file's pixels, decoded at the first paint that shows it and kept while the
  // painter lives (the dialog is painted many times a second), for as many files as a dialog
  // has controls; nullptr while it cannot be had.
  const gfx::DecodedImage* Picture(const char* path);

  struct KeptPicture {
    std::string path;
    gfx::DecodedImage image;
  };
  paint::Font font_;
  std::vector<KeptPicture> pictures_;
};

}  // namespace plat
