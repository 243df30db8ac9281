// Two small selection kinds. A check box toggles between 0 and 1 on each click and shows a
// mark beside its text; a choice is a row of equal boxes, one per entry, of which the
// selected one is drawn pressed.
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"

namespace {

constexpr u8 kHoverUnderPointer = 0;
constexpr u8 kHoverAllBoxes = 1;
constexpr u8 kHoverNone = 2;

// Check box ---------------------------------------------------------------------------------

bool CheckPress(MWinButton* b, i32 down, i32) {
  // Only the press toggles; the release is reported as handled without a change.
  if (down) b->CheckboxSet(i8(1 - b->check.checked), true);
  return true;
}

void DrawMark(MWinButton* b, i32 state) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 mw = m->Get(MWIN_METRIC_CHECK_W), mh = m->Get(MWIN_METRIC_CHECK_H);
  // With text the mark sits at the right edge: width 200, mark 16 and gap 4 put it 180 from the
  // left, just where the text area of CheckText ends. Without text it is centred, at 92.
  const f32 x = b->HasText() ? b->absX + b->w - mw - m->Get(MWIN_METRIC_CHECK_GAP)
                             : b->absX + (b->w - mw) / 2;
  b->DrawStandard(b->check.checked ? MWIN_STD_CHECKED : MWIN_STD_UNCHECKED, state, x,
                  b->absY + (b->h - mh) / 2, mw, mh);
}

// The text keeps clear of the mark at the right.
void CheckText(MWinButton* b, i32 state) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  b->DrawButtonText(state, b->w - m->Get(MWIN_METRIC_CHECK_W) - m->Get(MWIN_METRIC_CHECK_GAP));
}

// Choice ------------------------------------------------------------------------------------

f32 BoxWidth(const MWinButton* b) {
  // An empty list gives 0 instead of a division by zero; callers treat 0 as nothing to draw or
  // hit.
  return b->choice.count > 0 ? b->w / f32(b->choice.count) : 0;
}

// i must lie in 0..count-1, as the string array is indexed unchecked. A null entry becomes an
// empty text.
const char* ChoiceText(const MWinButton* b, i32 i) {
  const char* t = b->choice.languageEntries
                      ? EngLanguagesGetStringByTokenNum(b->languageTokenNum, i)
                      : b->choice.strings[i];
  return t ? t : "";
}

bool ChoicePress(MWinButton* b, i32 down, i32) {
  const char* where = "MWinButton::ChoiceHandleMousePress";
  if (b->choice.count < 1) {
    DebugError(where, "Empty Choice List (ID =  %s)", b->id);
    return false;
  }
  const f32 bw = BoxWidth(b);
  if (bw <= 0) {
    DebugError(where, "No Width (ID =  %s)", b->id);
    return false;
  }
  if (!down) return false;
  // With boxes 50 wide, a pointer 130 from the left gives 2.6 and so box 2. The limits below keep
  // a pointer on or past an edge in the first or last box.
  i32 index = i32((b->mw->mouseX - b->absX) / bw);
  if (index < 0) index = 0;
  if (index > b->choice.count - 1) index = b->choice.count - 1;
  const i32 before = b->choice.selected;
  // The callback hears every press, also one on the selected box.
  b->ChoiceSetSel(index, true);
  // Compared after the call, so a rejected or unchanged selection makes no sound.
  if (b->choice.selected != before) MWinPlaySound(MWIN_SOUND_CLICK);
  return true;
}

// The hover branch needs an enabled button, so a disabled one falls through to the disabled state,
// its selected box included. While hovered, the selected box stays pressed in both hover modes.
i32 BoxState(const MWinButton* b, i32 i, f32 bw) {
  const u8 mode = b->mw->Settings().choiceHoverMode;
  const bool selected = i == b->choice.selected;
  if (mode != kHoverNone && b->mouseOver && b->enabled) {
    if (selected) return MWIN_STATE_PRESSED;
    if (mode == kHoverAllBoxes) return MWIN_STATE_OVER;
    const f32 x0 = b->absX + i * bw, px = b->mw->mouseX;
    // The right edge is excluded, so a pointer on the border between two boxes lights only the
    // right one.
    return mode == kHoverUnderPointer && px >= x0 && px < x0 + bw ? MWIN_STATE_OVER
                                                                   : MWIN_STATE_NORMAL;
  }
  if (!b->enabled) return MWIN_STATE_DISABLED;
  return selected ? MWIN_STATE_PRESSED : MWIN_STATE_NORMAL;
}

void ChoiceDraw(MWinButton* b, i32 state) {
  MWinTextures* textures = b->mw->GetTextures();
  const f32* tint = b->tintOn ? b->tint : nullptr;
  // A choice without entries is drawn as one plain box in the button's own state.
  if (b->choice.count < 1) {
    textures->DrawTexBut(b->texButIndex, state, b->absX, b->absY, b->w, b->h, tint);
    return;
  }
  const f32 bw = BoxWidth(b);
  if (bw <= 0) {
    DebugError("MWinButton::ChoiceDraw", "No Width (ID =  %s)", b->id);
    return;
  }
  for (i32 i = 0; i < b->choice.count; ++i)
    textures->DrawTexBut(b->texButIndex, BoxState(b, i, bw), b->absX + i * bw, b->absY, bw, b->h,
                         tint);
  // Needed for the font and its scale. The colour it sets is replaced for each box below, and the
  // normal state keeps the disabled text alpha out of it.
  EngFont* font = b->PrepareFont(MWIN_STATE_NORMAL);
  if (!font) return;
  f32 colour[4];
  for (i32 k = 0; k < 4; ++k) colour[k] = b->textColour[k] * (b->tintOn ? b->tint[k] : 1.0f);
  const f32 margin = b->GetLayoutMetrics()->Get(MWIN_METRIC_TEXT_MARGIN);
  for (i32 i = 0; i < b->choice.count; ++i) {
    f32 boxColour[4] = {colour[0], colour[1], colour[2], colour[3]};
    // On a disabled choice the selected entry keeps its full alpha and so stays readable as the
    // selection; an alpha of 0.8 drops to 0.4 for the others.
    if (!b->enabled && i != b->choice.selected) boxColour[3] *= 0.5f;
    font->SetColourP(boxColour);
    b->mw->DrawText(b->fontNum, b->textAlign, margin, b->absX + i * bw, b->absY, bw, b->h,
                    nullptr, ChoiceText(b, i), 1, b->fitTextToWidth);
  }
}

}  // namespace

// The background stays with MWinButton::Draw, which then calls DrawMark, draws the picture and
// ends with CheckText.
MWinKindOps MWinCheckBoxKind() {
  MWinKindOps ops = MWinKindPlain("check box", 3, 1, 1);
  ops.drawsOwnText = 1;
  ops.press = CheckPress;
  ops.drawParts = DrawMark;
  ops.drawText = CheckText;
  return ops;
}

// Drawing its own background makes MWinButton::Draw skip the texture, parts and picture, so
// ChoiceDraw, entered as the text step, paints both boxes and labels.
MWinKindOps MWinChoiceKind() {
  MWinKindOps ops = MWinKindPlain("choice", 4, 0, 1);
  ops.drawsOwnBackground = 1;
  ops.drawsOwnText = 1;
  ops.press = ChoicePress;
  ops.drawText = ChoiceDraw;
  return ops;
}

// Public operations -------------------------------------------------------------------------

void MWinButton::CheckboxSet(i8 value, bool notify) {
  if (value != 0 && value != 1) {
    DebugError("MWinButton::CheckboxSet", "Invalid check parameter: %d", value);
    return;
  }
  check.checked = u8(value);
  // Written before the callback runs and also without notify, so the bound value follows the box
  // in either case.
  WriteBoundInt(value);
  if (!notify || !callbackSet) return;
  MWinCallbackInfo info;
  InitCallbackInfo(&info);
  info.checkBoxState = value;
  CallCallback(&info);
}

void MWinButton::ChoiceSetStrings(i32 count, const char** strings) {
  const char* where = "MWinButton::ChoiceSetStrings";
  if (count < 1) {
    DebugError(where, "invalid num %d (ID: %s)", count, id);
    return;
  }
  if (!strings) {
    DebugError(where, "Null strings (ID: %s)", id);
    return;
  }
  choice.count = count;
  // Only the pointer is kept: the array and its strings must live as long as the choice uses them.
  choice.strings = strings;
  choice.languageEntries = 0;
  // Back to the first entry without writing a bound variable or calling the callback.
  choice.selected = 0;
  SetLanguageToken(nullptr);
  interactive = 1;
}

void MWinButton::ChoiceSetStringsLanguageToken(i32 count, const char* token) {
  const char* where = "MWinButton::ChoiceSetStringsLanguageToken";
  if (count < 1) {
    DebugError(where, "invalid num %d (ID: %s)", count, id);
    return;
  }
  if (!token) {
    DebugError(where, "Null token (ID: %s)", id);
    return;
  }
  // Entry i is then string i of this token, looked up at each draw by ChoiceText.
  SetLanguageToken(token);
  choice.count = count;
  choice.strings = nullptr;
  choice.languageEntries = 1;
  choice.selected = 0;
  interactive = 1;
}

void MWinButton::ChoiceSetSel(i32 selection, bool notify) {
  // A selection of -1 is allowed and matches no box; with 3 entries the range is -1..2.
  if (selection < -1 || selection >= choice.count) {
    DebugError("MWinButton::ChoiceSetSel", "invalid sel : %d (m_id: %s, entries = %d)", selection,
               id, choice.count);
    return;
  }
  choice.selected = selection;
  WriteBoundInt(selection);
  if (!notify || !callbackSet) return;
  MWinCallbackInfo info;
  InitCallbackInfo(&info);
  info.choiceSelection = selection;
  CallCallback(&info);
}

// Set the entries first: the variable's value is checked against choice.count, so an empty choice
// accepts only -1. Setting entries later moves the selection to 0 and leaves the variable as it
// was.
void MWinButton::ChoiceRegisterVariable(i8* variable, bool notify) {
  if (kind != MWIN_BUTTON_CHOICE || !variable) return;
  RegisterVariable(MWIN_VAR_I8, variable);
  ChoiceSetSel(*variable, notify);
}
