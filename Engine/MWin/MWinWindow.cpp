/*
 * Builds a window, keeps its buttons and works out where everything lies. Construction runs
 * through SetupWindow, which settles the record and then calls Move; Move fixes the size,
 * SetPosition the origin, and SetPos the title, client and hide button areas. Buttons hold
 * positions relative to the body, so a change of origin must be passed on to them. The list order
 * matters throughout: the last button is the topmost and is searched first.
 */
#include "Engine/MWin/MWinWindow.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinList.h"
#include "Engine/MWin/MWinTextures.h"

namespace {

constexpr f32 kScreenW = 640;
constexpr f32 kScreenH = 480;

bool IsPlainKind(i32 kind) { return kind == 3 || kind == 4 || kind == 11 || kind == 13; }

}  // namespace

MWinWindow::MWinWindow(MWin* mw_, const char* id_, MWinCollection* collection_,
                       MWinWindowInfo* info_)
    : mw(mw_), collection(collection_) {
  DebugFatalExitIf(!mw, "MWinWindow::MWinWindow", "No mw");
  MWinCopyID(id, id_);
  // Lives until the constructor ends, which is long enough because SetupWindow copies the record
  // into info.
  MWinWindowInfo fallback = {};
  if (!info_) {
    DebugError("MWinWindow::MWinWindow", "No info passed in");
    fallback.x = fallback.y = 10;
    fallback.w = fallback.h = 50;
    strcpy(fallback.titleTexBut, "MWIN_TEXBUT_DEFAULT");
    strcpy(fallback.windowTexBut, "MWIN_TEXBUT_DEFAULT");
    strcpy(fallback.titleFont, "MWIN_FONT_DEFAULT");
    info_ = &fallback;
  }
  SetupWindow(info_);
}

MWinWindow::~MWinWindow() {
  for (MWinButton* b = last; b;) {
    // The link is read before the delete, since b can't be touched afterwards.
    MWinButton* prevButton = b->prev;
    delete b;
    b = prevButton;
  }
  // The hide button isn't in the list, so the loop above doesn't reach it.
  delete hideButton;
}

void MWinWindow::SetupWindow(MWinWindowInfo* in) {
  // The caller's record is normalised in place: it sees the values in force.
  if (in->w < 0) in->w = 100;
  if (in->h < 0) in->h = 100;
  if (in->w > kScreenW) in->w = kScreenW;
  if (in->h > kScreenH) in->h = kScreenH;
  // Centring uses the size after its limits are applied: a width of -1 becomes 100, and x becomes
  // 320 - 50 = 270.
  if (in->x < 0) in->x = kScreenW / 2 - in->w / 2;
  if (in->y < 0) in->y = kScreenH / 2 - in->h / 2;
  // TitleHeight, SetPos and Move read info, so the copy has to come before the calls below.
  info = *in;
  info.title[sizeof(info.title) - 1] = '\0';
  // The hide button is laid out inside the title bar, so without a bar it is dropped. Only the
  // window's copy changes here, not the caller's record.
  if (info.hideButton && !info.titleBar) {
    DebugError("MWinWindow::SetupWindow", "Hide button but no title bar");
    info.hideButton = 0;
  }
  ResolveTexBut(info.titleTexBut, MWIN_STD_TITLE, &titleTexBut);
  ResolveTexBut(info.windowTexBut, MWIN_STD_WINDOW, &windowTexBut);
  if (info.titleBar) SetTitleFont(info.titleFont);
  Move(info.x, info.y, info.w, info.h);
}

// Turns an ID into a texture button number. The default name takes the standard slot and the none
// name gives -1, and both count as success. Any other ID is looked up, and a failed lookup returns
// false with its negative result already stored in out.
bool MWinWindow::ResolveTexBut(const char* texBut, i32 standardSlot, i32* out) {
  MWinTextures* textures = mw->GetTextures();
  if (texBut && strcmp(texBut, "MWIN_TEXBUT_DEFAULT") == 0) {
    *out = textures->GetStandardTexButNum(standardSlot);
  } else if (texBut && strcmp(texBut, "MWIN_TEXBUT_NONE") == 0) {
    *out = -1;
  } else {
    *out = textures->GetTexButNumFromID(texBut);
    return *out >= 0;
  }
  return true;
}

bool MWinWindow::SetTitleTexBut(const char* texBut) {
  return ResolveTexBut(texBut, MWIN_STD_TITLE, &titleTexBut);
}

bool MWinWindow::SetWindowTexBut(const char* texBut) {
  return ResolveTexBut(texBut, MWIN_STD_WINDOW, &windowTexBut);
}

void MWinWindow::SetTitleFont(const char* fontId) {
  mw->GetFonts()->ResolveControlFont(fontId, "MWinWindow::SetTitleFont", &titleFontNum);
}

void MWinWindow::SetTitleColour(f32 r, f32 g, f32 b, f32 a) {
  titleColour[0] = r;
  titleColour[1] = g;
  titleColour[2] = b;
  titleColour[3] = a;
}

void MWinWindow::SetTitleScale(f32 sx, f32 sy) {
  titleScale[0] = sx;
  titleScale[1] = sy;
}

// Gives 0 without a title bar, so callers can subtract it unconditionally. The height depends on
// the collection's screen layout, or on that of mw when there is no collection; an out of range
// layout uses the first metrics.
f32 MWinWindow::TitleHeight() const {
  if (!info.titleBar) return 0;
  i32 layout = collection ? collection->GetScreenLayout() : mw->GetScreenLayout();
  if (layout < 0 || layout >= MWIN_SCREEN_LAYOUTS) layout = 0;
  return mw->Settings().metrics[layout].Get(MWIN_METRIC_TITLE_HEIGHT);
}

// Buttons -----------------------------------------------------------------------------------

MWinButton* MWinWindow::AddButton(const char* buttonId, i32 kind, const char* texButId,
                                  const char* text, f32 x, f32 y, f32 w, f32 h) {
  // Only a report: the button is still made and added.
  if (IsPlainKind(kind))
    DebugError("MWinWindow::AddButton", "Use individual class buttons instead");
  MWinButton* b = new MWinButton(mw, buttonId, this, kind, texButId, text, x, y, w, h);
  MWinListAppend(first, last, b);
  last = b;
  mw->LayoutChanged();
  return b;
}

MWinButton* MWinWindow::GetButtonFromID(const char* buttonId, bool report) {
  if (MWinIsEmptyID(buttonId)) {
    if (report) DebugError("MWinWindow::GetButtonFromID", "No Button ID");
    return nullptr;
  }
  // Searching from the end means that of two buttons with the same ID, the one added later is
  // found.
  for (MWinButton* b = last; b; b = b->prev)
    if (MWinIsSameID(b->id, buttonId)) return b;
  if (report) DebugError("MWinWindow::GetButtonFromID", "ID <%s> not found", buttonId);
  return nullptr;
}

bool MWinWindow::SendButtonCallCallbackMessage(MWinButton* b) {
  if (!b || b->window != this || !collection) {
    DebugError("MWinWindow::SendButtonCallCallbackMessage", "Invalid button");
    return false;
  }
  // The message carries the IDs of collection, window and button rather than pointers, so the
  // collection is required.
  return mw->AddMessageToQueue(collection->id, id, b->id);
}

void MWinWindow::RemoveAllButtons() {
  for (MWinButton* b = last; b;) {
    MWinButton* prevButton = b->prev;
    // The button is unlinked before it is handed to Discard, and its prev link was saved first so
    // that the walk can go on.
    b->prev = b->next = nullptr;
    mw->Discard(b);
    b = prevButton;
  }
  first = last = nullptr;
  // These two would otherwise still point at discarded buttons. The hide button isn't part of the
  // list and stays.
  escapeButton = enterButton = nullptr;
  mw->DesktopChanged();
}

MWinButton* MWinWindow::GetHoveredButton() const {
  for (MWinButton* b = last; b; b = b->prev)
    if (b->mouseOver) return b;
  return nullptr;
}

void MWinWindow::ReleaseButtons() {
  for (MWinButton* b = first; b; b = b->next) {
    b->pressed = 0;
    if (b->mouseOver) b->Reset();
  }
}

// Resets every button, hovered or not, which ReleaseButtons does only for the hovered ones.
void MWinWindow::Deactivate() {
  for (MWinButton* b = first; b; b = b->next) b->Reset();
  active = 0;
}

bool MWinWindow::IsTextEditEditing() const {
  for (MWinButton* b = first; b; b = b->next)
    if (b->kind == MWIN_BUTTON_TEXTEDIT && b->editing && b->ContainsPointer()) return true;
  return false;
}

// Placement ---------------------------------------------------------------------------------

void MWinWindow::Move(f32 x, f32 y, f32 w, f32 h) {
  const f32 t = TitleHeight();
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  // y is the top of the body, and the title bar sits above it, so a bar of height 20 needs y to be
  // at least 20.
  if (info.titleBar && y < t) y = t;
  if (h > kScreenH) h = kScreenH;
  if (w > kScreenW) w = kScreenW;
  // The size is stored before SetPosition, which uses it for the right and bottom limits. A new
  // window starts with a zero rect and w is at least 1 here, so its first Move reports a layout
  // change.
  if (w != rect[2] || h != rect[3]) mw->LayoutChanged();
  rect[2] = w;
  rect[3] = h;
  SetPosition(x, y);
  SetPos();
  // Each button is given its own values again so that it is laid out afresh in the resized window.
  for (MWinButton* b = first; b; b = b->next) b->SetPos(b->x, b->y, b->w, b->h);
}

void MWinWindow::SetPosition(f32 x, f32 y) {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // With a width of 200, an x of 500 becomes 440. Move keeps the size within the screen, so this
  // can't push x below 0.
  if (x + rect[2] > kScreenW) x = kScreenW - rect[2];
  if (y + rect[3] > kScreenH) y = kScreenH - rect[3];
  if (x != rect[0] || y != rect[1]) mw->LayoutChanged();
  rect[0] = x;
  rect[1] = y;
  for (MWinButton* b = first; b; b = b->next) b->UpdateAbsolutePos();
  if (hideButton) hideButton->UpdateAbsolutePos();
}

void MWinWindow::SetPos() {
  const f32 t = TitleHeight();
  if (info.titleBar)
    MWinSetArea(titleRect, 0, -t, rect[2], t);
  else
    MWinSetArea(titleRect, 0, 0, 0, 0);
  MWinSetArea(clientRect, 0, 0, rect[2], rect[3]);
  if (!info.hideButton) return;
  if (hideButton) {
    // With a title height of 20, the button spans -17 to -1 and leaves 2 units free at the right.
    // The same numbers are used when it is first created below, so keep the two in step.
    hideButton->SetPos(rect[2] - 12, 3 - t, 10, t - 4);
    return;
  }
  MWinTexBut* look = mw->GetTextures()->GetStandardTexButID(MWIN_STD_HIDE);
  // Made once, on the first layout that needs it; later calls only move it.
  hideButton =
      new MWinButton(mw, "STD_HIDE", this, MWIN_BUTTON_BASIC, look ? look->id : "MWIN_TEXBUT_NONE",
                     "", rect[2] - 12, 3 - t, 10, t - 4);
}

bool MWinWindow::IsUnderPointer() const {
  const f32 t = TitleHeight();
  const f32 px = mw->mouseX, py = mw->mouseY;
  // Left and top edges are inside, right and bottom edges outside, so windows that touch don't
  // both claim the pointer.
  return px >= rect[0] && px < rect[0] + rect[2] && py >= rect[1] - t && py < rect[1] + rect[3];
}

bool MWinWindow::IsPointerInTitle() const {
  if (!info.titleBar) return false;
  const f32 offset[2] = {rect[0], rect[1]};
  return mw->IsMouseInRect(titleRect, offset);
}

// Graphics and tick -------------------------------------------------------------------------

bool MWinWindow::CreateGraphicsObjects() {
  bool ok = true;
  // The call stands before the && so that a failure of one button doesn't keep the later ones from
  // being created.
  for (MWinButton* b = first; b; b = b->next) ok = b->CreateGraphicsObjects() && ok;
  return ok;
}

void MWinWindow::DestroyGraphicsObjects() {
  for (MWinButton* b = first; b; b = b->next) b->DestroyGraphicsObjects();
}

bool MWinWindow::Tick() {
  if (!visible) return false;
  bool activity = false;
  for (MWinButton* b = first; b; b = b->next)
    if (b->enabled) activity = b->Tick() || activity;
  return activity;
}
