/*
 * Keeps a dialog record for each native window and turns queue messages into that record's input
 * and painting. Messages a window's procedure passes on arrive at NativeDefaultProc, which feeds
 * the shared dialog code, and what the controls then do comes back through Command as WM_COMMAND.
 * Setters and input mark the window dirty instead of painting, and NativePump paints it once the
 * queue is empty. Control handles are shared out from one counter for all windows, so a call with
 * only a handle searches the windows for its owner.
 */
#include "Platform/NativeUi/PlatNativeWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "Platform/NativeUi/PlatDialogModel.h"
#include "Platform/PlatWindow.h"

namespace plat {
namespace {

// Stays at one heap address for life: dialog.user points back at it and StaticColour recognises a
// window by its dialog's address. Moving the unique_ptr between the containers keeps both valid.
struct NativeWindow {
  WinId win = 0;
  Dialog dialog;  // the controls, their state and their look, shared with the dialogs
  bool dirty = true;
  // The font is tried once per window; after a failure Paint leaves early instead of opening the
  // files again.
  bool fontTried = false;
  bool fontReady = false;
  DlgPainter painter;
  std::vector<uint32_t> pixels;
};

std::map<WinId, std::unique_ptr<NativeWindow>> g_windows;
// A window destroyed from inside its own input is freed only when the next one is made.
std::vector<std::unique_ptr<NativeWindow>> g_destroyed;
// Starts at 1 because 0 means no control, and is not reset when a window goes, so an old handle
// does not come to mean a newer control.
NwHandle g_nextHandle = 1;
test::NativeWindowHook g_hook = nullptr;

// Indexed by NwKind, so the order must follow that enum.
const DlgKind kKinds[] = {kDlgGroup, kDlgStatic, kDlgButton, kDlgEdit,
                          kDlgList,  kDlgPicture, kDlgRadio};

NativeWindow* Find(WinId win) {
  auto it = g_windows.find(win);
  return it == g_windows.end() ? nullptr : it->second.get();
}

// A window that plat::DestroyWindow took away without this module hearing of it.
void Forget() {
  for (auto it = g_windows.begin(); it != g_windows.end();) {
    if (WindowExists(it->first)) {
      ++it;
    } else {
      g_destroyed.push_back(std::move(it->second));
      it = g_windows.erase(it);
    }
  }
}

// The first window holding the id wins; out is left untouched when none does.
NativeWindow* OwnerOf(NwHandle control, DlgControl** out) {
  for (auto& [id, w] : g_windows) {
    if (DlgControl* c = DlgFind(&w->dialog, static_cast<int>(control))) {
      if (out) *out = c;
      return w.get();
    }
  }
  return nullptr;
}

// For the setters. The getters call OwnerOf directly, so reading a control causes no repaint.
DlgControl* ControlOf(NwHandle control) {
  DlgControl* c = nullptr;
  NativeWindow* w = control ? OwnerOf(control, &c) : nullptr;
  if (w) w->dirty = true;  // a caller that reaches a control may change its look
  return w ? c : nullptr;
}

// The dialog's commands become the window's WM_COMMAND; Enter and Escape without a control
// of their own mean nothing to a plain window.
void Command(Dialog* d, uint32_t msg, int id, void* user) {
  auto* w = static_cast<NativeWindow*>(user);
  if (msg != WM_COMMAND) return;
  DlgControl* c = DlgFind(d, id);
  if (!c) return;
  const uint32_t code = c->kind == kDlgList ? kNwSelChange : kNwClicked;
  // A selection change in list 5 sends w = 0x10005 and l = 5; a click on button 5 sends w = 5.
  SendMsg(w->win, WM_COMMAND, (uint64_t{code} << 16) | static_cast<uint32_t>(id), id);
}

// Asks the window's procedure during painting. An answer of 0x202830 becomes the opaque
// 0xFF202830; a negative one, such as NativeDefaultProc's, gives the face colour.
uint32_t StaticColour(const Dialog& d, const DlgControl& c) {
  for (auto& [id, w] : g_windows) {
    if (&w->dialog != &d) continue;
    const int64_t answer = SendMsg(id, WM_CTLCOLORSTATIC, static_cast<uint64_t>(c.id), 0);
    return answer < 0 ? paint::kFace : 0xFF000000u | static_cast<uint32_t>(answer & 0xFFFFFF);
  }
  return d.background;
}

void Paint(NativeWindow* w) {
  int width = 0, height = 0;
  // Leaving here keeps dirty set, so a window without a client area is painted once it has one.
  if (!GetClientSize(w->win, &width, &height) || width <= 0 || height <= 0) return;
  if (!w->fontTried) {
    w->fontTried = true;
    w->fontReady = w->painter.Open();
  }
  if (!w->fontReady) return;
  w->dialog.width = width;
  w->dialog.height = height;
  w->pixels.assign(static_cast<size_t>(width) * height, 0);
  w->painter.Paint(w->dialog, w->pixels.data());
  w->dirty = false;
  SDL_Window* sdl = SdlWindowOf(w->win);
  SDL_Surface* target = sdl ? SDL_GetWindowSurface(sdl) : nullptr;
  if (!target) return;
  // The surface borrows w->pixels rather than copying them, so it must be freed before the vector
  // changes. The format matches the painter's 0xAARRGGBB, and a row is width * 4 bytes.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(w->pixels.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return;
  SDL_BlitSurface(canvas, nullptr, target, nullptr);
  SDL_FreeSurface(canvas);
  SDL_UpdateWindowSurface(sdl);
}

// The focused multi-line text takes the wheel; failing that, the window's first one does.
void Wheel(NativeWindow* w, int delta) {
  Dialog& d = w->dialog;
  DlgControl* edit = d.focus >= 0 && d.controls[d.focus].kind == kDlgEdit ? &d.controls[d.focus]
                                                                          : nullptr;
  for (int i = 0; !edit && i < d.count; i++)
    if (d.controls[i].kind == kDlgEdit) edit = &d.controls[i];
  // A positive delta scrolls up, hence the minus: two notches at three lines each give -6. The
  // division drops any part of a notch.
  if (edit) DlgEditScroll(edit, -delta / kWheelDelta * WheelScrollLines(), 0);
}
}  // namespace

WinId NativeWindowCreate(const NativeWindowDesc& desc, WndProc proc, void* user) {
  // Runs before the clear, so the windows it parks are freed in this same call.
  Forget();
  g_destroyed.clear();
  WindowDesc wd;
  wd.title = desc.title ? desc.title : "";
  wd.x = desc.x;
  wd.y = desc.y;
  wd.width = desc.width;
  wd.height = desc.height;
  wd.openGl = false;
  auto w = std::make_unique<NativeWindow>();
  w->dialog.proc = Command;
  w->dialog.user = w.get();
  w->dialog.framed = false;
  w->dialog.background = 0xFF000000u | (desc.background & 0xFFFFFF);
  w->dialog.staticColour = StaticColour;
  w->dialog.width = desc.width;
  w->dialog.height = desc.height;
  // The window is not in g_windows yet: a message handled during this call goes on to DefaultProc,
  // and NativeControlCreate would return 0.
  const WinId win = CreateWindow(wd, proc, user);
  if (!win) return 0;
  w->win = win;
  g_windows[win] = std::move(w);
  return win;
}

void NativeWindowDestroy(WinId win) {
  auto it = g_windows.find(win);
  if (it == g_windows.end()) return;
  // The record is parked and leaves the map before DestroyWindow sends WM_DESTROY. The procedure
  // then finds no controls, a nested call for the same window returns at once, and dialog input
  // still running keeps its record.
  g_destroyed.push_back(std::move(it->second));
  g_windows.erase(it);
  DestroyWindow(win);
}

// A record can outlast its window until Forget runs, hence the second test.
bool NativeWindowExists(WinId win) { return Find(win) && WindowExists(win); }

NwHandle NativeControlCreate(WinId win, NwKind kind, int x, int y, int w, int h,
                             const char* text, uint32_t style, int group) {
  NativeWindow* nw = Find(win);
  if (!nw || nw->dialog.count >= kDlgMaxItems || kind > kNwRadio) return 0;
  DlgControl& c = nw->dialog.controls[nw->dialog.count++];
  c = DlgControl{};
  const NwHandle handle = g_nextHandle++;
  c.id = static_cast<int>(handle);
  c.kind = kKinds[kind];
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.group = group;
  // A list's given height is its dropped height; closed it is at most DlgUnitsY(13) = 21 pixels.
  // With h = 120, dropHeight is 120 and h becomes 21.
  if (kind == kNwList) {
    c.dropHeight = h;
    c.h = std::min(h, DlgUnitsY(13));
  }
  nw->dirty = true;
  // Needs the id and kind set above: the control is found by its handle, and its kind decides
  // where the text goes.
  NativeControlSetText(handle, text);
  NativeControlSetStyle(handle, style);
  return handle;
}

bool NativeControlExists(NwHandle control) { return control && OwnerOf(control, nullptr); }

// A multi-line text keeps the whole string in body; other kinds are cut to kDlgMaxText - 1 bytes.
// Null empties the text.
bool NativeControlSetText(NwHandle control, const char* text) {
  DlgControl* c = ControlOf(control);
  if (!c) return false;
  if (c->kind == kDlgEdit)
    c->body = text ? text : "";
  else
    snprintf(c->text, sizeof c->text, "%s", text ? text : "");
  return true;
}

int NativeControlGetText(NwHandle control, char* buffer, int size) {
  DlgControl* c = nullptr;
  if (!control || !OwnerOf(control, &c)) return -1;
  const char* text = c->kind == kDlgEdit ? c->body.c_str() : c->text;
  // A null buffer or a size below 1 only asks for the length. With size 4, "Cancel" is copied as
  // "Can" and 6 is returned.
  if (buffer && size > 0) snprintf(buffer, static_cast<size_t>(size), "%s", text);
  return static_cast<int>(strlen(text));
}

uint32_t NativeControlStyle(NwHandle control) {
  DlgControl* c = nullptr;
  // The stored alignments 1 and 2 equal kNwAlignCentre and kNwAlignRight, so no mapping back is
  // needed.
  return control && OwnerOf(control, &c) ? static_cast<uint32_t>(c->align) : 0;
}

bool NativeControlSetStyle(NwHandle control, uint32_t style) {
  DlgControl* c = ControlOf(control);
  if (!c) return false;
  // Right wins when both bits are set; other style bits are not kept.
  c->align = (style & kNwAlignRight) ? 2 : (style & kNwAlignCentre) ? 1 : 0;
  return true;
}

// Changes this control alone: other radios of its group keep their state, and no WM_COMMAND is
// sent.
void NativeControlSetChecked(NwHandle control, bool checked) {
  if (DlgControl* c = ControlOf(control)) c->checked = checked;
}

bool NativeControlChecked(NwHandle control) {
  DlgControl* c = nullptr;
  return control && OwnerOf(control, &c) && c->checked;
}

// A row's text is cut to 47 bytes. A full list, or a control that is no list, gives -1.
int NativeListAdd(NwHandle control, const char* text) {
  DlgControl* c = ControlOf(control);
  if (!c || c->kind != kDlgList || c->rows >= kDlgMaxListRows) return -1;
  snprintf(c->rowText[c->rows], kDlgRowText, "%s", text ? text : "");
  return c->rows++;
}

int NativeListSelection(NwHandle control) {
  DlgControl* c = nullptr;
  return control && OwnerOf(control, &c) ? c->selection : -1;
}

// A row outside the list clears the selection. The procedure is not told.
void NativeListSelect(NwHandle control, int row) {
  DlgControl* c = ControlOf(control);
  if (c) c->selection = row >= 0 && row < c->rows ? row : -1;
}

// The input cases break to the dirty mark at the end; the others return before it.
int64_t NativeDefaultProc(const Msg& msg) {
  NativeWindow* w = Find(msg.win);
  if (!w) return DefaultProc(msg);
  Dialog* d = &w->dialog;
  switch (msg.id) {
    case WM_CLOSE:
      NativeWindowDestroy(msg.win);
      return 0;
    case WM_PAINT:
      Paint(w);
      return 0;
    case WM_CTLCOLORSTATIC:
      return -1;
    case WM_LBUTTONDOWN:
      DlgMouseDown(d, PointX(msg.l), PointY(msg.l));
      break;
    case WM_LBUTTONUP:
      DlgMouseUp(d, PointX(msg.l), PointY(msg.l));
      break;
    case WM_MOUSEMOVE:
      DlgMouseMove(d, PointX(msg.l), PointY(msg.l));
      break;
    case WM_MOUSEWHEEL:
      Wheel(w, WheelDelta(msg.w));
      break;
    case WM_KEYDOWN:
      // Escape and Enter belong to the window's procedure, as in a window that is no dialog.
      if (msg.w == VK_ESCAPE || msg.w == VK_RETURN) return 0;
      DlgKeyDown(d, static_cast<uint32_t>(msg.w), false, false);
      break;
    default:
      return DefaultProc(msg);
  }
  // The input may have destroyed the window (a button's command).
  if ((w = Find(msg.win)) != nullptr) w->dirty = true;
  return 0;
}

int NativePump(Msg* out) {
  const int got = PumpOne(out);
  if (got != 1) return got;
  Forget();
  // The ids are copied because painting and the hook can run code that makes or destroys windows,
  // which would upset a walk over the map. Each id is looked up again before use for the same
  // reason.
  std::vector<WinId> windows;
  for (auto& [id, w] : g_windows) windows.push_back(id);
  for (WinId id : windows) {
    NativeWindow* w = Find(id);
    if (w && w->dirty) Paint(w);
    if (g_hook && Find(id)) g_hook(id);
  }
  return 1;
}

namespace test {
void SetNativeWindowHook(NativeWindowHook hook) { g_hook = hook; }

NwHandle FindControl(WinId win, const char* text) {
  NativeWindow* w = Find(win);
  for (int i = 0; w && text && i < w->dialog.count; i++) {
    const DlgControl& c = w->dialog.controls[i];
    if (strcmp(c.kind == kDlgEdit ? c.body.c_str() : c.text, text) == 0)
      return static_cast<NwHandle>(c.id);
  }
  return 0;
}

bool ControlRect(NwHandle control, int* x, int* y, int* w, int* h) {
  DlgControl* c = nullptr;
  if (!control || !OwnerOf(control, &c)) return false;
  *x = c->x;
  *y = c->y;
  *w = c->w;
  *h = c->h;
  return true;
}

int EditFirstLine(NwHandle control) {
  DlgControl* c = nullptr;
  return control && OwnerOf(control, &c) ? c->scrollLine : -1;
}

// Also updates the screen. The size test turns away a width and height that do not match the
// painted area, and a window never painted, whose pixels are still empty.
bool PaintWindow(WinId win, uint32_t* pixels, int width, int height) {
  NativeWindow* w = Find(win);
  if (!w) return false;
  Paint(w);
  if (w->pixels.size() != static_cast<size_t>(width) * height) return false;
  std::copy(w->pixels.begin(), w->pixels.end(), pixels);
  return true;
}
}  // namespace test

}  // namespace plat
