// The range-slider kind: a range [low, high] inside [minimum, maximum] chosen with two thumbs
// on a horizontal track. The range is never narrower than its minimum width; dragging the
// part between the thumbs moves the whole range. A drag keeps the place where the pointer
// took hold, so nothing jumps when it starts.
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"

namespace {

constexpr u8 kNoPart = 2;

// Both thumbs travel the same length, the high one shifted right by highOffset, so equal values
// are drawn that far apart. With w 200, arrow 10 and highOffset 20 the length is 160, and two
// values at the middle put the thumbs at start + 80 and start + 100.
struct Geometry {
  f32 arrow, thumb, highOffset, length, start;
};

Geometry Measure(const MWinButton* b) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  Geometry g;
  g.arrow = m->Get(MWIN_METRIC_SLIDER_ARROW);
  g.thumb = m->Get(MWIN_METRIC_SLIDER_THUMB);
  g.highOffset = m->Get(MWIN_METRIC_SLIDER_HIGH_OFFSET);
  g.length = b->w - 2 * g.arrow - g.highOffset;
  g.start = b->absX + g.arrow;
  return g;
}

f32 Fraction(const MWinSliderData& s, f32 v) {
  return s.maximum > s.minimum ? (v - s.minimum) / (s.maximum - s.minimum) : 0;
}

f32 LowX(const MWinButton* b, const Geometry& g) {
  return g.start + Fraction(b->slider, b->slider.low) * g.length;
}

f32 HighX(const MWinButton* b, const Geometry& g) {
  return g.start + g.highOffset + Fraction(b->slider, b->slider.high) * g.length;
}

// The value whose thumb (the low one, or the high one for part 1) is centred on the pointer.
f32 ValueAt(const MWinButton* b, u8 part) {
  const MWinSliderData& s = b->slider;
  const Geometry g = Measure(b);
  if (g.length <= 0) return s.minimum;
  // Half a thumb is added because LowX and HighX give left edges. With start 10, thumb 20, length
  // 160 and limits 0 to 10, a pointer at 60 on the low thumb gives (60 - 20) / 160 = 0.25, so 2.5.
  const f32 origin = g.start + g.thumb / 2 + (part == MWIN_SLIDER_HIGH ? g.highOffset : 0);
  f32 f = (b->mw->mouseX - origin) / g.length;
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  return s.minimum + f * (s.maximum - s.minimum);
}

// The high thumb is tested first and drawn last, so where the thumbs overlap the one on top is
// taken. Only the horizontal position counts.
u8 PartAt(const MWinButton* b) {
  const Geometry g = Measure(b);
  const f32 px = b->mw->mouseX, lowX = LowX(b, g), highX = HighX(b, g);
  if (px >= highX && px < highX + g.thumb) return MWIN_SLIDER_HIGH;
  if (px >= lowX && px < lowX + g.thumb) return MWIN_SLIDER_LOW;
  if (px >= lowX + g.thumb && px < highX) return MWIN_SLIDER_RANGE;
  return kNoPart;
}

void Drag(MWinButton* b) {
  MWinSliderData& s = b->slider;
  const f32 v = ValueAt(b, s.part) + s.grab;
  f32 low = s.low, high = s.high;
  if (s.part == MWIN_SLIDER_RANGE) {
    const f32 width = high - low;
    low = v;
    // Clamping low and rebuilding high from it keeps the width at the ends; SliderSetRange alone
    // would clamp one end and shrink the range.
    if (low < s.minimum) low = s.minimum;
    if (low + width > s.maximum) low = s.maximum - width;
    high = low + width;
  } else if (s.part == MWIN_SLIDER_LOW) {
    low = v;
    // The moving thumb pushes the other ahead of it. With limits 0 to 1 and a minimum width of
    // 0.1, low at 0.95 asks for high 1.05, which SliderSetRange fits to 0.9 and 1.
    if (high - low < s.minWidth) high = low + s.minWidth;
  } else {
    high = v;
    if (high - low < s.minWidth) low = high - s.minWidth;
  }
  b->SliderSetRange(low, high, 1, true);
}

// Sends a closing callback with dragging 0, but only if the drag changed the range.
void EndDrag(MWinButton* b) {
  b->capturing = 0;
  if (!b->slider.moved) return;
  b->slider.moved = 0;
  b->SliderSetRange(b->slider.low, b->slider.high, 0, true);
}

bool Press(MWinButton* b, i32 down, i32) {
  // A release carries no part, so it ends the drag wherever the pointer is.
  const u8 part = down ? PartAt(b) : kNoPart;
  if (part == kNoPart) {
    EndDrag(b);
    return true;
  }
  MWinSliderData& s = b->slider;
  s.part = part;
  // Measured with the same part that Drag will use. Drag adds it back, so the press itself leaves
  // the range in place apart from rounding.
  s.grab = (part == MWIN_SLIDER_HIGH ? s.high : s.low) - ValueAt(b, part);
  b->capturing = 1;
  Drag(b);
  return true;
}

void MouseMove(MWinButton* b) {
  if (b->capturing) Drag(b);
}

bool KeyDown(MWinButton* b, i32 key) {
  MWinSliderData& s = b->slider;
  const f32 step = (s.maximum - s.minimum) / 100;
  switch (key) {
    // Asks for an empty range, which SliderSetRange widens: with a minimum width of 0.1, [0, 0]
    // becomes [0, 0.1].
    case MWIN_KEY_UP: b->SliderSetRange(s.minimum, s.minimum, 0, true); return true;
    case MWIN_KEY_DOWN: {
      const f32 half = (s.high - s.low) / 2, middle = (s.minimum + s.maximum) / 2;
      b->SliderSetRange(middle - half, middle + half, 0, true);
      return true;
    }
    case MWIN_KEY_LEFT:
    case MWIN_KEY_RIGHT: {
      const f32 d = key == MWIN_KEY_LEFT ? -step : step;
      // Shift holds low still and Control holds high still; with neither, both ends get the same
      // step.
      const bool highOnly = MWinKeyHeld(MWIN_KEY_SHIFT), lowOnly = MWinKeyHeld(MWIN_KEY_CONTROL);
      b->SliderSetRange(s.low + (highOnly ? 0 : d), s.high + (lowOnly ? 0 : d), 0, true);
      return true;
    }
    default: return false;
  }
}

bool Capturing(MWinButton* b) { return b->capturing != 0; }

// Stops a drag without undoing it: the range stays where it was dragged.
void Reset(MWinButton* b) {
  if (b->capturing) EndDrag(b);
}

void DrawParts(MWinButton* b, i32 state) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const Geometry g = Measure(b);
  const f32 track = m->Get(MWIN_METRIC_SLIDER_TRACK);
  b->DrawStandard(MWIN_STD_BAR_BACK, state, g.start, b->absY + (b->h - track) / 2,
                  b->w - 2 * g.arrow, track);
  b->DrawStandard(MWIN_STD_LEFT_ARROW, state, b->absX, b->absY, g.arrow, b->h);
  b->DrawStandard(MWIN_STD_RIGHT_ARROW, state, b->absX + b->w - g.arrow, b->absY, g.arrow, b->h);
  b->DrawStandard(MWIN_STD_THUMB, state, LowX(b, g), b->absY, g.thumb, b->h);
  b->DrawStandard(MWIN_STD_THUMB, state, HighX(b, g), b->absY, g.thumb, b->h);
}

void Setup(MWinButton* b) { b->slider = {0, 1, 0.25f, 0.75f, 0.1f, 0, MWIN_SLIDER_RANGE, 0}; }

}  // namespace

MWinKindOps MWinSliderKind() {
  MWinKindOps ops = MWinKindPlain("range slider", 3, 1, 1);
  ops.setup = Setup;
  ops.press = Press;
  ops.mouseMove = MouseMove;
  ops.keyDown = KeyDown;
  ops.capturing = Capturing;
  ops.cancelPress = Reset;
  ops.reset = Reset;
  ops.drawParts = DrawParts;
  return ops;
}

// Public operations -------------------------------------------------------------------------

void MWinButton::SliderSetLimits(f32 minimum, f32 maximum, f32 minWidth) {
  if (maximum < minimum) {
    const f32 t = minimum;
    minimum = maximum;
    maximum = t;
  }
  slider.minimum = minimum;
  slider.maximum = maximum;
  // A minimum width beyond the span could never be met, and SliderSetRange would push an end
  // outside the limits trying.
  slider.minWidth = minWidth < 0 ? 0 : minWidth > maximum - minimum ? maximum - minimum : minWidth;
  SliderSetRange(slider.low, slider.high, 0, false);
}

void MWinButton::SliderSetRange(f32 low, f32 high, u8 dragging, bool notify) {
  MWinSliderData& s = slider;
  if (low > high) {
    const f32 t = low;
    low = high;
    high = t;
  }
  if (low < s.minimum) low = s.minimum;
  if (high > s.maximum) high = s.maximum;
  // Widens evenly about the middle, then shifts back inside. With limits 0 to 1 and width 0.1, [0,
  // 0.02] grows to [-0.04, 0.06] and ends as [0, 0.1]. A range wholly outside the limits arrives
  // here with a negative width and is brought in the same way.
  if (high - low < s.minWidth) {
    const f32 half = (s.minWidth - (high - low)) / 2;
    low -= half;
    high += half;
    if (low < s.minimum) {
      high += s.minimum - low;
      low = s.minimum;
    }
    if (high > s.maximum) {
      low -= high - s.maximum;
      high = s.maximum;
    }
  }
  if (low != s.low || high != s.high) {
    s.low = low;
    s.high = high;
    if (dragging) s.moved = 1;
  }
  // An unchanged range still calls back; EndDrag relies on that for its closing call.
  if (!notify || !callbackSet) return;
  MWinCallbackInfo info;
  InitCallbackInfo(&info);
  info.sliderDragging = dragging;
  CallCallback(&info);
}

// A range at its minimum width counts as one value, with a little tolerance for rounding. At a
// limit it reads as that limit, otherwise as its middle: with limits 0 to 1 and width 0.1, [0,
// 0.1] gives 0 and [0.45, 0.55] gives 0.5.
bool MWinButton::SliderGetValues(f32* a, f32* b) const {
  const MWinSliderData& s = slider;
  f32 first = s.low, second = s.high;
  const bool one = s.high - s.low <= s.minWidth * 1.00001f;
  if (one) {
    first = s.low <= s.minimum ? s.minimum : s.high >= s.maximum ? s.maximum : (s.low + s.high) / 2;
    second = first;
  }
  if (a) *a = first;
  if (b) *b = second;
  return one;
}
