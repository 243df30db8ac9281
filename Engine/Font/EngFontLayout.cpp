// Word-wrapped text in a box: the lines are found from the advances alone, then each is drawn
// as one aligned line (or only counted).
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Font/EngFontBuild.h"

namespace {
// Characters that need no room of their own when the wrap looks ahead.
bool IsBreakingOrBlank(char c) { return c == '\n' || EngFontIsSpaceOrTab(u8(c)); }

// What the measurement of a box gives back; every pointer may be nullptr.
struct LayoutOut {
  f32* width;
  f32* height;
  i32* lines;
  u8* done;
  void Set(f32 w, f32 h, i32 n, u8 d) const {
    if (width) *width = w;
    if (height) *height = h;
    if (lines) *lines = n;
    if (done) *done = d;
  }
};
}  // namespace

bool EngFontIsSpaceOrTab(u8 c) { return c == ' ' || c == 9; }

// Walks the text once, adding advances to run until the next character would not fit, a newline
// comes or the text ends; then it cuts a part, passes it to the callback and moves down one
// lineStep. outDone is 1 when the text was used up, 0 when the box filled first.
void EngFontWrapText(const EngFont* font, const EngFontWrapBox* box, const char* text,
                     EngFontLineFn line, void* context, f32* outWidth, f32* outHeight,
                     i32* outLines, u8* outDone) {
  const LayoutOut out{outWidth, outHeight, outLines, outDone};
  if (!font->created || !text) {
    out.Set(0.0f, 0.0f, 0, 1);
    return;
  }
  const f32 y = box->y, width = box->width, height = box->height;
  const i32 n = i32(strlen(text));
  // The wrap measures with the stored scale whether or not the font counts as scaled.
  const f32 lineStep = font->scaleY * font->lineHeight;
  if (n == 0 || (n == 1 && EngFontIsSpaceOrTab(u8(text[0])))) {
    out.Set(0.0f, lineStep, 1, 1);
    return;
  }
  auto advance = [&](i32 k) {
    i32 c = i32(static_cast<u8>(text[k]));
    return c < font->charCount ? font->advances[c] * font->scaleX : 0.0f;
  };
  auto wrapAdvance = [&](i32 k) {
    return k >= n || IsBreakingOrBlank(text[k]) ? 0.0f : advance(k);
  };

  f32 currentY = y, run = 0.0f, widest = 0.0f;
  i32 lineIndex = 0, lineStart = 0, lastBreak = -1, lines = 0;
  for (i32 i = 0; i <= n; ++i) {
    if (i < n && text[i] != '\n') {
      // Looks one character ahead, and the sum must stay below the width. With advances of 10 and
      // width 30, "ab cd" stops at the space: 0 + 20 + 10 is not below 30.
      if (wrapAdvance(i) + run + wrapAdvance(i + 1) < width) {
        run += advance(i);
        if (run > widest) widest = run;
        continue;
      }
    }
    bool end = i == n, wrapped = false;
    if (i < n && text[i] != '\n' && i > 0 && text[i - 1] != '\n') {
      // Back to the last separator of this line; a word longer than the box breaks inside.
      for (i32 j = i - 1; j > 0 && j > lastBreak; --j) {
        if (EngFontIsSpaceOrTab(u8(text[j]))) {
          i = j + 1;
          end = i >= n;
          wrapped = true;
          lastBreak = j;
          break;
        }
      }
    } else {
      // A later search for a separator does not go back past this point.
      lastBreak = i;
    }
    // Lines before firstLine are wrapped like the others but neither passed on nor counted.
    if (lineIndex >= box->firstLine) {
      if (lineStart < i) {
        // After a wrap i is one past the separator, which is left out of this part.
        i32 length = i - lineStart - (wrapped ? 1 : 0);
        if (length <= 0 || length >= n) length = n - lineStart;
        // The buffer below has a fixed size, so the part is cut to it; the layout goes on after
        // the full line.
        if (length > ENG_FONT_MAX_LINE_PART) {
          DebugError("EngFont::DrawMultilineText", "Line part too long");
          length = ENG_FONT_MAX_LINE_PART;
        }
        char part[ENG_FONT_MAX_LINE_PART + 1];
        memcpy(part, text + lineStart, size_t(length));
        part[length] = 0;
        // A line that follows a newline starts at that newline, so it is dropped here. A part that
        // is just the newline is a blank line: not passed on, but counted and given its height.
        const char* shown = part[0] == '\n' ? part + 1 : part;
        if (strcmp(part, "\n") != 0) line(context, shown, currentY);
        ++lines;
        currentY += lineStep;
      } else if (i == 0) {
        ++lines;
        currentY += lineStep;
      }
    }
    // Stops when another full line would not fit: with height 50 and lineStep 20, two lines are
    // placed, since 40 is above 30.
    if (currentY > y + height - lineStep || end) {
      out.Set(widest, currentY - y, lines, end ? 1 : 0);
      return;
    }
    ++lineIndex;
    // Steps back onto the separator, so the next part begins with it and the loop's increment
    // resumes measuring just after it.
    if (wrapped) --i;
    lineStart = i;
    run = 0.0f;
  }
}

namespace {
struct DrawContext {
  EngFont* font;
  f32 x;
  u8 horizontalAlign;
  u8 verticalAlign;
};

void DrawLine(void* context, const char* part, f32 y) {
  const DrawContext* c = static_cast<const DrawContext*>(context);
  // Drops the space that a wrapped part may begin with, which would indent a left-aligned line.
  if (c->horizontalAlign == 0 && part[0] == ' ') ++part;
  // Passes 0 for autoPrepare, so text drawing must already be prepared when DrawMultilineText
  // draws.
  c->font->DrawStringAligned(c->x, y, c->horizontalAlign, c->verticalAlign, part, 0);
}

void SkipLine(void*, const char*, f32) {}
}  // namespace

// The alignments place each line about x and its own y; width decides where lines wrap. With draw
// 0 the same wrap runs and just the measurements come back.
void EngFont::DrawMultilineText(f32 x, f32 y, f32 width, f32 height, u8 horizontalAlign,
                                u8 verticalAlign, const char* text, u8 draw, i32 firstLine,
                                f32* outWidth, f32* outHeight, i32* outLines, u8* outDone) {
  const EngFontWrapBox box{x, y, width, height, firstLine};
  DrawContext context{this, x, horizontalAlign, verticalAlign};
  EngFontWrapText(this, &box, text, draw ? DrawLine : SkipLine, &context, outWidth, outHeight,
                  outLines, outDone);
}
