// The drop-down list kind: shows its selected entry with an up/down mark; a click opens a
// column of entries over the screen, placed so that the selected entry's row lies over the
// button. While open it takes every input event. When more entries exist than fit on the
// screen, the first and last rows become arrows that scroll, faster and faster, while the
// highlight rests on them.
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngProgram.h"

namespace {

constexpr f32 kScreenH = 480;
// The wait before a scroll step shrinks by 70 ms each time: 500, 430, 360 and so on to 80, 10, and
// then 5, where it stays.
constexpr i32 kFirstDelayMs = 500;
constexpr i32 kDelayStepMs = 70;
constexpr i32 kFastestDelayMs = 5;
constexpr i32 kPage = 10;

// The clock time of the last automatic scroll step of any list.
f64 g_lastScroll = -1e9;

bool IsList(const MWinButton* b, const char* where) {
  if (b->kind == MWIN_BUTTON_LIST) return true;
  DebugError(where, "button %s not a list", MWinGetPrintableID(b->id));
  return false;
}

// Event 0 reports a moved highlight, or a position set on a closed list; 1 a choice; 2 a close
// without choosing after the highlight had moved. listSelection is the stored selection, so while
// the highlight moves it still names the old entry.
void Notify(MWinButton* b, i32 event) {
  if (!b->callbackSet) return;
  MWinCallbackInfo info;
  b->InitCallbackInfo(&info);
  info.listEvent = event;
  info.listSelection = b->list.selected;
  b->CallCallback(&info);
}

// Asks the callback afresh each time and turns a null into an empty text, so callers can pass the
// result straight on.
const char* Entry(const MWinButton* b, i32 i) {
  const char* t = b->list.entries ? b->list.entries(i) : nullptr;
  return t ? t : "";
}

bool PointerInColumnX(const MWinButton* b) {
  return b->mw->mouseX >= b->absX && b->mw->mouseX < b->absX + b->w;
}

// The whole open column, arrow rows included.
bool PointerInColumn(const MWinButton* b) {
  // Relies on the positions from ListCalcOpenListVariables. That method takes the arrow rows out
  // of top and height, so they are added back here.
  const MWinListData& l = b->list;
  const f32 top = l.moreAbove ? l.upY : l.top;
  const f32 bottom = l.moreBelow ? l.downY + l.downH : l.top + l.height;
  return PointerInColumnX(b) && b->mw->mouseY >= top && b->mw->mouseY <= bottom;
}

// The highlight moved by delta, allowed to rest on an arrow row.
void MoveHighlight(MWinButton* b, i32 delta) {
  const MWinListData& l = b->list;
  i32 h = l.highlight + delta;
  // first - 1 and end are the entries whose places the arrow rows took. With entries 3 to 9 shown
  // (first 3, end 10), page down from 8 asks for 18 and stops at 10, the lower arrow, where Tick
  // starts scrolling. Without arrows, ListSetHighlight trims the result to a real entry.
  if (h < l.first - 1) h = l.first - 1;
  if (h > l.end) h = l.end;
  b->ListSetHighlight(h);
}

i32 KeyDelta(i32 key) {
  switch (key) {
    case MWIN_KEY_PAGE_UP: return -kPage;
    case MWIN_KEY_PAGE_DOWN: return kPage;
    case MWIN_KEY_UP: return -1;
    case MWIN_KEY_DOWN: return 1;
    default: return 0;
  }
}

// Kind operations ---------------------------------------------------------------------------

bool Press(MWinButton* b, i32 down, i32) {
  // Releases are swallowed, so the click that opens the list does not also close it.
  if (!down) return true;
  if (!b->list.open) {
    b->ListOpen();
    return true;
  }
  b->ListCalcOpenListVariables();
  // A press in the column chooses the highlighted entry, which MouseMove has kept under the
  // pointer; a press elsewhere closes without choosing.
  b->ListClose(PointerInColumn(b), true);
  return true;
}

void MouseMove(MWinButton* b) {
  if (!b->list.open) return;
  // Only leaving sideways closes the list. Above or below the column the row is still computed,
  // and ListSetHighlight limits it to the entries.
  if (!PointerInColumnX(b)) {
    b->ListClose(false, true);
    return;
  }
  const MWinListData& l = b->list;
  // Counts rows from the middle of the button, which shows entry base + scrollOffset. With absY
  // 100, h 20 and entry 5 there, a pointer at 150 gives 40 / 20 + 5 = 7; rounding makes row 7
  // reach from 140 up to 160.
  const f32 row = (b->mw->mouseY - (b->absY + b->h / 2)) / b->h + f32(l.base + l.scrollOffset);
  const i32 before = l.highlight;
  b->ListSetHighlight(i32(std::floor(row + 0.5f)));
  if (b->list.highlight != before) MWinPlaySound(MWIN_SOUND_CLICK);
}

bool KeyDown(MWinButton* b, i32 key) {
  const i32 delta = KeyDelta(key);
  if (b->list.open) {
    if (key == MWIN_KEY_ENTER) {
      b->ListClose(true, true);
    } else if (key == MWIN_KEY_ESCAPE) {
      b->ListClose(false, true);
    } else if (delta) {
      MoveHighlight(b, delta);
    } else {
      return false;
    }
    return true;
  }
  if (key == MWIN_KEY_ENTER) {
    b->ListOpen();
    return true;
  }
  if (!delta) return false;
  // The arrows change the selection of a closed list directly.
  b->ListOpen();
  // MoveHighlight needs first and end, which are only worked out for an open list, hence the brief
  // opening. The layout may close the list again when no row fits, and then the selection stays.
  MoveHighlight(b, delta);
  if (b->list.open) b->ListClose(true, true);
  return true;
}

bool IsOpen(MWinButton* b) { return b->list.open != 0; }

void Reset(MWinButton* b) {
  if (b->list.open) b->ListClose(false, true);
}

bool Tick(MWinButton* b) {
  MWinListData& l = b->list;
  if (!l.open) return false;
  if (g_EngProgram) g_EngProgram->RequestRedraw();
  i32 direction = 0;
  // Scrolling runs only while the highlight rests on an arrow row; leaving it puts the delay back
  // to its starting value.
  if (l.moreAbove && l.highlight == l.first - 1) direction = -1;
  if (l.moreBelow && l.highlight == l.end) direction = 1;
  if (!direction) {
    l.scrollDelayMs = kFirstDelayMs;
    return false;
  }
  const f64 now = g_EngMiscCurrentTime;
  // The second test lets a step through if the clock has gone back behind the last step, instead
  // of waiting for it to catch up.
  if (now < g_lastScroll + l.scrollDelayMs / 1000.0 && now >= g_lastScroll) return false;
  g_lastScroll = now;
  l.scrollDelayMs -= kDelayStepMs;
  if (l.scrollDelayMs < kFastestDelayMs) l.scrollDelayMs = kFastestDelayMs;
  // Offset and highlight move together, so the highlight stays on the arrow row until the end of
  // the entries is reached. The offset goes first because ListSetHighlight lays the column out
  // again with it.
  l.scrollOffset += direction;
  b->ListSetHighlight(l.highlight + direction);
  MWinPlaySound(MWIN_SOUND_CLICK);
  b->ListCalcOpenListVariables();
  return true;
}

void DrawClosed(MWinButton* b, i32 state) {
  if (b->list.open) return;
  MWin* mw = b->mw;
  mw->GetTextures()->DrawTexBut(b->texButIndex, state, b->absX, b->absY, b->w, b->h,
                                b->tintOn ? b->tint : nullptr);
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 aw = m->Get(MWIN_METRIC_LIST_ARROW_W), ah = m->Get(MWIN_METRIC_LIST_ARROW_H);
  const f32 gap = m->Get(MWIN_METRIC_LIST_ARROW_GAP);
  const bool text = b->HasText();
  // Beside a text the arrows sit at the right edge; without one they are centred. The two marks
  // share the height ah, half each.
  const f32 ax = text ? b->absX + b->w - aw - gap : b->absX + (b->w - aw) / 2;
  const f32 ay = b->absY + (b->h - ah) / 2;
  b->DrawStandard(MWIN_STD_UP_ARROW, state, ax, ay, aw, ah / 2);
  b->DrawStandard(MWIN_STD_DOWN_ARROW, state, ax, ay + ah / 2, aw, ah / 2);
  b->DrawButtonText(state, b->w - aw - gap);
}

void DrawOpen(MWinButton* b) {
  const MWinListData& l = b->list;
  i32 state = b->GetState();
  if (state == MWIN_STATE_OVER) state = MWIN_STATE_NORMAL;
  const f32 x = b->absX, w = b->w, h = b->h;
  // Later parts cover earlier ones: body and caps, arrow rows, the highlight, then arrow marks and
  // texts, which must stay readable on top of it.
  b->DrawStandard(MWIN_STD_LIST_BODY, state, x, l.top, w, l.height);
  if (!l.moreAbove) b->DrawStandard(MWIN_STD_LIST_TOP, state, x, l.topCapY, w, l.topCapH);
  if (!l.moreBelow) b->DrawStandard(MWIN_STD_LIST_BOTTOM, state, x, l.bottomCapY, w, l.bottomCapH);
  if (l.moreAbove) b->DrawStandard(MWIN_STD_LIST_BODY, state, x, l.upY, w, l.upH);
  if (l.moreBelow) b->DrawStandard(MWIN_STD_LIST_BODY, state, x, l.downY, w, l.downH);
  if (l.highlight >= l.first - 1 && l.highlight <= l.end)
    b->DrawStandard(MWIN_STD_LIST_SELECTED, state == 0 ? 1 : state, x, l.highlightY, w, h);
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 aw = m->Get(MWIN_METRIC_LIST_ARROW_W), ah = m->Get(MWIN_METRIC_LIST_ARROW_H);
  if (l.moreAbove)
    b->DrawStandard(MWIN_STD_UP_ARROW, state, x + (w - aw) / 2, l.upY + (h - ah) / 2, aw, ah);
  if (l.moreBelow)
    b->DrawStandard(MWIN_STD_DOWN_ARROW, state, x + (w - aw) / 2, l.downY + (h - ah) / 2, aw, ah);
  // Without a usable font the column still appears, only without its entries.
  if (!b->PrepareFont(state)) return;
  for (i32 i = l.first; i < l.end; ++i)
    b->mw->DrawText(b->fontNum, b->textAlign, b->textMargin, x, l.top + (i - l.first) * h, w, h,
                    nullptr, Entry(b, i), 1, b->fitTextToWidth);
}

}  // namespace

MWinKindOps MWinDropListKind() {
  MWinKindOps ops = MWinKindPlain("drop-down list", 4, 0, 1);
  ops.drawsOwnBackground = 1;
  ops.drawsOwnText = 1;
  ops.press = Press;
  ops.mouseMove = MouseMove;
  ops.keyDown = KeyDown;
  // Capturing and grabbing both last exactly as long as the column is open. DrawClosed serves as
  // drawText but also paints the background, which is why both drawsOwn flags are set.
  ops.capturing = IsOpen;
  ops.grabbingAll = IsOpen;
  ops.reset = Reset;
  ops.tick = Tick;
  ops.drawText = DrawClosed;
  ops.drawOpen = DrawOpen;
  return ops;
}

// Public operations -------------------------------------------------------------------------

void MWinButton::ListSetStringsCallback(i32 count, MWinStringsCallback callback_) {
  const char* where = "MWinButton::ListSetStringsCallback";
  if (!IsList(this, where)) return;
  // Refused calls leave the earlier entries in place. An accepted one selects entry 0 without
  // notifying and without writing the bound integer, unlike ListSetPos.
  if (count < 1) {
    DebugError(where, "invalid num entries %d (ID: %s)", count, id);
    return;
  }
  if (!callback_) {
    DebugError(where, "Null callback entry (ID: %s)", id);
    return;
  }
  list.count = count;
  list.entries = callback_;
  list.selected = 0;
  SetText(Entry(this, 0));
  SetLanguageToken(nullptr);
  interactive = 1;
}

i32 MWinButton::ListGetPos() {
  return IsList(this, "MWinButton::ListGetPos") ? list.selected : 0;
}

void MWinButton::ListSetPos(i32 position, bool notify) {
  const char* where = "MWinButton::ListSetPos";
  if (!IsList(this, where)) return;
  if (position < 0 || position >= list.count) {
    DebugError(where, "invalid pos : %d (id: %s, entries = %d)", position, id, list.count);
    return;
  }
  // Selection, text and bound integer are all up to date before the callback runs. An invalid
  // position has changed nothing.
  list.selected = position;
  SetText(Entry(this, position));
  WriteBoundInt(position);
  if (notify) Notify(this, list.open ? 1 : 0);
}

bool MWinButton::ListIsOpen() const {
  return interactive && kind == MWIN_BUTTON_LIST && list.open;
}

void MWinButton::ListOpen() {
  // base keeps the entry that lies over the button while the highlight wanders; only scrollOffset
  // shifts the column. open must be set before the layout call, which does nothing for a closed
  // list.
  list.highlight = list.base = list.selected;
  list.scrollOffset = 0;
  list.scrollDelayMs = kFirstDelayMs;
  list.open = 1;
  ListCalcOpenListVariables();
}

void MWinButton::ListClose(bool choose, bool notify) {
  // Cleared first, so callbacks see a closed list. ListSetPos is told not to notify because it
  // would then send event 0 instead of 1. On a cancel, event 2 goes out only if the highlight
  // differs from the selection.
  list.open = 0;
  if (choose) {
    ListSetPos(list.highlight, false);
    if (notify) Notify(this, 1);
  } else if (notify && list.highlight != list.selected) {
    Notify(this, 2);
  }
}

void MWinButton::ListSetHighlight(i32 index) {
  // The upper limit comes first, so that an empty list ends at 0 and not at -1.
  if (index > list.count - 1) index = list.count - 1;
  if (index < 0) index = 0;
  if (index == list.highlight) return;
  list.highlight = index;
  ListCalcOpenListVariables();
  Notify(this, 0);
}

void MWinButton::ListCalcOpenListVariables() {
  MWinListData& l = list;
  if (!l.open) return;
  const i32 n = l.count;
  if (n == 0) {
    ListClose(false, false);
    return;
  }
  if (h <= 0) return;
  // b is the entry in the button's row; above and below count the rows that fit on each side,
  // below including that row. With absY 200, h 20, 50 entries and b 15, above is 10 and below 14,
  // so entries 5 to 28 fill 0 to 480. The arrows then take the outer rows, leaving 6 to 27.
  const i32 b = l.base + l.scrollOffset;
  i32 above = i32(absY / h);
  i32 below = i32((kScreenH - absY - h) / h) + 1;
  if (b - above < 0) above = b;
  if (b + below > n) below = n - b;
  l.first = b - above;
  l.end = b + below;
  l.moreAbove = l.first >= 1;
  l.moreBelow = l.end < n;
  if (l.first < 0) DebugError("MWinButton::ListCalcOpenListVariables", "Internal Error 1");
  if (l.end > n) DebugError("MWinButton::ListCalcOpenListVariables", "Internal Error 2");
  l.top = absY - above * h;
  l.height = (l.end - l.first) * h;
  // Happens when the button itself begins above the screen; the column is cut at its edge.
  if (l.top < 0) {
    l.height += l.top;
    l.top = 0;
  }
  if (!l.moreAbove) {
    // A cap is half a row high and lies half outside the column, but is moved back where it would
    // leave the screen.
    l.topCapH = h / 2;
    l.topCapY = l.top - h / 4 < 0 ? 0 : l.top - h / 4;
  }
  if (!l.moreBelow) {
    l.bottomCapH = h / 2;
    const f32 capY = l.top + l.height - h / 4;
    l.bottomCapY = capY > kScreenH - h / 2 ? kScreenH - h / 2 : capY;
  }
  // Must come before the arrow rows are taken off first and end, so that a highlight resting on an
  // arrow also gets its position.
  if (l.highlight >= l.first && l.highlight < l.end) l.highlightY = absY + (l.highlight - b) * h;
  if (l.moreAbove) {
    l.upY = l.top;
    l.upH = h;
    l.top += h;
    l.height -= h;
    ++l.first;
  }
  if (l.moreBelow) {
    // Taking the upper row moved top down and shortened height equally, so their sum is still the
    // column's lower edge.
    l.downY = l.top + l.height - h;
    l.downH = h;
    l.height -= h;
    --l.end;
  }
  // The arrows may use up all rows: with h 240, absY 240, 5 entries and the third selected, two
  // rows fit and both become arrows. The list then closes without notifying.
  if (l.end <= l.first) ListClose(false, false);
}
