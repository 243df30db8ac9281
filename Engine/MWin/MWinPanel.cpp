// The scrolling panel kind: a list shown in place, a fixed number of rows per page, a
// vertical scroll bar when the entries do not fit, a single selection or several flagged
// entries. The thumb's place and the scroll position are one formula both ways, so the
// thumb stays where it is when a drag starts.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"

namespace {

const char* Entry(const MWinButton* b, i32 i) {
  const char* t = b->panel.entries && i >= 0 && i < b->panel.count ? b->panel.entries(i) : nullptr;
  return t ? t : "";
}

f32 MaxScroll(const MWinButton* b) {
  const i32 m = b->panel.count - b->panel.perPage;
  return m > 0 ? f32(m) : 0;
}

void ClampScroll(MWinButton* b) {
  if (b->panel.scroll > MaxScroll(b)) b->panel.scroll = MaxScroll(b);
  if (b->panel.scroll < 0) b->panel.scroll = 0;
}

bool IsSelected(const MWinButton* b, i32 i) {
  return b->panel.multi ? b->panel.flags && b->panel.flags[i] : i == b->panel.selected;
}

// The flags are made again, cleared; without memory the panel goes back to its start values.
void AllocateFlags(MWinButton* b) {
  free(b->panel.flags);
  b->panel.flags = nullptr;
  if (!b->panel.multi) return;
  b->panel.flags = static_cast<u8*>(calloc(size_t(b->panel.count) + 1, 1));
  if (b->panel.flags) return;
  DebugError("MWinButton::PanelAllocateMultiPos", "No memory");
  b->panel.multi = 0;
  b->panel.count = 0;
  b->panel.selected = 0;
  b->panel.scroll = 0;
}

f32 WindowY(const MWinButton* b) { return b->window->rect[1]; }

// Kind operations ---------------------------------------------------------------------------

void Setup(MWinButton* b) { b->panel.perPage = 10; }

void Release(MWinButton* b) {
  free(b->panel.flags);
  b->panel.flags = nullptr;
}

void Layout(MWinButton* b) {
  MWinPanelData& p = b->panel;
  if (p.perPage < 1) return;
  p.rowHeight = b->h / f32(p.perPage);
  p.barShown = p.perPage < p.count && p.count >= 2;
  ClampScroll(b);
  if (!p.barShown) {
    p.entryWidth = b->w;
    return;
  }
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 barW = m->Get(MWIN_METRIC_BAR_WIDTH), inset = m->Get(MWIN_METRIC_TRACK_INSET);
  p.entryWidth = b->w - barW;
  p.barX = b->x + b->w - barW;
  p.barY = b->y;
  p.barW = barW;
  p.barH = b->h;
  p.thumbW = m->Get(MWIN_METRIC_THUMB_WIDTH);
  p.thumbX = p.barX + barW / 2 - p.thumbW / 2;
  p.trackTop = b->y + inset;
  p.trackBottom = b->y + b->h - inset;
  p.trackLength = b->h - 2 * inset;
  p.thumbLength = p.trackLength * f32(p.perPage) / f32(p.count);
  if (p.thumbLength < m->Get(MWIN_METRIC_MIN_THUMB)) p.thumbLength = m->Get(MWIN_METRIC_MIN_THUMB);
  p.thumbTop = b->PanelThumbTopFromScroll();
  p.thumbBottom = p.thumbTop + p.thumbLength;
}

bool Press(MWinButton* b, i32 down, i32) {
  MWinPanelData& p = b->panel;
  const f32 px = b->mw->mouseX, py = b->mw->mouseY;
  if (!b->ContainsPointer() || p.perPage < 1 || p.rowHeight <= 0) {
    b->capturing = 0;
    return true;
  }
  const f32 wx = b->window->rect[0], wy = WindowY(b);
  if (p.barShown && px >= wx + p.barX) {
    if (!down) {
      b->capturing = 0;
      return true;
    }
    if (py >= wy + p.thumbTop && py < wy + p.thumbBottom) {
      b->capturing = 1;
      b->grabOffset = py - (wy + p.thumbTop) - p.thumbLength / 2;
    } else {
      p.scroll += py < wy + p.thumbTop ? -f32(p.perPage) : f32(p.perPage);
      ClampScroll(b);
      Layout(b);
    }
    MWinPlaySound(MWIN_SOUND_CLICK);
    return true;
  }
  if (down || b->capturing) {
    b->capturing = 0;
    return true;
  }
  const i32 entry = i32((py - b->absY) / p.rowHeight + p.scroll);
  if (entry >= 0 && entry < p.count) {
    MWinPlaySound(MWIN_SOUND_CLICK);
    b->PanelSetPos(entry, 1, 1);
  }
  return true;
}

void MouseMove(MWinButton* b) {
  if (!b->capturing) return;
  MWinPanelData& p = b->panel;
  if (!p.barShown) {
    b->capturing = 0;
    return;
  }
  const f32 top = b->mw->mouseY - b->grabOffset - p.thumbLength / 2 - WindowY(b);
  p.scroll = b->PanelScrollFromThumbTop(top);
  Layout(b);
}

bool DoubleClick(MWinButton* b) {
  Layout(b);
  b->PanelSetPos(b->panel.selected, 2, 2);
  MWinPlaySound(MWIN_SOUND_CLICK);
  return true;
}

bool Wheel(MWinButton* b, i32 amount) {
  b->panel.scroll -= f32(amount);
  ClampScroll(b);
  Layout(b);
  return true;
}

// The entry the typed key jumps to, or -1.
i32 TypeAhead(const MWinButton* b, i32 key) {
  const MWinPanelData& p = b->panel;
  if (p.selected + 1 < p.count && u8(Entry(b, p.selected)[0]) == key &&
      u8(Entry(b, p.selected + 1)[0]) == key)
    return p.selected + 1;
  for (i32 i = 0; i < p.count; ++i)
    if (u8(Entry(b, i)[0]) == key) return i;
  return -1;
}

bool KeyDown(MWinButton* b, i32 key) {
  MWinPanelData& p = b->panel;
  switch (key) {
    case MWIN_KEY_ENTER: b->PanelSetPos(p.selected, 2, 0); break;
    case MWIN_KEY_PAGE_UP: b->PanelSetPos(p.selected - p.perPage, 1, 0); break;
    case MWIN_KEY_PAGE_DOWN: b->PanelSetPos(p.selected + p.perPage, 1, 0); break;
    case MWIN_KEY_UP: b->PanelSetPos(p.selected - 1, 1, 0); break;
    case MWIN_KEY_DOWN: b->PanelSetPos(p.selected + 1, 1, 0); break;
    default: {
      if (p.multi) return false;
      const i32 entry = TypeAhead(b, key);
      if (entry < 0) return false;
      const bool next = entry == p.selected + 1;
      MWin* mw = b->mw;
      const u32 generation = mw->DesktopGeneration();
      b->PanelSetPos(entry, 1, 0);
      if (!next && !mw->RoutingMustStop(generation)) b->PanelScrollToPos();
      MWinPlaySound(MWIN_SOUND_CLICK);
      return true;
    }
  }
  MWinPlaySound(MWIN_SOUND_CLICK);
  return true;
}

bool Capturing(MWinButton* b) { return b->capturing != 0; }

void Reset(MWinButton* b) { b->capturing = 0; }

i32 RowState(const MWinButton* b, i32 entry) {
  const bool selected = IsSelected(b, entry);
  if (!b->enabled && !selected) return MWIN_STATE_DISABLED;
  if (b->mw->Settings().panelRowHoverLook && b->mouseOver)
    return selected ? MWIN_STATE_PRESSED : MWIN_STATE_OVER;
  return selected ? MWIN_STATE_OVER : MWIN_STATE_NORMAL;
}

void Draw(MWinButton* b, i32 state) {
  MWin* mw = b->mw;
  const MWinSettings& s = mw->Settings();
  MWinTextures* textures = mw->GetTextures();
  const f32* tint = b->tintOn ? b->tint : nullptr;
  const MWinPanelData& p = b->panel;
  if (s.panelBackground) {
    i32 look = s.panelRowHoverLook ? state : s.panelBackgroundHovered ? 1 : 0;
    if (!b->enabled) look = MWIN_STATE_DISABLED;
    textures->DrawTexBut(b->texButIndex, look, b->absX, b->absY, b->w, b->h, tint);
  }
  if (p.perPage < 1) {
    DebugError("MWinButton::PanelDraw", "%s: NUM PER PAGE <= 0", b->id);
    return;
  }
  b->EnableScissorRect();
  i32 first = 0, end = 0;
  b->PanelGetVisibleRange(&first, &end);
  const f32 fraction = p.scroll - std::floor(p.scroll);
  const bool rows = !(s.panelBackground && !b->enabled);
  for (i32 i = first; rows && i < end; ++i) {
    const f32 rowY = b->absY + (f32(i - first) - fraction) * p.rowHeight;
    textures->DrawTexBut(b->texButIndex, RowState(b, i), b->absX, rowY, p.entryWidth, p.rowHeight,
                         tint);
  }
  if (b->PrepareFont(state)) {
    const f32 margin = b->textMargin;
    for (i32 i = first; i < end; ++i) {
      const f32 rowY = b->absY + (f32(i - first) - fraction) * p.rowHeight;
      mw->DrawText(b->fontNum, b->textAlign, margin, b->absX + margin, rowY,
                   p.entryWidth - 2 * margin, p.rowHeight, nullptr, Entry(b, i), 1,
                   b->fitTextToWidth);
    }
  }
  b->DisableScissorRect();
  if (!p.barShown) return;
  const f32 wx = b->window->rect[0], wy = WindowY(b);
  b->DrawStandard(MWIN_STD_BAR_BACK, state, wx + p.barX, wy + p.barY, p.barW, p.barH);
  b->DrawStandard(MWIN_STD_BAR_THUMB, MWIN_STATE_NORMAL, wx + p.thumbX, wy + p.thumbTop, p.thumbW,
                  p.thumbLength);
}

}  // namespace

MWinKindOps MWinPanelKind() {
  MWinKindOps ops = MWinKindPlain("panel", 4, 0, 1);
  ops.drawsOwnBackground = 1;
  ops.drawsOwnText = 1;
  ops.setup = Setup;
  ops.release = Release;
  ops.press = Press;
  ops.doubleClick = DoubleClick;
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

void MWinButton::PanelSetStringsCallback(i32 count, i32 perPage, MWinStringsCallback callback_) {
  const char* where = "MWinButton::PanelSetStringsCallback";
  if (count < 0) {
    DebugError(where, "invalid num entries %d (ID: %s)", count, id);
    return;
  }
  if (perPage < 1) {
    DebugError(where, "invalid num_per_page %d (ID: %sd)", perPage, id);
    panel.perPage = 1;
    return;
  }
  if (!callback_) {
    DebugError(where, "Null callback entry (ID: %s)", id);
    return;
  }
  panel.count = count;
  panel.perPage = perPage;
  panel.entries = callback_;
  panel.selected = 0;
  AllocateFlags(this);
  SetLanguageToken(nullptr);
  panel.scroll = 0;
  Layout(this);
  interactive = 1;
}

void MWinButton::PanelSetPos(i32 position, u8 event, u8 how) {
  if (kind != MWIN_BUTTON_PANEL) {
    DebugError("MWinButton::PanelSetPos", "Button is not a panel");
    return;
  }
  MWinPanelData& p = panel;
  if (p.count < 1) return;
  if (position > p.count - 1) position = p.count - 1;
  if (position < 0) position = 0;
  p.selected = position;
  if (p.multi && p.flags) p.flags[position] = !p.flags[position];
  if (f32(position) >= p.scroll + f32(p.perPage)) p.scroll = f32(position - p.perPage + 1);
  if (f32(position) < p.scroll) p.scroll = f32(position);
  ClampScroll(this);
  Layout(this);
  WriteBoundInt(position);
  if (event == 0 || !callbackSet) return;
  MWinCallbackInfo info;
  InitCallbackInfo(&info);
  info.panelEvent = event - 1;
  info.panelSelection = position;
  info.panelHow = how;
  CallCallback(&info);
}

void MWinButton::PanelScrollToPos() {
  const i32 selected = panel.selected > 0 ? panel.selected : 0;
  panel.scroll = f32(selected - panel.perPage / 2);
  ClampScroll(this);
  Layout(this);
}

f32 MWinButton::PanelThumbTopFromScroll() const {
  const MWinPanelData& p = panel;
  const f32 span = MaxScroll(this);
  if (span <= 0) return p.trackTop;
  f32 s = p.scroll < 0 ? 0 : p.scroll > span ? span : p.scroll;
  return p.trackTop + (p.trackLength - p.thumbLength) * s / span;
}

f32 MWinButton::PanelScrollFromThumbTop(f32 top) const {
  const MWinPanelData& p = panel;
  const f32 room = p.trackLength - p.thumbLength;
  if (room <= 0) return 0;
  const f32 span = MaxScroll(this);
  f32 s = (top - p.trackTop) * span / room;
  return s < 0 ? 0 : s > span ? span : s;
}

void MWinButton::PanelEnableMultiPos(bool on) {
  panel.multi = on;
  AllocateFlags(this);
}

void MWinButton::PanelClearMultiPos() {
  if (panel.flags) memset(panel.flags, 0, size_t(panel.count) + 1);
}

void MWinButton::PanelSetMultiPos(i32 index, u8 flag) {
  if (panel.multi && panel.flags && index >= 0 && index < panel.count) panel.flags[index] = flag;
}

i32 MWinButton::PanelGetNumMultiPos() const {
  if (!panel.multi || !panel.flags) return 0;
  i32 n = 0;
  for (i32 i = 0; i < panel.count; ++i) n += panel.flags[i] != 0;
  return n;
}

i32 MWinButton::PanelGetMultiPos(i32 n) const {
  if (!panel.multi || !panel.flags) return -1;
  for (i32 i = 0; i < panel.count; ++i)
    if (panel.flags[i] && n-- == 0) return i;
  return -1;
}

bool MWinButton::PanelGetVisibleRange(i32* first, i32* end) const {
  if (panel.perPage < 1) return false;
  i32 f = i32(panel.scroll);
  if (f < 0) f = 0;
  i32 e = f + panel.perPage + 1;
  if (e > panel.count) e = panel.count;
  if (first) *first = f;
  if (end) *end = e;
  return true;
}

i32 MWinButton::PanelGetNumVisible() const {
  i32 first = 0, end = 0;
  return PanelGetVisibleRange(&first, &end) ? end - first : 0;
}

i32 MWinButton::PanelGetVisibleEntry(i32 row) const {
  i32 first = 0, end = 0;
  if (!PanelGetVisibleRange(&first, &end) || row < 0 || first + row >= end) return -1;
  return first + row;
}

bool MWinButton::PanelGetVisibleEntryRect(i32 row, f32* rect) const {
  i32 first = 0;
  if (!rect || PanelGetVisibleEntry(row) < 0) return false;
  PanelGetVisibleRange(&first, nullptr);
  MWinSetArea(rect, absX, absY + (f32(row) - (panel.scroll - f32(first))) * panel.rowHeight,
              panel.entryWidth, panel.rowHeight);
  return true;
}
