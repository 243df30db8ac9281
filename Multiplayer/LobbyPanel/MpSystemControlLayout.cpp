// The lobby panel's layout: the status bar in the bottom-right corner of the settings' screen
// area, and the lines, boxes and menu rows that grow upwards from it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Font/EngFont.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
constexpr f32 kBarHeight = 24;
constexpr f32 kIconWidth = 22;
constexpr f32 kIconHeight = 16;
// A fixed sample text sets the request box's width, so the box does not change size with the
// requester's name.
constexpr const char* kRequestWidthText = "HHHHHHHHHHHHHHHHHHH";

f32 ScaleOrOne(f32 scale) { return scale > 0 ? scale : 1; }
}  // namespace

// Sets the font's scale as a side effect and leaves it so; code that needs another scale must set
// it again.
f32 MpscTextWidth(const MpSystemControlSettings& settings, const char* text, f32 fallback) {
  EngFont* font = settings.font;
  if (!font) return fallback;
  font->SetScale(ScaleOrOne(settings.scaleX), ScaleOrOne(settings.scaleY));
  return font->GetStringWidth(text ? text : "");
}

void MpscComputeLayout(const MpSystemControlSettings& s, const char* line1, const char* line2,
                       MpscLayout* out) {
  MpscLayout& l = *out;
  l = {};
  l.sx = ScaleOrOne(s.scaleX);
  l.sy = ScaleOrOne(s.scaleY);
  l.rh = 25 * l.sy;
  l.lh = 20 * l.sy;
  l.off = s.textOffset * l.sy;
  l.width = s.screenWidth;
  l.height = s.screenHeight;
  const f32 W = l.width;

  l.countWidth = 20 * l.sx;
  // At scale 1 with the count shown: 20 + 13 + 22 + 5 = 60, so on a 640 wide area the bar starts
  // at 580. Without the count it is 10 + 22 + 5 = 37. The icon's size and the bar's height do not
  // follow the scale.
  const f32 barW = (s.showCount ? l.countWidth + 13 : 10) + kIconWidth + 5;
  l.bar = {W - barW, l.height - kBarHeight, barW, kBarHeight};
  // With the count, the icon follows it after a gap of 3: 580 + 10 + 20 + 3 = 613, which leaves 5
  // at the right edge. Without it, the icon is centred in the bar.
  const f32 iconX = s.showCount ? l.bar.x + 10 + l.countWidth + 3 : l.bar.x + barW / 2 - 11;
  l.icon = {iconX, l.bar.y + kBarHeight / 2 - 8, kIconWidth, kIconHeight};
  l.countX = l.bar.x + 10 + l.countWidth / 2;
  l.countY = l.bar.y + kBarHeight / 2 + l.off;

  const f32 qw = MpscTextWidth(s, kRequestWidthText, 30 * l.sx) + 35;
  const f32 qh = 100 * l.sy;
  l.request = {W - qw, l.bar.y - qh, qw, qh};
  l.requestCentreX = l.request.x + qw / 2;
  l.requestLine1Y = l.request.y + l.lh + l.off;
  l.requestLine2Y = l.request.y + 2 * l.lh + l.off;
  // For a box 200 wide each button is 80: Accept covers 15 to 95, Reject 105 to 185 and Cancel,
  // centred, 60 to 140. At scale 1 they start 60 below the box's top and are 30 high, leaving 10
  // under them.
  const f32 bw = qw / 2 - 20;
  const f32 by = l.request.y + qh - 2 * l.lh;
  l.accept = {l.requestCentreX - 5 - bw, by, bw, 1.5f * l.lh};
  l.reject = {l.requestCentreX + 5, by, bw, 1.5f * l.lh};
  l.cancel = {l.requestCentreX - bw / 2, by, bw, 1.5f * l.lh};
  l.requestPlatform = {l.request.x + 10, l.request.y + 3, 30, 30};
  l.requestFlag = {l.request.x + qw - 40, l.request.y + 3, 30, 30};

  const bool two = line2 && line2[0];
  f32 mw = 50 * l.sx;
  // The wider text wins, but never less than 50 times the scale. Without a font that minimum
  // stands, which gives 65 with the margin at scale 1.
  if (s.font) mw = std::max({mw, MpscTextWidth(s, line1, 0), MpscTextWidth(s, line2, 0)});
  mw += 15;
  const f32 mh = (two ? 50 : 30) * l.sy;
  l.message = {W - mw, l.bar.y - mh, mw, mh};
  l.messageLine1Y = l.message.y + 0.75f * l.lh + l.off;
  l.messageLine2Y = l.messageLine1Y + l.lh;

  const f32 menuW = MpscTextWidth(s, "Show Players", 80 * l.sx) + 15;
  // Row 0 sits directly on the bar and row 2 is the highest; the closing test in Hover relies on
  // that. With the bar at 456 and scale 1 the rows start at 431, 406 and 381.
  for (i32 i = 0; i < 3; ++i) l.menuRows[i] = {W - menuW, l.bar.y - l.rh * (i + 1), menuW, l.rh};
}

MpscRect MpscLineRow(const MpscLayout& l, i32 line) {
  return {0, l.bar.y - l.rh * (line + 1), l.width, l.rh};
}

MpscRect MpscLineStrip(const MpscLayout& l, i32 line, f32 textWidth) {
  const MpscRect row = MpscLineRow(l, line);
  // The right 75 units are kept for the platform icon and the flag. On a width of 640 a text of
  // 100 starts the strip at 465; the icon then covers 580 to 605 and the flag 607 to 632.
  const f32 x = (l.width - 75) - textWidth;
  return {x, row.y, l.width - x, row.h};
}

MpscRect MpscLineFlag(const MpscLayout& l, i32 line) {
  const MpscRect row = MpscLineRow(l, line);
  return {l.width - 33, row.y + 1.5f, 25, l.rh - 2};
}

MpscRect MpscLinePlatform(const MpscLayout& l, i32 line) {
  const MpscRect row = MpscLineRow(l, line);
  return {l.width - 60, row.y + 2, 25, l.rh - 4};
}

void MpscLineName(const char* name, char out[MPSC_LINE_NAME_SIZE]) {
  const char* n = name ? name : "";
  // A name of 19 characters still fits with its terminator. A longer one becomes 16 characters and
  // three dots, which fills the same 20 bytes.
  if (strlen(n) >= MPSC_LINE_NAME_SIZE)
    snprintf(out, MPSC_LINE_NAME_SIZE, "%.16s...", n);
  else
    snprintf(out, MPSC_LINE_NAME_SIZE, "%s", n);
}

void MpscSplitMessage(const char* line1, const char* line2, char out1[MPSC_MESSAGE_SIZE],
                      char out2[MPSC_MESSAGE_SIZE]) {
  const char* first = line1 ? line1 : "";
  const i32 keep = MPSC_MESSAGE_SIZE - 1;
  if (!line2 || !line2[0]) {
    const i32 length = static_cast<i32>(strlen(first));
    if (length > keep) {
      // Stopping before the last character leaves at least one character for the second line. With
      // 40 characters and a space at 18, the first line gets 18, the space is dropped and the
      // second gets 21.
      for (i32 i = std::min(length / 2, 15); i < length - 1; ++i) {
        if (first[i] != ' ') continue;
        // The space may be found beyond the line's size, so the first part is still cut to 30
        // characters.
        snprintf(out1, MPSC_MESSAGE_SIZE, "%.*s", std::min(i, keep), first);
        snprintf(out2, MPSC_MESSAGE_SIZE, "%.*s", keep, first + i + 1);
        return;
      }
    }
  }
  // Also reached by a long text without a usable space: it is cut at 30 characters and the second
  // line stays empty.
  snprintf(out1, MPSC_MESSAGE_SIZE, "%.*s", keep, first);
  snprintf(out2, MPSC_MESSAGE_SIZE, "%.*s", keep, line2 ? line2 : "");
}

void MpscCountText(bool showCount, i32 players, char out[8]) {
  if (!showCount)
    out[0] = 0;
  else
    snprintf(out, 8, "%d", std::clamp(players, 0, 99));
}

MpscChoice MpscChooseOpponents(i32 minimum, i32 maximum, i32 players, i32 selected,
                               const i32* marked, i32 markedCount, i32 rows[MPSC_MAX_OPPONENTS],
                               i32* count) {
  *count = 0;
  // With a maximum of one the marks are ignored and the selected row counts. A selection of -1, or
  // one past the end of a list that has shrunk, gives MPSC_CHOICE_NONE.
  if (maximum == 1) {
    if (selected < 0 || selected >= players) return MPSC_CHOICE_NONE;
    rows[0] = selected;
    *count = 1;
    return MPSC_CHOICE_OK;
  }
  i32 n = markedCount;
  // With a minimum of 2, one mark gives MPSC_CHOICE_MORE and no mark MPSC_CHOICE_SOME. With a
  // minimum of 1, no mark and a single player, row 0 is chosen for the user.
  if (n < minimum) {
    if (n > 0) return MPSC_CHOICE_MORE;
    if (minimum != 1 || players != 1) return MPSC_CHOICE_SOME;
    rows[0] = 0;
    *count = 1;
    return MPSC_CHOICE_MARK_ONLY;
  }
  // Must come before the copy: rows has MPSC_MAX_OPPONENTS places, so the maximum may not exceed
  // that, which MpSystemControlSetup checks.
  if (n > maximum) return MPSC_CHOICE_TOO_MANY;
  for (i32 i = 0; i < n; ++i) {
    // One mark outside the list refuses the whole choice. Rows may then be partly filled, but
    // count is still 0, so callers must go by count.
    if (marked[i] < 0 || marked[i] >= players) return MPSC_CHOICE_NONE;
    rows[i] = marked[i];
  }
  *count = n;
  return MPSC_CHOICE_OK;
}
