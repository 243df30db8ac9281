/*
 * Common half of the toolkit's controls: it filters input by the button's flags and passes what
 * remains to the operation table of its kind. Hover is the main gate, since presses, wheel and key
 * events reach the kind only after SetMouseOver has marked the button. Placement runs as a chain:
 * the four-argument SetPos settles the size, the two-argument one the position, then
 * UpdateAbsolutePos derives screen coordinates and text margin and lets the kind lay itself out.
 * Changes of place, size or visibility are reported through LayoutChanged so that the hover is
 * taken again. The button owns heap copies of its two texts, while bound variables stay the
 * caller's.
 */
#include "Engine/MWin/MWinButton.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngWindow.h"

i32 g_MWinButtonCount = 0;

namespace {

// Wins over the client size: the four-argument SetPos applies it again after limiting the size to
// the client area.
constexpr f32 kMinButtonSide = 5;

const MWinKindOps* Ops(const MWinButton* b) { return MWinKindGetOps(b->kind); }

}  // namespace

// The order matters. The kind's setup runs before look, position, font and text exist, so it
// cannot use them, but it precedes the first layout made by SetPos. The texture button is chosen
// before SetPos because the margin of a text button depends on texButIndex.
MWinButton::MWinButton(MWin* mw_, const char* id_, MWinWindow* parent, i32 kind_,
                       const char* texButId_, const char* text_, f32 x_, f32 y_, f32 w_, f32 h_)
    : mw(mw_), window(parent), kind(kind_) {
  DebugFatalExitIf(!mw, "MWinButton::MWinButton", "No mw");
  DebugFatalExitIf(!window, "MWinButton::MWinButton", "No Parent");
  MWinCopyID(id, id_);
  fitTextToWidth = mw->Settings().fitTextToWidth;
  const MWinKindOps* ops = Ops(this);
  interactive = ops->interactive;
  ops->setup(this);
  SetTexBut(texButId_);
  if (ops->keptInClient) {
    const MWinLayoutMetrics* m = GetLayoutMetrics();
    const f32* client = window->clientRect;
    if (w_ < 0) w_ = m->Get(MWIN_METRIC_DEFAULT_WIDTH);
    if (h_ < 0) h_ = m->Get(MWIN_METRIC_DEFAULT_HEIGHT);
    if (w_ > client[2]) w_ = client[2];
    if (h_ > client[3]) h_ = client[3];
    // A position left of or above the client area means centred on that axis, not moved to the
    // edge. With a client area starting at 10 and 200 wide, a button 80 wide given x = -1 lands at
    // 10 + (200 - 80) / 2 = 70.
    if (x_ < client[0]) x_ = client[0] + (client[2] - w_) / 2;
    if (y_ < client[1]) y_ = client[1] + (client[3] - h_) / 2;
  }
  SetPos(x_, y_, w_, h_);
  SetFont("MWIN_FONT_DEFAULT");
  SetText(text_);
  ++g_MWinButtonCount;
}

MWinButton::~MWinButton() {
  const MWinKindOps* ops = Ops(this);
  // Graphics go before the kind's own data, and the texts last. Afterwards textAllocCount must be
  // 0, since storing a text adds one and freeing it takes one away.
  ops->destroyGraphics(this);
  ops->release(this);
  FreeText(0);
  FreeText(1);
  if (textAllocCount != 0)
    DebugError("MWinButton::~MWinButton", "Text alloc count: %d", textAllocCount);
  --g_MWinButtonCount;
}

// Operations --------------------------------------------------------------------------------

bool MWinButton::CreateGraphicsObjects() {
  bool ok = Ops(this)->createGraphics(this);
  // Runs even when the creation failed, so position and layout are current whatever is returned.
  UpdateAbsolutePos();
  return ok;
}

void MWinButton::DestroyGraphicsObjects() { Ops(this)->destroyGraphics(this); }

void MWinButton::UpdateLayout() { Ops(this)->updateLayout(this); }

bool MWinButton::HandleMousePress(i32 button, i32 down, i32 value) {
  if (!interactive) return false;
  // A press or release that misses the button, or comes from another mouse button, ends a press in
  // progress without asking the kind.
  if (!mouseOver || !enabled || !shown || button != 0) {
    pressed = 0;
    capturing = 0;
    return false;
  }
  return Ops(this)->press(this, down, value);
}

bool MWinButton::HandleDoubleClick(i32 button) {
  if (button != 0 || !interactive || !mouseOver || !shown || !enabled) return false;
  return Ops(this)->doubleClick(this);
}

void MWinButton::CancelPress() {
  if (!interactive) return;
  // The kind is told first, while pressed and capturing still show what is being cancelled.
  Ops(this)->cancelPress(this);
  pressed = 0;
  capturing = 0;
}

// Hover and enabled are not tested here, so the kind also hears of moves outside its rectangle.
void MWinButton::HandleMouseMove() {
  if (!interactive || !shown) return;
  // A drag that ended outside the main window never sent its release here.
  if (g_EngMainWindow && g_EngMainWindow->leftReleasedOutside) {
    // The flag belongs to the main window, not to this button, and is cleared on use so that one
    // release cancels only once.
    g_EngMainWindow->leftReleasedOutside = 0;
    CancelPress();
  }
  Ops(this)->mouseMove(this);
}

bool MWinButton::HandleMouseWheel(i32 amount) {
  if (!interactive || !mouseOver || !shown) return false;
  return Ops(this)->mouseWheel(this, amount);
}

bool MWinButton::HandleKeyDown(i32 key) {
  if (!interactive || !mouseOver || !shown) return false;
  // The kind's key operation may run a callback that changes the desktop. Comparing generations
  // then reports the key as handled, which ends its routing. Reading mw afterwards relies on an
  // open toolkit call, which delays the freeing of a removed button.
  u32 generation = mw->DesktopGeneration();
  bool handled = Ops(this)->keyDown(this, key);
  return handled || mw->RoutingMustStop(generation);
}

bool MWinButton::HandleChar(i32 character) {
  if (!interactive || !mouseOver || !shown) return false;
  u32 generation = mw->DesktopGeneration();
  bool handled = Ops(this)->character(this, character);
  return handled || mw->RoutingMustStop(generation);
}

bool MWinButton::HandleKeyUp(i32) { return false; }

bool MWinButton::IsCapturingInput() {
  return interactive && mouseOver && Ops(this)->capturing(this);
}

// Unlike IsCapturingInput this needs no hover, so a grab holds while the pointer is elsewhere.
bool MWinButton::IsGrabbingAllInput() { return Ops(this)->grabbingAll(this); }

void MWinButton::SetMouseOver() { mouseOver = 1; }

// Clears capturing and hover after the kind's reset; pressed is not touched here.
void MWinButton::Reset() {
  Ops(this)->reset(this);
  capturing = 0;
  mouseOver = 0;
}

bool MWinButton::Tick() {
  if (!interactive || !enabled || !shown) return false;
  return Ops(this)->tick(this);
}

void MWinButton::StopEditing() { Ops(this)->stopEditing(this); }

// Placement ---------------------------------------------------------------------------------

void MWinButton::SetPos(f32 nx, f32 ny) {
  // Kinds kept in the client area are pushed back inside it. With a client area from 10 to 210 and
  // w = 50, nx = 190 becomes 160. A button wider than the area cannot fit: the right-edge step
  // moves it left of the client area, the last test catches that, and the old position stays.
  if (Ops(this)->keptInClient) {
    const f32* c = window->clientRect;
    if (nx < c[0]) nx = c[0];
    if (nx + w > c[0] + c[2]) nx = c[0] + c[2] - w;
    if (ny < c[1]) ny = c[1];
    if (ny + h > c[1] + c[3]) ny = c[1] + c[3] - h;
    if (nx < c[0] || ny < c[1] || nx + w > c[0] + c[2] || ny + h > c[1] + c[3]) {
      DebugError("MWinButton::SetPos", "Invalid position [%.1f,%.1f]", nx, ny);
      return;
    }
  }
  if (nx != x || ny != y) mw->LayoutChanged();
  x = nx;
  y = ny;
  UpdateAbsolutePos();
}

// A negative width or height selects the layout's default.
void MWinButton::SetPos(f32 nx, f32 ny, f32 nw, f32 nh) {
  if (!window) {
    DebugError("MWinButton::SetPos", "Button has no parent");
    return;
  }
  const MWinLayoutMetrics* m = GetLayoutMetrics();
  if (nw < 0) nw = m->Get(MWIN_METRIC_DEFAULT_WIDTH);
  if (nh < 0) nh = m->Get(MWIN_METRIC_DEFAULT_HEIGHT);
  if (nw < kMinButtonSide) nw = kMinButtonSide;
  if (nh < kMinButtonSide) nh = kMinButtonSide;
  if (nw > window->clientRect[2]) nw = window->clientRect[2];
  if (nh > window->clientRect[3]) nh = window->clientRect[3];
  // Repeated because the client limit may have gone below the minimum: in a client area 3 wide, a
  // width of 40 becomes 3 and then 5.
  if (nw < kMinButtonSide) nw = kMinButtonSide;
  if (nh < kMinButtonSide) nh = kMinButtonSide;
  if (nw != w || nh != h) mw->LayoutChanged();
  // Stored before the position is set, because the two-argument SetPos clamps with w and h. The
  // new size therefore stays even if the position is refused.
  w = nw;
  h = nh;
  SetPos(nx, ny);
}

void MWinButton::UpdateAbsolutePos() {
  // x and y count from the corner of the window's rect, so a button at the client area's left edge
  // has x equal to clientRect[0], not 0.
  absX = window ? window->rect[0] + x : x;
  absY = window ? window->rect[1] + y : y;
  const MWinLayoutMetrics* m = GetLayoutMetrics();
  textMargin = m->Get(MWIN_METRIC_TEXT_MARGIN);
  // A text button with a texture gets extra margin in proportion to its width: a base of 4, a
  // factor of 0.05 and w = 100 give 4 + 5 = 9.
  if (kind == MWIN_BUTTON_TEXT && texButIndex >= 0)
    textMargin += w * m->Get(MWIN_METRIC_TEXT_BUTTON_MARGIN);
  UpdateLayout();
}

bool MWinButton::GetRect(f32* rect, bool relative) const {
  if (!rect) return false;
  MWinSetArea(rect, relative ? x : absX, relative ? y : absY, w, h);
  return true;
}

bool MWinButton::ContainsPointer() const {
  // Left and top edges are inside, right and bottom are not, so two buttons that touch never both
  // contain the pointer.
  return mw->mouseX >= absX && mw->mouseX < absX + w && mw->mouseY >= absY && mw->mouseY < absY + h;
}

// Texts -------------------------------------------------------------------------------------

bool MWinButton::AllocAndSetText(i32 n, const char* value) {
  if (n != 0 && n != 1) {
    DebugError("MWinButton::AllocAndSetText", "Invalid text num");
    return false;
  }
  // Null and empty both end as a null pointer, so HasText is false for either.
  if (!value || !value[0]) {
    FreeText(n);
    return true;
  }
  size_t length = strlen(value);
  // Only reported: the text is still copied at its full length.
  if (length > size_t(MWIN_TEXT_MAX)) DebugError("MWinButton::AllocAndSetText", "String too long");
  // Copied before the old text goes, so a button can be given its own text.
  char* copy = static_cast<char*>(malloc(length + 1));
  // The old text is still in place here, so a failed allocation leaves the button unchanged.
  if (!copy) {
    DebugError("MWinButton::AllocAndSetText", "No memory");
    return false;
  }
  memcpy(copy, value, length + 1);
  FreeText(n);
  text[n] = copy;
  textLength[n] = i32(length);
  ++textAllocCount;
  return true;
}

void MWinButton::FreeText(i32 n) {
  if (n != 0 && n != 1) {
    DebugError("MWinButton::FreeText", "Invalid text num");
    return;
  }
  if (!text[n]) return;
  free(text[n]);
  text[n] = nullptr;
  textLength[n] = 0;
  --textAllocCount;
}

bool MWinButton::SetText(const char* value) {
  // A plain text switches the language token off, so SetLanguageToken has to come after SetText to
  // take effect.
  languageOn = 0;
  return AllocAndSetText(0, value);
}

bool MWinButton::SetTextF(const char* format, ...) {
  // Shared by all buttons and overwritten by the next call, which is harmless because SetText
  // copies it. Results longer than 510 characters are cut.
  static char buffer[MWIN_TEXT_MAX];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return SetText(buffer);
}

bool MWinButton::SetTextMultiline(const char* value) {
  // Stays set: a later SetText does not turn it off.
  multiline = 1;
  return SetText(value);
}

bool MWinButton::SetText2(const char* value) { return AllocAndSetText(1, value); }

bool MWinButton::HasText(i32 n) const {
  if (n != 0 && n != 1) {
    DebugError("MWinButton::HasText", "Invalid text number %d", n);
    return false;
  }
  return text[n] && text[n][0];
}

char* MWinButton::GetTextP(i32 n) {
  if (n != 0 && n != 1) {
    DebugError("MWinButton::GetTextP", "Invalid text number %d", n);
    return nullptr;
  }
  // A missing text is reported and null returned. Otherwise the caller gets the button's own
  // buffer, valid until that text is next changed or freed.
  if (!text[n]) {
    if (n == 0)
      DebugError("MWinButton::GetTextP", "No text present. Ensure call HasText() first.");
    else
      DebugError("MWinButton::GetTextP2", "No text present. Ensure call HasText2() first.");
  }
  return text[n];
}

void MWinButton::SetLanguageToken(const char* token) {
  // At most 63 characters fit beside the terminator. A null, empty or longer token switches the
  // language text off and leaves text #0 as it was.
  if (!token || !token[0] || strlen(token) >= size_t(MWIN_TOKEN_SIZE)) {
    languageOn = 0;
    languageTokenNum = -1;
    languageSubTexts = 0;
    return;
  }
  strcpy(languageToken, token);
  languageTokenNum = EngLanguagesGetTokenNum(languageToken, &languageSubTexts);
  languageOn = 1;
}

// Looks -------------------------------------------------------------------------------------

bool MWinButton::SetFont(const char* id_) {
  bool ok = mw->GetFonts()->ResolveControlFont(id_, "MWinButton::SetFont", &fontNum);
  // After a failure the default font's name is recorded, not the one asked for.
  MWinCopyID(fontId, ok ? id_ : "MWIN_FONT_DEFAULT");
  // A script measures its paragraphs in its font.
  if (kind == MWIN_BUTTON_SCRIPT) UpdateLayout();
  return ok;
}

void MWinButton::SetTextColour(f32 r, f32 g, f32 b, f32 a) {
  const f32 in[4] = {r, g, b, a};
  // A negative component keeps its present value: (1, -1, -1, -1) on the initial black gives
  // opaque red.
  for (i32 i = 0; i < 4; ++i)
    if (in[i] >= 0) textColour[i] = in[i];
}

void MWinButton::SetTextScale(f32 sx, f32 sy) {
  textScaleX = sx;
  textScaleY = sy;
}

void MWinButton::SetTextAlign(i32 align) { textAlign = align; }

void MWinButton::SetColour(f32 r, f32 g, f32 b, f32 a) {
  tintOn = 1;
  tint[0] = r;
  tint[1] = g;
  tint[2] = b;
  tint[3] = a;
}

void MWinButton::SetColourAlpha(f32 a) {
  // Full alpha on an untinted button changes nothing, so it is left untinted.
  if (!tintOn && a == 1.0f) return;
  tint[3] = a;
  tintOn = 1;
}

bool MWinButton::SetTexBut(const char* id_) {
  MWinTextures* textures = mw->GetTextures();
  if (id_ && strcmp(id_, "MWIN_TEXBUT_DEFAULT") == 0) {
    texButIndex = textures->GetStandardTexButNum(Ops(this)->standardSlot);
  } else if (id_ && strcmp(id_, "MWIN_TEXBUT_NONE") == 0) {
    texButIndex = -1;
  } else {
    texButIndex = textures->GetTexButNumFromID(id_);
    // texButIndex is already negative here, which counts as no texture, while texButId keeps the
    // previous name.
    if (texButIndex < 0) return false;
  }
  MWinCopyID(texButId, id_);
  return true;
}

// Callbacks ---------------------------------------------------------------------------------

void MWinButton::SetCallback(MWinButtonCallback fn, u32 u1, u32 u2) {
  // The two callback forms exclude each other: setting one clears the other, and null leaves the
  // button without any.
  callback = fn;
  simpleCallback = nullptr;
  user1 = u1;
  user2 = u2;
  callbackSet = fn != nullptr;
}

void MWinButton::SetSimpleCallback(MWinButtonSimpleCallback fn) {
  simpleCallback = fn;
  callback = nullptr;
  user1 = user2 = 0;
  callbackSet = fn != nullptr;
}

void MWinButton::InitCallbackInfo(MWinCallbackInfo* info) const {
  memset(info, 0, sizeof(*info));
  MWinCopyID(info->id, id);
  MWinCopyID(info->windowId, window->id);
  info->button = const_cast<MWinButton*>(this);
}

void MWinButton::CallCallback(MWinCallbackInfo* info) {
  if (callback) {
    // Lives on the stack, so a callback must not keep the pointer it receives.
    MWinCallbackInfo plain;
    if (!info) {
      InitCallbackInfo(&plain);
      info = &plain;
    }
    callback(info, user1, user2);
  } else if (simpleCallback) {
    simpleCallback();
  }
}

bool MWinButton::SetEscapeButtonForParentWindow() {
  if (!window) {
    DebugError("MWinButton::SetEscapeButtonForParentWindow", "No parent");
    return false;
  }
  window->SetEscapeButton(this);
  return true;
}

bool MWinButton::SetDefaultButtonForParentWindow() {
  if (!window) {
    DebugError("MWinButton::SetDefaultButtonForParentWindow", "No parent");
    return false;
  }
  window->SetDefaultButton(this);
  return true;
}

// State -------------------------------------------------------------------------------------

void MWinButton::Hide() {
  // Reset comes before shown is cleared, so the kind's reset still sees a visible button.
  if (mouseOver) Reset();
  if (shown) mw->LayoutChanged();
  shown = 0;
}

void MWinButton::Show() {
  if (!shown) mw->LayoutChanged();
  shown = 1;
}

i32 MWinButton::GetState() const {
  // Disabled outranks pressed, and pressed outranks hover.
  if (!enabled) return MWIN_STATE_DISABLED;
  if (pressed) return MWIN_STATE_PRESSED;
  if (mouseOver) return MWIN_STATE_OVER;
  return MWIN_STATE_NORMAL;
}

bool MWinButton::IsClickable() const {
  // A text button without a callback is a mere label and does not count as clickable.
  return enabled && shown && (kind != MWIN_BUTTON_TEXT || callbackSet);
}

const MWinLayoutMetrics* MWinButton::GetLayoutMetrics() const {
  // The collection's own layout is preferred to the toolkit's, and an index outside the metrics
  // table falls back to set 0.
  i32 layout =
      window && window->collection ? window->collection->GetScreenLayout() : mw->GetScreenLayout();
  if (layout < 0 || layout >= MWIN_SCREEN_LAYOUTS) layout = 0;
  return &mw->Settings().metrics[layout];
}

bool MWinButton::EnableScissorRect() {
  // False means that no clipping was set because there is no current device.
  if (!g_EngDeviceCurrent) return false;
  EngDeviceEnableScissorRect(absX, absY, w, h);
  return true;
}

void MWinButton::DisableScissorRect() { EngDeviceDisableScissorRect(); }

// Bound variables ---------------------------------------------------------------------------

void MWinButton::RegisterVariable(i32 type, void* pointer) {
  // An unsupported type unbinds just as null does. The pointer is only borrowed, so the variable
  // must outlive the binding.
  if (!pointer || (type != MWIN_VAR_I8 && type != MWIN_VAR_I32)) {
    bound = {};
    return;
  }
  bound = {type, pointer, 0, 1, 0};
}

void MWinButton::WriteBoundInt(i32 value) {
  // The value is narrowed to a signed byte: 200 is stored, and read back, as -56.
  if (bound.type == MWIN_VAR_I8) *static_cast<i8*>(bound.pointer) = i8(value);
  if (bound.type == MWIN_VAR_I32) *static_cast<i32*>(bound.pointer) = value;
}

i32 MWinButton::ReadBoundInt() const {
  if (bound.type == MWIN_VAR_I8) return *static_cast<const i8*>(bound.pointer);
  if (bound.type == MWIN_VAR_I32) return *static_cast<const i32*>(bound.pointer);
  // Without a bound integer the result is 0, which cannot be told from a stored 0.
  return 0;
}
