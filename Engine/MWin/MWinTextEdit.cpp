// The text-edit kind: a one-line field. A click starts editing, typed characters go in at a
// blinking caret, Enter or a click elsewhere ends the editing. While editing the field works
// on an edit buffer and copies it into text #0 after every change; the text may be bound to
// a character buffer or an integer of the caller's.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngProgram.h"

namespace {

constexpr f64 kBlinkSeconds = 0.3;
constexpr f32 kCaretAlpha = 0.6f;
constexpr f32 kCaretScaleY = 1.5f;

// The clock time of the last caret toggle of any field.
f64 g_lastBlink = 0;

i32 Length(const MWinButton* b) {
  return b->textEdit.buffer ? i32(strlen(b->textEdit.buffer)) : 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number: digits, a '-' only in front, one '.' in the whole text.
bool IsNumberText(const char* t) {
  i32 dots = 0;
  for (i32 i = 0; t[i]; ++i) {
    if (t[i] == '-' && i == 0) continue;
    if (t[i] == '.' && ++dots == 1) continue;
    if (!IsDigit(t[i])) return false;
  }
  return true;
}

// An address being typed: digits and '.', no '.' first, never two '.' in a row, never a
// fourth digit in a row.
bool IsAddressText(const char* t) {
  i32 run = 0;
  for (i32 i = 0; t[i]; ++i) {
    if (t[i] == '.') {
      if (i == 0 || t[i - 1] == '.') return false;
      run = 0;
    } else if (!IsDigit(t[i]) || ++run > 3) {
      return false;
    }
  }
  return true;
}

// The text with the character inserted at the caret passes the field's filter.
bool Accepts(const MWinButton* b, char c) {
  char candidate[MWIN_TEXT_MAX + 2];
  const char* t = b->textEdit.buffer;
  const i32 caret = b->textEdit.caret;
  memcpy(candidate, t, size_t(caret));
  candidate[caret] = c;
  strcpy(candidate + caret + 1, t + caret);
  if (b->textEdit.inputMode == MWIN_INPUT_NUMBER) return IsNumberText(candidate);
  if (b->textEdit.inputMode == MWIN_INPUT_IP) return IsAddressText(candidate);
  return true;
}

// A decimal integer as "%ld" reads one (spaces, a sign, digits up to the first other
// character), clamped to the range of an i32; 0 when there is none.
i32 ParseNumber(const char* t) {
  while (*t == ' ' || *t == '\t') ++t;
  const bool negative = *t == '-';
  if (*t == '-' || *t == '+') ++t;
  i64 value = 0;
  for (; IsDigit(*t); ++t) {
    value = value * 10 + (*t - '0');
    if (value > i64(INT_MAX) + 1) value = i64(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return i32(value);
}

// Copies text into the bound buffer, never past its own size.
void WriteBoundString(MWinButton* b, const char* text) {
  char* dest = static_cast<char*>(b->bound.pointer);
  if (b->bound.size < 1) return;
  size_t n = strlen(text);
  if (n > size_t(b->bound.size - 1)) n = size_t(b->bound.size - 1);
  memcpy(dest, text, n);
  dest[n] = '\0';
}

void ShowEdit(MWinButton* b) { b->SetText(b->textEdit.buffer); }

void FreeBuffer(MWinButton* b) {
  free(b->textEdit.buffer);
  b->textEdit.buffer = nullptr;
}

// Kind operations ---------------------------------------------------------------------------

void Setup(MWinButton* b) { b->textEdit.maxLength = MWIN_TEXT_MAX; }

void Release(MWinButton* b) { FreeBuffer(b); }

// A click is a press and a release over the field; it starts or ends the editing.
bool Press(MWinButton* b, i32 down, i32) {
  if (down) {
    b->pressed = 1;
    return true;
  }
  if (!b->pressed) return true;
  b->pressed = 0;
  if (b->editing)
    b->TextEditTurnOffEditing(0);
  else
    b->TextEditStartEditing();
  return true;
}

bool KeyDown(MWinButton* b, i32 key) {
  if (!b->editing) {
    if (key != MWIN_KEY_ENTER) return false;
    b->TextEditStartEditing();
    return true;
  }
  MWinTextEditData& te = b->textEdit;
  char* t = te.buffer;
  const i32 length = Length(b);
  switch (key) {
    case MWIN_KEY_ESCAPE: b->TextEditTurnOffEditing(0); return true;
    case MWIN_KEY_ENTER: b->TextEditTurnOffEditing(1); return true;
    case MWIN_KEY_UP:
    case MWIN_KEY_DOWN: return true;
    case MWIN_KEY_LEFT:
      if (te.caret > 0) --te.caret;
      break;
    case MWIN_KEY_RIGHT:
      if (te.caret < length) ++te.caret;
      break;
    case MWIN_KEY_BACKSPACE:
      if (!t || te.caret == 0) return true;
      memmove(t + te.caret - 1, t + te.caret, size_t(length - te.caret + 1));
      --te.caret;
      break;
    case MWIN_KEY_DELETE:
      if (!t || te.caret >= length) return true;
      memmove(t + te.caret, t + te.caret + 1, size_t(length - te.caret));
      break;
    default: return false;
  }
  if (t) ShowEdit(b);
  MWinPlaySound(MWIN_SOUND_SHORT);
  return true;
}

bool Character(MWinButton* b, i32 c) {
  if (!b->editing) return false;
  const char* where = "MWinButton::TextEditHandleKeyDownUChar";
  if (!b->textEdit.buffer) {
    DebugError(where, "No text");
    return false;
  }
  if (b->textEdit.maxLength < 1) {
    DebugError(where, "No text length");
    return false;
  }
  // Backspace, Enter and Esc come as keys; other control codes are no text.
  if (c < 32 || c > 255 || c == 127) return false;
  MWinPlaySound(MWIN_SOUND_SHORT);
  const i32 length = Length(b);
  if (length >= b->textEdit.maxLength || !Accepts(b, char(c))) return true;
  char* t = b->textEdit.buffer;
  const i32 caret = b->textEdit.caret;
  memmove(t + caret + 1, t + caret, size_t(length - caret + 1));
  t[caret] = char(c);
  ++b->textEdit.caret;
  ShowEdit(b);
  return true;
}

bool Capturing(MWinButton* b) { return b->editing != 0; }

void StopEditing(MWinButton* b) {
  if (b->editing) b->TextEditTurnOffEditing(0);
}

bool Tick(MWinButton* b) {
  if (!b->editing) {
    b->textEdit.caretVisible = 0;
    return false;
  }
  b->pressed = 1;
  // A clock started again (a new run of the program clock) counts as time passed.
  const f64 now = g_EngMiscCurrentTime;
  if (now < g_lastBlink + kBlinkSeconds && now >= g_lastBlink) return false;
  g_lastBlink = now;
  b->textEdit.caretVisible = !b->textEdit.caretVisible;
  return true;
}

void DrawText(MWinButton* b, i32 state) {
  if (!b->editing || !b->textEdit.caretVisible) {
    b->DrawButtonText(state);
    return;
  }
  EngFont* font = b->PrepareFont(state);
  if (!font) return;
  const char* shown = b->HasText() ? b->text[0] : " ";
  EngFontTrackCharXPos(b->textEdit.caret);
  const f32 offset[2] = {b->window->rect[0], b->window->rect[1]};
  b->mw->DrawText(b->fontNum, b->textAlign, b->textMargin, b->x, b->y, b->w, b->h, offset, shown,
                  1, b->fitTextToWidth);
  const f32 caretX = EngFontTrackCharXPos(-1);
  f32 colour[4] = {b->textColour[0], b->textColour[1], b->textColour[2],
                   b->textColour[3] * kCaretAlpha};
  font->SetColourP(colour);
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 mx = m->Get(MWIN_METRIC_TEXT_SCALE_X), my = m->Get(MWIN_METRIC_TEXT_SCALE_Y);
  if (mx > 0 && my > 0)
    font->SetScale(b->textScaleX * mx, b->textScaleY * my * kCaretScaleY);
  else
    font->SetScale(b->textScaleX, b->textScaleY);
  b->mw->DrawText(b->fontNum, 1, 0, caretX - 50, b->absY, 100, b->h, nullptr, "I", 1, 0);
  b->PrepareFont(state);
  if (g_EngProgram) g_EngProgram->RequestRedraw();
}

}  // namespace

MWinKindOps MWinTextEditKind() {
  MWinKindOps ops = MWinKindPlain("text edit", 4, 0, 1);
  ops.drawsOwnText = 1;
  ops.setup = Setup;
  ops.release = Release;
  ops.press = Press;
  ops.keyDown = KeyDown;
  ops.character = Character;
  ops.capturing = Capturing;
  ops.reset = StopEditing;
  ops.stopEditing = StopEditing;
  ops.tick = Tick;
  ops.drawText = DrawText;
  return ops;
}

// Public operations -------------------------------------------------------------------------

void MWinButton::TextEditSetLength(i32 n) {
  if (n > MWIN_TEXT_MAX) {
    DebugError("MWinButton::TextEditSetLength", "Length too long: %d", n);
    n = MWIN_TEXT_MAX;
  }
  textEdit.maxLength = n < 0 ? 0 : n;
  interactive = 1;
  // A field that edits gets a buffer of the new length, its text cut to it.
  if (!textEdit.buffer) return;
  char* resized = static_cast<char*>(calloc(size_t(textEdit.maxLength) + 3, 1));
  if (!resized) {
    DebugError("MWinButton::TextEditAllocText", "No memory");
    TextEditTurnOffEditing(0);
    return;
  }
  size_t kept = strlen(textEdit.buffer);
  if (kept > size_t(textEdit.maxLength)) kept = size_t(textEdit.maxLength);
  memcpy(resized, textEdit.buffer, kept);
  FreeBuffer(this);
  textEdit.buffer = resized;
  if (textEdit.caret > i32(kept)) textEdit.caret = i32(kept);
  ShowEdit(this);
}

bool MWinButton::TextEditSetText(const char* value) {
  char copy[MWIN_TEXT_MAX + 1];
  size_t n = value ? strlen(value) : 0;
  if (n > size_t(textEdit.maxLength)) n = size_t(textEdit.maxLength);
  if (n) memcpy(copy, value, n);
  copy[n] = '\0';
  if (textEdit.caret > textEdit.maxLength - 1) textEdit.caret = textEdit.maxLength - 1;
  if (textEdit.caret < 0) textEdit.caret = 0;
  // A field that is editing shows the new text and goes on editing it.
  if (textEdit.buffer) {
    strcpy(textEdit.buffer, copy);
    if (textEdit.caret > i32(n)) textEdit.caret = i32(n);
  }
  return SetText(copy);
}

bool MWinButton::TextEditSetNumber(i32 n) {
  char number[16];
  snprintf(number, sizeof(number), "%ld", long(n));
  textEdit.inputMode = MWIN_INPUT_NUMBER;
  return TextEditSetText(number);
}

char* MWinButton::TextEditGetText() {
  if (editing) {
    if (!textEdit.buffer) DebugError("MWinButton::TextEditGetText", "No text");
    return textEdit.buffer;
  }
  return text[0];
}

const char* MWinButton::TextEditGetTextOrEmpty() {
  const char* t = TextEditGetText();
  return t ? t : "";
}

bool MWinButton::TextEditHasText() { return TextEditGetTextOrEmpty()[0] != '\0'; }

i32 MWinButton::TextEditGetNumber() {
  if (editing && !textEdit.buffer) {
    DebugError("MWinButton::TextEditGetNumber", "No text");
    return 0;
  }
  const char* t = editing ? textEdit.buffer : text[0];
  return t ? ParseNumber(t) : 0;
}

void MWinButton::TextEditRegisterVariableString(char* buffer, i32 size) {
  if (!buffer) return;
  bound = {MWIN_VAR_STRING, buffer, size, 1, 0};
  TextEditSetLength(size - 1);
  // The caller's buffer is read no further than its size, terminated or not.
  char shown[MWIN_TEXT_MAX + 1];
  size_t n = size > 1 ? strnlen(buffer, size_t(size - 1)) : 0;
  if (n > size_t(MWIN_TEXT_MAX)) n = size_t(MWIN_TEXT_MAX);
  memcpy(shown, buffer, n);
  shown[n] = '\0';
  TextEditSetText(shown);
}

void MWinButton::TextEditRegisterVariableNumber(i32* variable, i32 size) {
  if (!variable) return;
  bound = {MWIN_VAR_I32, variable, size, 1, 0};
  TextEditSetLength(size - 1);
  TextEditSetNumber(*variable);
}

bool MWinButton::TextEditStartEditing() {
  editing = 1;
  if (textEdit.clearOnEdit) SetText("");
  const char* where = "MWinButton::TextEditAllocText";
  if (textEdit.maxLength < 1) {
    DebugError(where, "Length not set");
    editing = 0;
    return false;
  }
  FreeBuffer(this);
  textEdit.buffer = static_cast<char*>(calloc(size_t(textEdit.maxLength) + 3, 1));
  if (!textEdit.buffer) {
    DebugError(where, "No memory");
    editing = 0;
    return false;
  }
  // A text of exactly the maximum length is kept whole: a click loses nothing.
  if (text[0]) {
    size_t n = strlen(text[0]);
    if (n > size_t(textEdit.maxLength)) n = size_t(textEdit.maxLength);
    memcpy(textEdit.buffer, text[0], n);
  }
  textEdit.caret = Length(this);
  MWinPlaySound(MWIN_SOUND_CLICK);
  if (window->collection) window->collection->Activate();
  window->active = 1;
  mouseOver = 1;
  return true;
}

void MWinButton::TextEditTurnOffEditing(u8 byEnter) {
  if (!textEdit.buffer) {
    DebugError("MWinButton::TextEditTurnOffEditing", "No text");
    editing = 0;
    return;
  }
  textEdit.buffer[textEdit.maxLength] = '\0';
  SetText(textEdit.buffer);
  FreeBuffer(this);
  textEdit.caretVisible = 0;
  textEdit.caret = 0;
  pressed = 0;
  editing = 0;
  if (bound.type == MWIN_VAR_STRING)
    WriteBoundString(this, text[0] ? text[0] : "");
  else if (bound.type == MWIN_VAR_I32)
    *static_cast<i32*>(bound.pointer) = TextEditGetNumber();
  if (byEnter) MWinPlaySound(MWIN_SOUND_CLICK);
  if (!callbackSet) return;
  MWinCallbackInfo info;
  InitCallbackInfo(&info);
  info.textEditEndedWithEnter = byEnter;
  CallCallback(&info);
}
