// The script-text kind: a longer text shown as paragraphs. Plain paragraphs are word-wrapped;
// a paragraph that starts with a three-character tag ("<1>", ">2>", "<1<" ...) is a one-line
// heading in one of two styles. A text taller than the button gets a scroll bar and scrolls
// by lines; the thumb's place and the first line are one formula both ways.
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"

namespace {

constexpr f32 kMinThumb = 3;
// Used only when counting, so that the box height never cuts a paragraph's line count short.
constexpr f32 kTallBox = 1e6f;

// The style (1 or 2) and alignment value of a heading tag, or 0.
u8 TagStyle(const char* p, i32 length, u8* align) {
  // The length test comes first because p[1] and p[2] are read next. The alignment is written only
  // when a tag matches; "<2>" gives style 2 and alignment 2.
  if (length < 3 || (p[1] != '1' && p[1] != '2')) return 0;
  if (p[0] == '>' && p[2] == '>') *align = 1;
  else if (p[0] == '<' && p[2] == '>') *align = 2;
  else if (p[0] == '<' && p[2] == '<') *align = 3;
  else return 0;
  return u8(p[1] - '0');
}

// Clearing the pointers and the count lets this run again on a button that is already empty. The
// scroll position is left to the caller.
void FreeScript(MWinButton* b) {
  MWinScriptData& s = b->script;
  free(s.text);
  free(s.split);
  free(s.paragraphs);
  s.text = s.split = nullptr;
  s.paragraphs = nullptr;
  s.paragraphCount = 0;
}

// Rebuilds the split copy and the paragraph table from the kept text. "<1>Hi", a newline and "abc"
// give two paragraphs: a heading at offset 3 with length 2 and a plain one at offset 6 with length
// 3. The original text stays whole because CountLines measures it in one go.
void Parse(MWinButton* b) {
  MWinScriptData& s = b->script;
  free(s.paragraphs);
  s.paragraphs = nullptr;
  s.paragraphCount = 0;
  free(s.split);
  s.split = nullptr;
  if (!s.text) return;
  const size_t n = strlen(s.text);
  i32 count = 1;
  for (size_t i = 0; i < n; ++i) count += s.text[i] == '\n';
  s.split = static_cast<char*>(malloc(n + 1));
  s.paragraphs = static_cast<MWinScriptParagraph*>(calloc(size_t(count), sizeof(MWinScriptParagraph)));
  if (!s.split || !s.paragraphs) {
    DebugError("MWinButton::ScriptParseText", "No memory");
    free(s.split);
    free(s.paragraphs);
    s.split = nullptr;
    s.paragraphs = nullptr;
    return;
  }
  memcpy(s.split, s.text, n + 1);
  i32 start = 0;
  for (i32 k = 0; k < count; ++k) {
    const char* end = strchr(s.split + start, '\n');
    const i32 length = end ? i32(end - (s.split + start)) : i32(n) - start;
    // Ends the paragraph in place of its newline, so each one can be handed to the font as a
    // string of its own. For the last paragraph this rewrites the terminator already there.
    s.split[start + length] = '\0';
    MWinScriptParagraph& p = s.paragraphs[k];
    p.style = TagStyle(s.split + start, length, &p.align);
    p.start = p.style ? start + 3 : start;
    p.length = p.style ? length - 3 : length;
    start += length + 1;
  }
  s.paragraphCount = count;
}

EngFont* ScaledFont(MWinButton* b) {
  if (b->fontNum < 0) return nullptr;
  return b->PrepareFont(MWIN_STATE_NORMAL);
}

// Gives the text area in screen coordinates. It depends on script.textWidth, so CountLines sets
// that first and calls this again after narrowing it.
void TextBox(const MWinButton* b, f32* box) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 ix = m->Get(MWIN_METRIC_SCRIPT_INSET_X), iy = m->Get(MWIN_METRIC_SCRIPT_INSET_Y);
  MWinSetArea(box, b->absX + ix, b->absY + iy, b->script.textWidth - 2 * ix, b->h - 2 * iy);
}

// The largest allowed first line: 40 lines at 10 per page give 30, and a text that fits in one
// page gives 0.
i32 MaxFirst(const MWinScriptData& s) {
  return s.totalLines > s.perPage ? s.totalLines - s.perPage : 0;
}

void PlaceThumb(MWinButton* b) {
  MWinScriptData& s = b->script;
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 inset = m->Get(MWIN_METRIC_TRACK_INSET);
  s.barShown = s.doesNotFit && s.totalLines > s.perPage;
  s.barW = m->Get(MWIN_METRIC_BAR_WIDTH);
  s.barX = b->x + b->w - s.barW;
  s.barY = b->y + inset;
  s.barH = b->h - 2 * inset;
  s.thumbW = m->Get(MWIN_METRIC_THUMB_WIDTH);
  s.thumbX = s.barX + (s.barW - s.thumbW) / 2;
  if (!s.barShown) return;
  s.thumbLength = f32(s.perPage) * s.barH / f32(s.totalLines);
  if (s.thumbLength < kMinThumb) s.thumbLength = kMinThumb;
  const i32 span = MaxFirst(s);
  s.thumbTop = s.barY + (span > 0 ? (s.barH - s.thumbLength) * f32(s.firstLine) / f32(span) : 0);
}

// Counts the lines of every paragraph in the text box, narrowed for a scroll bar when the
// whole text does not fit.
void CountLines(MWinButton* b) {
  MWinScriptData& s = b->script;
  // These values describe an empty text, so the early returns below leave no scroll bar and no
  // division by zero for PlaceThumb.
  s.textWidth = b->w;
  s.totalLines = 0;
  s.perPage = 1;
  s.doesNotFit = 0;
  EngFont* font = ScaledFont(b);
  if (!font || !s.paragraphs) return;
  f32 box[4];
  TextBox(b, box);
  u8 done = 1;
  font->DrawMultilineText(box[0], box[1], box[2], box[3], 0, 0, s.text, 0, 0, nullptr, nullptr,
                          nullptr, &done);
  if (!done) {
    s.doesNotFit = 1;
    s.textWidth = b->w - b->GetLayoutMetrics()->Get(MWIN_METRIC_THUMB_WIDTH);
    TextBox(b, box);
  }
  const f32 lineHeight = font->GetHeight(1);
  if (lineHeight <= 0) return;
  s.perPage = i32(b->h / lineHeight);
  // A button lower than one line still pages by one line; with zero the page keys could not move
  // the text.
  if (s.perPage < 1) s.perPage = 1;
  i32 sum = 0;
  for (i32 k = 0; k < s.paragraphCount; ++k) {
    MWinScriptParagraph& p = s.paragraphs[k];
    p.lines = 1;
    if (!p.style) {
      const char* t = s.split + p.start;
      font->DrawMultilineText(box[0], box[1], box[2], kTallBox, 0, 0, t, 0, 0, nullptr, nullptr,
                              &p.lines, nullptr);
      if (p.lines == 0) {
        DebugError("MWinButton::ScriptCalcLinesInPars", "Bad num lines for string <%s>", t);
        p.lines = 1;
      }
    }
    p.firstLine = sum;
    sum += p.lines;
  }
  // One spare line is counted after the text. Paragraphs of 1, 4 and 2 lines start at 0, 1 and 5
  // and total 8, so the last page ends with a blank row.
  s.totalLines = sum + 1;
  // A new width or font can leave fewer lines than before, so the old position is pulled back into
  // range before the thumb is placed.
  if (s.firstLine > MaxFirst(s)) s.firstLine = MaxFirst(s);
}

// The order matters: counting reads the paragraphs that Parse builds, and the thumb is placed from
// the counts.
void Layout(MWinButton* b) {
  Parse(b);
  CountLines(b);
  PlaceThumb(b);
}

// Keys, wheel, page steps and thumb drags all end here, which keeps the first line in range and
// the thumb in step with it.
void SetFirst(MWinButton* b, i32 first) {
  MWinScriptData& s = b->script;
  if (first > MaxFirst(s)) first = MaxFirst(s);
  if (first < 0) first = 0;
  s.firstLine = first;
  PlaceThumb(b);
}

void PageDown(MWinButton* b) {
  const MWinScriptData& s = b->script;
  const i32 next = s.firstLine + s.perPage;
  SetFirst(b, next < s.totalLines - 2 * s.perPage ? next : s.totalLines - s.perPage);
}

void PageUp(MWinButton* b) { SetFirst(b, b->script.firstLine - b->script.perPage); }

// Kind operations ---------------------------------------------------------------------------

void Setup(MWinButton* b) {
  for (f32* style : b->script.styleColours)
    style[0] = style[1] = style[2] = 1;
}

// A press on the thumb starts a drag, and one above or below it moves by a page. A release, or a
// press outside the bar, ends any drag.
bool Press(MWinButton* b, i32 down, i32) {
  MWinScriptData& s = b->script;
  const f32 wx = b->window->rect[0], wy = b->window->rect[1];
  const f32 px = b->mw->mouseX, py = b->mw->mouseY;
  const bool usable = down && b->ContainsPointer() && s.perPage >= 1 && s.totalLines >= 1 &&
                      s.barShown && px >= wx + s.barX;
  if (!usable) {
    b->capturing = 0;
    return true;
  }
  const f32 top = wy + s.thumbTop;
  if (py >= top && py < top + s.thumbLength) {
    b->capturing = 1;
    // Kept as the distance from the thumb's middle: a press at 135 on a thumb from 100 to 150
    // stores 10. MouseMove subtracts it again, so the thumb doesn't jump when grabbed.
    b->grabOffset = py - top - s.thumbLength / 2;
  } else if (py >= top) {
    PageDown(b);
  } else {
    PageUp(b);
  }
  return true;
}

void MouseMove(MWinButton* b) {
  if (!b->capturing) return;
  const MWinScriptData& s = b->script;
  const f32 room = s.barH - s.thumbLength;
  const f32 top = b->mw->mouseY - b->grabOffset - s.thumbLength / 2 - (b->window->rect[1] + s.barY);
  SetFirst(b, room > 0 ? i32(top * f32(MaxFirst(s)) / room + 0.5f) : 0);
}

bool KeyDown(MWinButton* b, i32 key) {
  switch (key) {
    case MWIN_KEY_PAGE_UP: PageUp(b); break;
    case MWIN_KEY_PAGE_DOWN: PageDown(b); break;
    case MWIN_KEY_UP: SetFirst(b, b->script.firstLine - 1); break;
    case MWIN_KEY_DOWN: SetFirst(b, b->script.firstLine + 1); break;
    default: break;
  }
  return true;
}

bool Wheel(MWinButton* b, i32 amount) {
  // A positive amount moves towards the start of the text.
  SetFirst(b, b->script.firstLine - amount);
  return true;
}

bool Capturing(MWinButton* b) { return b->capturing != 0; }

void Reset(MWinButton* b) { b->capturing = 0; }

void Draw(MWinButton* b, i32 state) {
  MWinScriptData& s = b->script;
  MWin* mw = b->mw;
  const f32* tint = b->tintOn ? b->tint : nullptr;
  const f32 areaW = s.barShown ? b->w - s.barW : b->w;
  mw->GetTextures()->DrawTexBut(b->texButIndex, state, b->absX, b->absY, areaW, b->h, tint);
  const f32 wx = b->window->rect[0], wy = b->window->rect[1];
  if (s.barShown) {
    b->DrawStandard(MWIN_STD_BAR_BACK, state, wx + s.barX, wy + s.barY, s.barW, s.barH);
    b->DrawStandard(MWIN_STD_BAR_THUMB, MWIN_STATE_NORMAL, wx + s.thumbX, wy + s.thumbTop,
                    s.thumbW, s.thumbLength);
  }
  EngFont* font = b->fontNum >= 0 ? b->PrepareFont(state) : nullptr;
  if (!font || !s.paragraphs) return;
  f32 colour[4];
  for (i32 i = 0; i < 4; ++i) colour[i] = b->textColour[i] * (b->tintOn ? b->tint[i] : 1.0f);
  f32 box[4];
  TextBox(b, box);
  const f32 lineHeight = font->GetHeight(1);
  b->EnableScissorRect();
  u8 prepared = 0;
  // Prepared once for the whole loop.
  EngFontPrepareForDrawingIfNeeded(1, &prepared);
  for (i32 k = 0; k < s.paragraphCount; ++k) {
    const MWinScriptParagraph& p = s.paragraphs[k];
    if (p.firstLine + p.lines <= s.firstLine) continue;
    const i32 skipped = s.firstLine > p.firstLine ? s.firstLine - p.firstLine : 0;
    const f32 y = box[1] + f32(p.firstLine + skipped - s.firstLine) * lineHeight;
    // Paragraphs are stored in line order, so once one starts below the box the rest do too.
    if (y >= box[1] + box[3]) break;
    const char* t = s.split + p.start;
    if (p.style) {
      const f32* sc = s.styleColours[p.style - 1];
      // Headings take their colour from the style, but their alpha from the text colour, so they
      // fade with the tint.
      const f32 heading[4] = {sc[0], sc[1], sc[2], colour[3]};
      font->SetColourP(heading);
      mw->DrawText(b->fontNum, 0, 0, box[0], y, box[2], lineHeight, nullptr, t, 1, 0);
      continue;
    }
    font->SetColourP(colour);
    i32 drawn = 0;
    font->DrawMultilineText(MWinAlignAnchor(b->textAlign, box[0], box[2]), y, box[2],
                            box[1] + box[3] - y, u8(b->textAlign), 0, t, 1, skipped, nullptr,
                            nullptr, &drawn, nullptr);
    // An empty paragraph may draw no lines without being an error.
    if (drawn == 0 && t[0])
      DebugError("MWinButton::ScriptDraw", "Multi-line not working for paragraph %d: <%s>", k, t);
  }
  if (prepared) EngFontRestoreAfterDrawing();
  b->DisableScissorRect();
}

}  // namespace

// Draw serves as the drawText hook but paints the background and scroll bar too, hence both
// drawsOwn flags.
MWinKindOps MWinScriptKind() {
  MWinKindOps ops = MWinKindPlain("script", 3, 1, 1);
  ops.drawsOwnBackground = 1;
  ops.drawsOwnText = 1;
  ops.setup = Setup;
  ops.release = FreeScript;
  ops.press = Press;
  ops.mouseMove = MouseMove;
  ops.mouseWheel = Wheel;
  ops.keyDown = KeyDown;
  ops.capturing = Capturing;
  ops.reset = Reset;
  ops.drawText = Draw;
  ops.updateLayout = Layout;
  return ops;
}

// Public operations -------------------------------------------------------------------------

bool MWinButton::ScriptSetText(const char* value) {
  // The old text is freed before the new one is copied, so value must not point into it, and a
  // false return leaves the button without text. Null or an empty string simply clears it.
  FreeScript(this);
  script.firstLine = 0;
  if (value && value[0]) {
    script.text = strdup(value);
    if (!script.text) {
      DebugError("MWinButton::ScriptSetText", "No memory");
      return false;
    }
  }
  Layout(this);
  return true;
}

void MWinButton::ScriptSetStyleColour(i32 style, f32 r, f32 g, f32 b) {
  // Styles are numbered from 1, as in the tags; other numbers are ignored.
  if (style < 1 || style > 2) return;
  f32* c = script.styleColours[style - 1];
  c[0] = r;
  c[1] = g;
  c[2] = b;
}
