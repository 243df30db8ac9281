/*
 * Takes a modal dialog from template to result: Build lays the controls out in pixels, the
 * procedure sets them up, and DlgRunShown paints and handles events in turn until the dialog is
 * marked ended. Mouse, keys and test calls meet in Press and ChooseRow, which change the controls
 * first and then tell the procedure through Command. The open list, the focus and the held button
 * are indexes into the control array, -1 for none, shared by the input code and the painter.
 * DialogEnd just sets a flag, which the loops here look for.
 */
#include "Platform/NativeUi/PlatDialog.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NativeUi/PlatDialogModel.h"
#include "Platform/PlatCodePage.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatWindowTable.h"

namespace plat {
namespace {
// DialogRun reads both after WM_INITDIALOG has been handled; null means the ordinary run.
test::DialogResponder g_responder = nullptr;
test::DialogShownHook g_shownHook = nullptr;

// Under these drivers a window could be made but nobody could see or answer it, so the dialog
// would wait for ever.
bool Screenless() {
  const char* driver = getenv("SDL_VIDEODRIVER");
  return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
}

// The text without its '&' marks; the letter after the first becomes the control's key.
void SetControlText(DlgControl* c, const char* text) {
  // The old key goes first, so a new text without a mark leaves none. "&Save && E&xit" becomes
  // "Save & Exit" with the key 's': the second mark is dropped from the text but sets no key.
  c->key = 0;
  size_t n = 0;
  for (const char* s = text ? text : ""; *s && n + 1 < sizeof c->text; s++) {
    if (*s == '&' && s[1] && s[1] != '&') {
      if (!c->key) c->key = static_cast<char>(tolower(static_cast<unsigned char>(s[1])));
      continue;
    }
    if (*s == '&') s++;
    c->text[n++] = *s;
  }
  c->text[n] = 0;
}

// Once the dialog has ended the procedure hears nothing more, so leftover input cannot answer it
// twice.
void Command(Dialog* d, int id) {
  if (!d->ended && d->proc) d->proc(d, WM_COMMAND, id, d->user);
}

int IndexOf(Dialog* d, const DlgControl* c) { return static_cast<int>(c - d->controls); }

void ChooseRow(Dialog* d, DlgControl* c, int row) {
  // The list closes even when the row is out of range, as when Enter meets an open list whose
  // hoverRow is -1; the selection then stays and no command is sent.
  d->openList = -1;
  if (row < 0 || row >= c->rows) return;
  c->selection = row;
  Command(d, c->id);
}

// What a click on the control does once the button is released over it.
void Press(Dialog* d, DlgControl* c) {
  // Alt with a letter and test::Click arrive without ControlAt's check, so disabled controls have
  // to be refused here.
  if (!c->enabled || d->ended) return;
  d->focus = IndexOf(d, c);
  switch (c->kind) {
    case kDlgButton:
    case kDlgDefaultButton:
      Command(d, c->id);
      break;
    case kDlgRadio:
      // The rest of the group is cleared before the command goes out, so the procedure finds
      // exactly one of its radios checked.
      for (int i = 0; i < d->count; i++)
        if (d->controls[i].kind == kDlgRadio && d->controls[i].group == c->group)
          d->controls[i].checked = &d->controls[i] == c;
      Command(d, c->id);
      break;
    case kDlgList:
      // Pressing the open list closes it, and pressing another one moves openList there, so two
      // are not open at once. The highlight starts on the present selection.
      d->openList = d->openList == IndexOf(d, c) ? -1 : IndexOf(d, c);
      d->hoverRow = c->selection;
      break;
    default:
      break;
  }
}

// A disabled default button is found too; Press then refuses it, and Enter does nothing instead of
// falling back to kDlgIdOk.
DlgControl* DefaultButton(Dialog* d) {
  for (int i = 0; i < d->count; i++)
    if (d->controls[i].kind == kDlgDefaultButton) return &d->controls[i];
  return nullptr;
}

void MoveFocus(Dialog* d, int step) {
  // Tries all the controls once, wrapping at both ends. With 5 controls, focus 0 and step -1, the
  // first try is (0 - 1 + 10) % 5 = 4; adding twice the count keeps the dividend from going
  // negative. With no focus, Tab starts at control 0 and Shift+Tab at the last.
  for (int k = 1; k <= d->count; k++) {
    int i = ((d->focus < 0 ? (step > 0 ? -1 : 0) : d->focus) + step * k + d->count * 2) % d->count;
    if (DlgFocusable(d->controls[i])) {
      d->focus = i;
      return;
    }
  }
}

void StepList(Dialog* d, DlgControl* c, int step) {
  // In an open list the step moves the highlight and the procedure hears nothing until a row is
  // chosen; in a closed one it selects at once and sends the command.
  if (d->openList == IndexOf(d, c)) {
    int row = d->hoverRow + step;
    if (row >= 0 && row < c->rows) d->hoverRow = row;
    return;
  }
  int row = c->selection + step;
  if (row >= 0 && row < c->rows) ChooseRow(d, c, row);
}

// A multi-line text takes the keys that scroll it.
bool EditKey(DlgControl* c, uint32_t vk) {
  // One line less than fits, so that a line of the old page stays in sight; at least 1, or a very
  // low field would not move.
  const int page = c->visibleLines > 1 ? c->visibleLines - 1 : 1;
  switch (vk) {
    case VK_UP: DlgEditScroll(c, -1, 0); return true;
    case VK_DOWN: DlgEditScroll(c, 1, 0); return true;
    case VK_PRIOR: DlgEditScroll(c, -page, 0); return true;
    case VK_NEXT: DlgEditScroll(c, page, 0); return true;
    // Steps as large as the whole text are enough for the ends, as DlgEditScroll clamps them.
    case VK_HOME: DlgEditScroll(c, -c->lines, -c->widest); return true;
    case VK_END: DlgEditScroll(c, c->lines, 0); return true;
    case VK_LEFT: DlgEditScroll(c, 0, -kDlgScrollBar); return true;
    case VK_RIGHT: DlgEditScroll(c, 0, kDlgScrollBar); return true;
    default: return false;
  }
}

void KeyDown(Dialog* d, uint32_t vk, bool alt, bool shift) {
  DlgControl* focused = d->focus >= 0 ? &d->controls[d->focus] : nullptr;
  DlgControl* open = d->openList >= 0 ? &d->controls[d->openList] : nullptr;
  // The text field comes first, or Up and Down would not reach it; keys it does not scroll with go
  // on below.
  if (focused && focused->kind == kDlgEdit && EditKey(focused, vk)) return;
  // With a list open, Escape closes that list and the dialog stays; the next Escape asks to
  // cancel.
  if (vk == VK_ESCAPE) {
    if (open)
      d->openList = -1;
    else
      Command(d, kDlgIdCancel);
  } else if (vk == VK_RETURN) {
    // Enter goes to the open list, then to a focused button, then to the default button, and sends
    // kDlgIdOk when there is none.
    if (open) {
      ChooseRow(d, open, d->hoverRow);
    } else if (focused && (focused->kind == kDlgButton || focused->kind == kDlgDefaultButton)) {
      Press(d, focused);
    } else if (DlgControl* def = DefaultButton(d)) {
      Press(d, def);
    } else {
      Command(d, kDlgIdOk);
    }
  } else if (vk == VK_TAB) {
    d->openList = -1;
    MoveFocus(d, shift ? -1 : 1);
  } else if (vk == VK_SPACE && focused) {
    Press(d, focused);
  } else if ((vk == VK_UP || vk == VK_DOWN) && focused && focused->kind == kDlgList) {
    StepList(d, focused, vk == VK_UP ? -1 : 1);
  } else if (vk >= 'A' && vk <= 'Z' && alt && !open) {
    // The first control with the key takes it, so of two with the same letter the later cannot be
    // reached this way.
    for (int i = 0; i < d->count; i++) {
      if (d->controls[i].key == static_cast<char>(tolower(static_cast<int>(vk)))) {
        Press(d, &d->controls[i]);
        break;
      }
    }
  }
}

bool Inside(int px, int py, int x, int y, int w, int h) {
  // The right and bottom edges are outside: x 10 with w 5 takes 10 to 14, so touching controls
  // share no pixel.
  return px >= x && py >= y && px < x + w && py < y + h;
}

int ControlAt(Dialog* d, int px, int py) {
  // Disabled controls and plain texts are passed over; where controls overlap, the earlier in the
  // template gets the click.
  for (int i = 0; i < d->count; i++) {
    const DlgControl& c = d->controls[i];
    if (DlgFocusable(c) && Inside(px, py, c.x, c.y, c.w, c.h)) return i;
  }
  return -1;
}

int RowAt(Dialog* d, int px, int py) {
  if (d->openList < 0) return -1;
  int x, y, w, h;
  DlgDropRect(*d, d->controls[d->openList], &x, &y, &w, &h);
  if (!Inside(px, py, x, y, w, h)) return -1;
  return (py - y) / kDlgListRowHeight;
}

// A click on a scroll bar: its arrows step, its track pages.
void EditClick(DlgControl* c, int px, int py) {
  int x, y, w, h;
  DlgEditView(*c, &x, &y, &w, &h);
  const int page = c->visibleLines > 1 ? c->visibleLines - 1 : 1;
  // Right of the text is the vertical bar, below it the horizontal one; the corner between them
  // and the text itself do nothing. A track click pages by the half of the bar it falls in,
  // wherever the thumb is.
  if (px >= x + w && py < y + h) {
    if (py < y + kDlgScrollBar)
      DlgEditScroll(c, -1, 0);
    else if (py >= y + h - kDlgScrollBar)
      DlgEditScroll(c, 1, 0);
    else
      DlgEditScroll(c, py < y + h / 2 ? -page : page, 0);
  } else if (py >= y + h && px < x + w) {
    if (px < x + kDlgScrollBar)
      DlgEditScroll(c, 0, -kDlgScrollBar);
    else if (px >= x + w - kDlgScrollBar)
      DlgEditScroll(c, 0, kDlgScrollBar);
    else
      DlgEditScroll(c, 0, px < x + w / 2 ? -w : w);
  }
}

void MouseDown(Dialog* d, int px, int py) {
  if (d->openList >= 0) {
    DlgControl* list = &d->controls[d->openList];
    // The dropped rows lie over other controls, so they are asked before ControlAt.
    int row = RowAt(d, px, py);
    if (row >= 0) {
      ChooseRow(d, list, row);
      return;
    }
    // A click elsewhere closes the list and still acts on the control under it.
    d->openList = -1;
    if (ControlAt(d, px, py) == IndexOf(d, list)) return;  // a second click on it closes it
  }
  int i = ControlAt(d, px, py);
  if (i < 0) return;
  d->focus = i;
  DlgControl* c = &d->controls[i];
  if (c->kind == kDlgEdit) {
    EditClick(c, px, py);
    return;
  }
  // Buttons wait for the release, so that dragging off one calls the press off; radios and lists
  // act at once.
  if (c->kind == kDlgButton || c->kind == kDlgDefaultButton)
    d->pressed = i;
  else
    Press(d, c);
}

void MouseUp(Dialog* d, int px, int py) {
  int held = d->pressed;
  // Cleared before Press, since the procedure runs inside it. A button disabled while held is not
  // found by ControlAt and is not pressed.
  d->pressed = -1;
  if (held >= 0 && ControlAt(d, px, py) == held) Press(d, &d->controls[held]);
}

uint32_t VkOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    default: break;
  }
  // SDL names letters by their lower case code, Win32 by the upper case: SDLK_c is 2 past SDLK_a
  // and gives 'C'. Other keys give 0, which KeyDown ignores.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  return 0;
}

void HandleEvent(Dialog* d, const SDL_Event& e, uint32_t windowId) {
  // The program's other windows keep what happens to them for when the dialog has gone; the
  // close of one ends the program, and the dialog with it.
  const uint32_t of = detail::EventWindowId(e);
  if (of && of != windowId) {
    if (detail::QueueEvent(e)) Command(d, kDlgIdCancel);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      // The request to end outlives the dialog: whoever goes on after it must still end.
      detail::NoteQuitRequest();
      Command(d, kDlgIdCancel);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) Command(d, kDlgIdCancel);
      break;
    case SDL_MOUSEMOTION:
      DlgMouseMove(d, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) MouseDown(d, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) MouseUp(d, e.button.x, e.button.y);
      break;
    case SDL_KEYDOWN:
      KeyDown(d, VkOf(e.key.keysym.sym), (e.key.keysym.mod & KMOD_ALT) != 0,
              (e.key.keysym.mod & KMOD_SHIFT) != 0);
      break;
    default:
      break;
  }
}

void Show(SDL_Window* window, SDL_Surface* canvas) {
  // Fetched at each showing because SDL may replace the window's surface; the blit converts the
  // canvas to its pixel format.
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return;
  SDL_BlitSurface(canvas, nullptr, target, nullptr);
  SDL_UpdateWindowSurface(window);
}

// What SDL still holds when the dialog's window has gone: a request to end is kept, and so is
// what came for the program's other windows; the rest was the dialog's.
void HandleLeftEvents() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PollEvent(&e)) detail::QueueEvent(e);
}

void Build(Dialog* d, const DlgTemplate& tpl) {
  d->title = tpl.title ? tpl.title : "";
  d->width = DlgUnitsX(tpl.width);
  d->height = DlgUnitsY(tpl.height);
  // Items beyond the control array's size are left out.
  d->count = tpl.count < kDlgMaxItems ? tpl.count : kDlgMaxItems;
  for (int i = 0; i < d->count; i++) {
    const DlgItem& it = tpl.items[i];
    DlgControl& c = d->controls[i];
    c.id = it.id;
    c.kind = it.kind;
    SetControlText(&c, it.text);
    // A file name is copied again as it stands, since SetControlText would have taken out its '&'.
    if (it.kind == kDlgPicture) snprintf(c.text, sizeof c.text, "%s", it.text ? it.text : "");
    c.x = DlgUnitsX(it.x);
    c.y = DlgUnitsY(it.y);
    c.w = DlgUnitsX(it.w);
    c.h = DlgUnitsY(it.h);
    if (it.kind == kDlgList) {
      // The template gives the height with the list dropped; it is kept for DlgDropRect, and the
      // closed field gets 13 units.
      c.dropHeight = c.h;
      c.h = DlgUnitsY(13);
    }
  }
}
}  // namespace

bool DlgRunShown(Dialog* d, test::DialogShownHook hook) {
  // Up to the making of the window, false means that nothing was shown and the procedure heard no
  // command, so the caller can still answer in another way.
  if (Screenless() || !VideoInit()) return false;
  DlgPainter painter;
  if (!painter.Open()) return false;
  const std::string title = Cp1252ToUtf8(d->title);
  const Uint32 flags = SDL_WINDOW_SHOWN | (d->onTop ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, d->width, d->height, flags);
  if (!window) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(d->width) * d->height);
  // The surface borrows the pixels and does not copy them, so the vector must keep its size and
  // outlive it.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), d->width, d->height, 32, d->width * 4, SDL_PIXELFORMAT_ARGB8888);
  const uint32_t windowId = SDL_GetWindowID(window);
  SDL_RaiseWindow(window);
  while (!d->ended && canvas) {
    // A request to end that came before the dialog, or while a box of its own was up.
    if (EndRequested()) {
      // The procedure may leave the dialog open; it is then asked again on the next round.
      Command(d, kDlgIdCancel);
      if (d->ended) break;
    }
    painter.Paint(*d, pixels.data());
    Show(window, canvas);
    if (hook) {
      int x = 0, y = 0;
      SDL_GetWindowPosition(window, &x, &y);
      hook(d, x, y);
    }
    SDL_Event e;
    // The wait ends after 20 ms without input, so that end requests are noticed and the hook is
    // called. Events already waiting are handled together before the next painting.
    if (SDL_WaitEventTimeout(&e, 20)) {
      do {
        HandleEvent(d, e, windowId);
      } while (!d->ended && SDL_PollEvent(&e));
    }
  }
  if (canvas) SDL_FreeSurface(canvas);
  SDL_DestroyWindow(window);
  HandleLeftEvents();
  // True even if the canvas could not be made; DialogRun then cancels the dialog, which is still
  // open.
  return true;
}

DlgControl* DlgFind(Dialog* dialog, int id) {
  if (!dialog) return nullptr;
  // With equal ids the first in the template answers. Null for a null dialog is what lets the
  // functions below take one.
  for (int i = 0; i < dialog->count; i++)
    if (dialog->controls[i].id == id) return &dialog->controls[i];
  return nullptr;
}

bool DlgFocusable(const DlgControl& c) {
  return c.enabled && (c.kind == kDlgButton || c.kind == kDlgDefaultButton ||
                       c.kind == kDlgRadio || c.kind == kDlgList || c.kind == kDlgEdit);
}

void DlgMouseDown(Dialog* d, int px, int py) { MouseDown(d, px, py); }
void DlgMouseUp(Dialog* d, int px, int py) { MouseUp(d, px, py); }
void DlgMouseMove(Dialog* d, int px, int py) {
  if (d->openList < 0) return;
  int row = RowAt(d, px, py);
  // Off the rows the last highlight stays, and Enter would choose it.
  if (row >= 0) d->hoverRow = row;
}
void DlgKeyDown(Dialog* d, uint32_t vk, bool alt, bool shift) { KeyDown(d, vk, alt, shift); }

// The text area of an edit field: 2 pixels of frame on all sides, and a bar's width left free on
// the right and below. Clicks and drawing both use it, so they agree on where the bars are.
void DlgEditView(const DlgControl& c, int* x, int* y, int* w, int* h) {
  *x = c.x + 2;
  *y = c.y + 2;
  *w = std::max(0, c.w - 4 - kDlgScrollBar);
  *h = std::max(0, c.h - 4 - kDlgScrollBar);
}

void DlgEditScroll(DlgControl* c, int lines, int pixels) {
  // With 30 lines of which 10 fit, the top line stays within 0 to 20, so End's step of 30 stops at
  // 20. The measures are those Edit took when it last painted; the inner max keeps clamp's upper
  // bound from falling below 0.
  c->scrollLine = std::clamp(c->scrollLine + lines, 0, std::max(0, c->lines - c->visibleLines));
  c->scrollX = std::clamp(c->scrollX + pixels, 0, std::max(0, c->widest - c->viewWidth));
}

void DlgDropRect(const Dialog& d, const DlgControl& c, int* x, int* y, int* w, int* h) {
  *x = c.x;
  *y = c.y + c.h;
  *w = c.w;
  // An empty list still drops one blank row.
  int rows = c.rows < 1 ? 1 : c.rows;
  int want = rows * kDlgListRowHeight;
  // Whole rows between the field and the dialog's lower edge, less 2 pixels; the list is drawn in
  // the dialog's own window and cannot reach past it.
  int room = ((d.height - *y - 2) / kDlgListRowHeight) * kDlgListRowHeight;
  int limit = ((c.dropHeight - c.h) / kDlgListRowHeight) * kDlgListRowHeight;
  if (limit < kDlgListRowHeight) limit = kDlgListRowHeight;
  *h = want < limit ? want : limit;
  if (*h > room) *h = room;
}

int DialogRun(const DlgTemplate& tpl, DlgProc proc, void* user) {
  auto d = std::make_unique<Dialog>();
  d->proc = proc;
  d->user = user;
  Build(d.get(), tpl);
  if (proc) proc(d.get(), WM_INITDIALOG, 0, user);
  // The procedure may already have ended the dialog while setting it up; no window appears then.
  if (d->ended) return d->result;
  if (g_responder) {
    g_responder(d.get());
  } else if (!DlgRunShown(d.get(), g_shownHook)) {
    // Enter takes the usual path, so the procedure hears the same command as from a user.
    KeyDown(d.get(), VK_RETURN, false, false);
  }
  // Reached open when the responder left it so, or when Enter met a disabled default button. A
  // procedure that ignores this too gets kDlgIdCancel as the answer.
  if (!d->ended) Command(d.get(), kDlgIdCancel);
  return d->ended ? d->result : kDlgIdCancel;
}

void DialogEnd(Dialog* dialog, int result) {
  if (!dialog) return;
  // The dialog itself lives on until DialogRun returns, so the procedure may go on using it after
  // this call.
  dialog->ended = true;
  dialog->result = result;
}

void DialogSetText(Dialog* dialog, int id, const char* text) {
  if (DlgControl* c = DlgFind(dialog, id)) SetControlText(c, text);
}

const char* DialogGetText(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  return c ? c->text : "";
}

void DialogCheck(Dialog* dialog, int id, bool checked) {
  // Other radios of the group keep their state, unlike after a press; the caller clears them.
  if (DlgControl* c = DlgFind(dialog, id)) c->checked = checked;
}

bool DialogIsChecked(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  return c && c->checked;
}

void DialogEnable(Dialog* dialog, int id, bool enabled) {
  DlgControl* c = DlgFind(dialog, id);
  if (!c) return;
  c->enabled = enabled;
  // An open list or a focus left on a disabled control would go on taking keys.
  if (!enabled && dialog->openList == IndexOf(dialog, c)) dialog->openList = -1;
  if (!enabled && dialog->focus == IndexOf(dialog, c)) dialog->focus = -1;
}

bool DialogIsEnabled(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  return c && c->enabled;
}

void DialogListReset(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  if (!c) return;
  c->rows = 0;
  c->selection = -1;
  if (dialog->openList == IndexOf(dialog, c)) dialog->openList = -1;
}

int DialogListAdd(Dialog* dialog, int id, const char* text) {
  DlgControl* c = DlgFind(dialog, id);
  // The row's index is the count before it is added; a text too long for the row is cut.
  if (!c || c->rows >= kDlgMaxListRows) return -1;
  snprintf(c->rowText[c->rows], kDlgRowText, "%s", text ? text : "");
  return c->rows++;
}

void DialogListSelect(Dialog* dialog, int id, int row) {
  DlgControl* c = DlgFind(dialog, id);
  // The procedure is not told, so it can select a row from within its own command without being
  // called again.
  if (c) c->selection = row >= 0 && row < c->rows ? row : -1;
}

int DialogListSelection(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  return c ? c->selection : -1;
}

int DialogListCount(Dialog* dialog, int id) {
  DlgControl* c = DlgFind(dialog, id);
  return c ? c->rows : 0;
}

const char* DialogListText(Dialog* dialog, int id, int row) {
  DlgControl* c = DlgFind(dialog, id);
  return c && row >= 0 && row < c->rows ? c->rowText[row] : "";
}

namespace test {
void Click(Dialog* dialog, int id) {
  if (DlgControl* c = DlgFind(dialog, id)) Press(dialog, c);
}

void Select(Dialog* dialog, int id, int row) {
  DlgControl* c = DlgFind(dialog, id);
  // Press is not on this path, so its two checks are repeated here.
  if (c && c->enabled && !dialog->ended) ChooseRow(dialog, c, row);
}

void Key(Dialog* dialog, uint32_t vk) {
  if (dialog) KeyDown(dialog, vk, false, false);
}

void SetDialogResponder(DialogResponder responder) { g_responder = responder; }
void SetDialogShownHook(DialogShownHook hook) { g_shownHook = hook; }

bool ControlPixels(Dialog* dialog, int id, int* x, int* y, int* w, int* h) {
  DlgControl* c = DlgFind(dialog, id);
  if (!c) return false;
  *x = c->x;
  *y = c->y;
  *w = c->w;
  *h = c->h;
  return true;
}
}  // namespace test

}  // namespace plat
