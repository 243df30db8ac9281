// The colour-picker kind: a shade square and a vertical hue bar. The picked colour goes into
// three floats of the caller's (scaled by a multiplier and an offset). The two textures are
// made once by the toolkit and shared by every picker. Values that come from outside (a
// profile) are clamped before they index anything.
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinSound.h"

namespace {

// colour.hue runs over 0..255, so its whole part is also a row of the bar.
constexpr i32 kHueRows = 256;
constexpr i32 kHueWidth = 32;
constexpr i32 kSquareSide = 256;
constexpr f32 kMarkerSide = 6;
// Replaces a multiplier of 0, because ColourSetFloat divides by it.
constexpr f32 kMinMultiplier = 0.00001f;

struct Rgb {
  f32 c[3];
};

// Row i of the hue bar, from red through magenta, blue, cyan, green and yellow to red.
Rgb HueRow(i32 i) {
  if (i < 0) i = 0;
  if (i > kHueRows - 1) i = kHueRows - 1;
  const f32 f = f32(i);
  // Each segment moves one channel while the other two stay at 0 or 1. Row 21 gives red 1 and blue
  // 0.5; rows 42 and 43 are both full magenta, where the next segment takes over.
  if (i <= 42) return {{1, 0, f / 42}};
  if (i <= 84) return {{1 - (f - 43) / 41, 0, 1}};
  if (i <= 127) return {{0, (f - 85) / 42, 1}};
  if (i <= 170) return {{0, 1, 1 - (f - 128) / 42}};
  if (i <= 212) return {{(f - 171) / 42, 1, 0}};
  return {{1, 1 - (f - 213) / 42, 0}};
}

// 0..1, and NaN as 0.
f32 Unit(f32 v) {
  // NaN fails every comparison, so the negated test catches it together with negative values.
  if (!(v >= 0)) return 0;
  return v > 1 ? 1 : v;
}

struct Areas {
  f32 square[4], bar[4];
  f32 borderX, borderY;  // the textures' borders, also the inner areas' insets
};

// Drawing and hit tests both take their areas from here, so they agree. With a width of 300,
// margin 10, gap 8 and bar 20, the square is 252 wide and ends at 262, and the bar starts at 270.
Areas Measure(const MWinButton* b) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 mx = m->Get(MWIN_METRIC_PICKER_MARGIN_X), my = m->Get(MWIN_METRIC_PICKER_MARGIN_Y);
  const f32 gap = m->Get(MWIN_METRIC_PICKER_GAP), hueW = m->Get(MWIN_METRIC_PICKER_HUE_W);
  Areas a;
  MWinSetArea(a.square, b->absX + mx, b->absY + my, b->w - 2 * mx - gap - hueW, b->h - 2 * my);
  MWinSetArea(a.bar, b->absX + b->w - mx - hueW, b->absY + my, hueW, b->h - 2 * my);
  a.borderX = f32(m->GetInt(MWIN_METRIC_PICKER_BORDER_X));
  a.borderY = f32(m->GetInt(MWIN_METRIC_PICKER_BORDER_Y));
  return a;
}

Rgb HueColour(const MWinButton* b) { return HueRow(i32(b->colour.hue)); }

void WriteBound(MWinButton* b) {
  if (b->bound.type != MWIN_VAR_THREE_F32) return;
  f32* out = static_cast<f32*>(b->bound.pointer);
  // A component of 0.5 with multiplier 255 and offset 0 is stored as 127.5; ColourSetFloat does
  // the reverse.
  for (i32 i = 0; i < 3; ++i) out[i] = b->colour.rgb[i] * b->bound.multiplier + b->bound.offset;
}

void Notify(MWinButton* b, u8 dragging) {
  if (!b->callbackSet) return;
  MWinCallbackInfo info;
  b->InitCallbackInfo(&info);
  info.colourDragging = dragging;
  b->CallCallback(&info);
}

// squareY darkens and squareX adds colour. On or left of the diagonal squareX = squareY the result
// is the grey 1 - squareY; from there t grows to 1 at the right edge. For pure red, x 0.75 and y
// 0.5 give t = 0.25 / 0.5 = 0.5, so red is 0.5 and green and blue are 0.25.
void ColourFromPicker(MWinButton* b) {
  MWinColourData& c = b->colour;
  Rgb hue = HueColour(b);
  const f32 top = std::fmax(hue.c[0], std::fmax(hue.c[1], hue.c[2]));
  const f32 sx = c.squareX, sy = c.squareY;
  for (i32 i = 0; i < 3; ++i) {
    // Lifts the hue so that its brightest channel is 1; the rows of HueRow already have one at 1
    // and pass unchanged.
    const f32 h = hue.c[i] + 1 - top;
    if (sx <= sy) {
      c.rgb[i] = 1 - sy;
    } else {
      // The bottom edge would divide by zero.
      const f32 t = sy >= 1 ? 1 : (sx - sy) / (1 - sy);
      c.rgb[i] = (t * h + 1 - t) * (1 - sy);
    }
  }
}

// The reverse of ColourFromPicker: s and l of 0.5 give y 0.5 and x 0.75. Black and greys have no
// hue of their own, so those branches leave c.hue alone and the bar's marker stays where it was.
void PickerFromColour(MWinButton* b) {
  MWinColourData& c = b->colour;
  f32 h = 0, s = 0, l = 0;
  EngMiscRgbToHsl(c.rgb[0], c.rgb[1], c.rgb[2], &h, &s, &l);
  if (l == 0) {
    c.squareX = 0;
    c.squareY = 1;
  } else if (s == 0) {
    c.squareX = 0;
    c.squareY = 1 - l;
  } else {
    // The bar runs against the usual hue order: an h of one third gives 170, the green row of
    // HueRow.
    c.hue = (1 - Unit(h)) * 255;
    c.squareY = Unit(1 - l);
    c.squareX = Unit(s * l + 1 - l);
  }
}

// The picker moved to the pointer over the bar (hue) or the square.
void Follow(MWinButton* b, bool hue, u8 field) {
  MWinColourData& c = b->colour;
  const Areas a = Measure(b);
  const f32 px = b->mw->mouseX, py = b->mw->mouseY;
  bool changed = false;
  if (hue) {
    const f32 room = a.bar[3] - 2 * a.borderY;
    // Measured inside the border: a bar 208 high with a border of 4 has room 200, and a pointer
    // 100 below the inner top gives 127.5. Without room the hue is 0.
    f32 v = room > 0 ? (py - (a.bar[1] + a.borderY)) * 255 / room : 0;
    v = v < 0 ? 0 : v > 255 ? 255 : v;
    changed = v != c.hue;
    c.hue = v;
  } else {
    const f32 roomX = a.square[2] - 2 * a.borderX, roomY = a.square[3] - 2 * a.borderY;
    const f32 sx = Unit(roomX > 0 ? (px - (a.square[0] + a.borderX)) / roomX : 0);
    const f32 sy = Unit(roomY > 0 ? (py - (a.square[1] + a.borderY)) / roomY : 0);
    changed = sx != c.squareX || sy != c.squareY;
    c.squareX = sx;
    c.squareY = sy;
  }
  // A pointer that leaves the values as they were causes no write and no callback.
  if (!changed) return;
  // The colour comes first, then the bound floats, so the callback finds both up to date.
  ColourFromPicker(b);
  WriteBound(b);
  Notify(b, field);
}

bool InInner(const f32* r, f32 insetX, f32 insetY, f32 px, f32 py) {
  return px >= r[0] + insetX && px < r[0] + r[2] - insetX && py >= r[1] + insetY &&
         py < r[1] + r[3] - insetY;
}

// Serves release, cancel and reset alike. A drag flag is 0 when idle, 1 after the press and 2 once
// the pointer has moved. Only a moved drag sends a closing callback with dragging 0, since the
// press itself has already reported with 0.
void EndDrag(MWinButton* b) {
  MWinColourData& c = b->colour;
  const bool moved = c.hueDrag == 2 || c.squareDrag == 2;
  // Cleared before the callback, which therefore finds the button without a drag or capture.
  c.hueDrag = c.squareDrag = 0;
  b->capturing = 0;
  if (moved) Notify(b, 0);
}

// Kind operations ---------------------------------------------------------------------------

void Setup(MWinButton* b) {
  // These values agree with each other: x and y of 0.5 lie on the grey diagonal, where
  // ColourFromPicker gives 0.5 for each channel.
  b->colour.rgb[0] = b->colour.rgb[1] = b->colour.rgb[2] = 0.5f;
  b->colour.hue = 127.5f;
  b->colour.squareX = b->colour.squareY = 0.5f;
}

bool Press(MWinButton* b, i32 down, i32) {
  const Areas a = Measure(b);
  const f32 px = b->mw->mouseX, py = b->mw->mouseY;
  // Both flags are false on a release, which therefore ends the drag below, as does a press on the
  // margin, gap or border.
  const bool onBar = down && InInner(a.bar, 0, a.borderY, px, py);
  const bool onSquare = down && InInner(a.square, a.borderX, a.borderY, px, py);
  if (!onBar && !onSquare) {
    EndDrag(b);
    return true;
  }
  (onBar ? b->colour.hueDrag : b->colour.squareDrag) = 1;
  b->capturing = 1;
  Follow(b, onBar, 0);
  MWinPlaySound(MWIN_SOUND_CLICK);
  return true;
}

void MouseMove(MWinButton* b) {
  MWinColourData& c = b->colour;
  // Off the button the picker stands still but the drag goes on. On the button but outside the
  // square or bar it still follows, held at the edge by the limits in Follow.
  if (!b->capturing || !b->mouseOver) return;
  if (c.hueDrag) {
    c.hueDrag = 2;
    Follow(b, true, 1);
  } else if (c.squareDrag) {
    c.squareDrag = 2;
    Follow(b, false, 1);
  }
}

bool Capturing(MWinButton* b) { return b->capturing != 0; }

void DrawParts(MWinButton* b, i32) {
  if (!g_EngDeviceCurrent) return;
  MWin* mw = b->mw;
  const Areas a = Measure(b);
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const Rgb hue = HueColour(b);
  EngTexture& square = mw->pickerSquare;
  EngTexture& bar = mw->pickerHue;
  if (square.IsCreated()) {
    // The square's texture is shared, so the corners have to be set before each draw, or it would
    // show the hue of the picker drawn before. The hue goes to one corner, white and black to the
    // others.
    square.SetCornerColour(0, 1, 1, 1, 1);
    square.SetCornerColour(1, hue.c[0], hue.c[1], hue.c[2], 1);
    square.SetCornerColour(2, 0, 0, 0, 1);
    square.SetCornerColour(3, 0, 0, 0, 1);
    square.PositionRatioedRect(a.square);
    square.Draw();
  }
  if (bar.IsCreated()) {
    bar.PositionRatioedRect(a.bar);
    bar.Draw();
  }
  const f32 hueW = m->Get(MWIN_METRIC_PICKER_HUE_W), markerH = m->Get(MWIN_METRIC_PICKER_MARKER_H);
  // Undoes the mapping in Follow, so the marker sits where the pointer picked: hue 127.5 on the
  // bar of 208 lies 100 below the inner top.
  const f32 markerY = a.bar[1] + a.borderY + (a.bar[3] - 2 * a.borderY) * b->colour.hue / 255;
  // Three quarters of the bar's width with an eighth free on each side: 24 wide and 4 in for a bar
  // of 32.
  b->DrawStandard(MWIN_STD_THUMB, MWIN_STATE_NORMAL, a.bar[0] + hueW / 8, markerY - markerH / 2,
                  0.75f * hueW, markerH);
  const f32 cx = a.square[0] + a.borderX + (a.square[2] - 2 * a.borderX) * b->colour.squareX;
  const f32 cy = a.square[1] + a.borderY + (a.square[3] - 2 * a.borderY) * b->colour.squareY;
  b->DrawStandard(MWIN_STD_THUMB, MWIN_STATE_NORMAL, cx - kMarkerSide / 2, cy - kMarkerSide / 2,
                  kMarkerSide, kMarkerSide);
}

void DrawText(MWinButton* b, i32 state) {
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  // Leaves out the gap and the bar, so the text is laid out on the side of the square.
  b->DrawButtonText(state,
                    b->w - m->Get(MWIN_METRIC_PICKER_GAP) - m->Get(MWIN_METRIC_PICKER_HUE_W));
}

// Fills columns and rows of the border colour at the texture's edges.
void Borders(EngTexture* t, i32 borderX, i32 borderY, const f32* colour) {
  const i32 w = t->GetWidth(), h = t->GetHeight();
  if (borderX > 0) {
    t->TransformPixels(0, 0, borderX, h, colour[0], colour[1], colour[2], 1);
    t->TransformPixels(w - borderX, 0, borderX, h, colour[0], colour[1], colour[2], 1);
  }
  if (borderY > 0) {
    t->TransformPixels(0, 0, w, borderY, colour[0], colour[1], colour[2], 1);
    t->TransformPixels(0, h - borderY, w, borderY, colour[0], colour[1], colour[2], 1);
  }
}

}  // namespace

MWinKindOps MWinColourPickerKind() {
  MWinKindOps ops = MWinKindPlain("colour picker", 10, 1, 1);
  ops.drawsOwnText = 1;
  ops.setup = Setup;
  ops.press = Press;
  // Shares EndDrag with reset, so a drag that is cut short also gives up its capture.
  ops.cancelPress = EndDrag;
  ops.mouseMove = MouseMove;
  ops.capturing = Capturing;
  ops.reset = EndDrag;
  ops.drawParts = DrawParts;
  ops.drawText = DrawText;
  return ops;
}

// The shared textures -----------------------------------------------------------------------

bool MWin::CreatePickerTextures() {
  // An invalid layout falls back to 0 before it indexes the metrics.
  const i32 layout = screenLayout >= 0 && screenLayout < MWIN_SCREEN_LAYOUTS ? screenLayout : 0;
  const MWinLayoutMetrics& m = settings.metrics[layout];
  const i32 bx = m.GetInt(MWIN_METRIC_PICKER_BORDER_X), by = m.GetInt(MWIN_METRIC_PICKER_BORDER_Y);
  const f32* border = settings.pickerBorderColour;
  i32 w = kHueWidth, h = kHueRows;
  bool ok = pickerHue.CreateEmptyTexture(&w, &h, 1);
  if (ok) {
    // Creation gets the address of h, so the loop is held to the resulting height as well as to
    // the rows that HueRow knows.
    for (i32 row = 0; row < h && row < kHueRows; ++row) {
      const Rgb c = HueRow(row);
      pickerHue.TransformPixels(0, row, -1, 1, c.c[0], c.c[1], c.c[2], 1);
    }
    // The bar gets half the side border but at least 1 if there is one at all: 6 gives 3, 1 gives
    // 1 and 0 gives none.
    const i32 halfX = bx > 0 ? EngMiscRound(f32(bx) / 2) : 0;
    Borders(&pickerHue, bx > 0 ? (halfX > 1 ? halfX : 1) : 0, by, border);
  }
  w = h = kSquareSide;
  const bool squareOk = pickerSquare.CreateEmptyTexture(&w, &h, 1);
  if (squareOk) {
    // Plain white, because the hue and the shading come from the corner colours set in DrawParts.
    pickerSquare.TransformPixels(0, 0, -1, -1, 1, 1, 1, 1);
    Borders(&pickerSquare, bx, by, border);
  }
  return ok && squareOk;
}

void MWin::ReleasePickerTextures() {
  pickerHue.Release();
  pickerSquare.Release();
}

// Public operations -------------------------------------------------------------------------

void MWinButton::ColourRegisterVariableMult(f32* variable, f32 multiplier, f32 offset) {
  if (!variable) {
    DebugError("MWinButton::ColourRegisterVariableMult", "Var not set");
    return;
  }
  // Must be bound before the colour is set, so that the values are read in the variable's scale.
  // With multiplier 255 and offset 0, a stored 51 becomes 0.2, while 300 is limited to 1 and
  // written back as 255.
  bound = {MWIN_VAR_THREE_F32, variable, 0, multiplier == 0 ? kMinMultiplier : multiplier, offset};
  ColourSetFloatP(variable, false);
}

// With bound floats the arguments are in their scale and get limited; without them they must lie
// in 0..1, and one bad or NaN value rejects the whole colour.
void MWinButton::ColourSetFloat(f32 r, f32 g, f32 b, bool notify) {
  f32 in[3] = {r, g, b};
  if (bound.type == MWIN_VAR_THREE_F32) {
    // Bound values come from files: whatever they hold, the picker sees 0..1.
    for (f32& v : in) v = Unit((v - bound.offset) / bound.multiplier);
  } else {
    for (f32 v : in) {
      if (!(v >= 0 && v <= 1)) {
        DebugError("MWinButton::ColourSetFloat", "invalid col R:%f G:%f B:%f (ID: %s)", r, g, b,
                   id);
        return;
      }
    }
  }
  for (i32 i = 0; i < 3; ++i) colour.rgb[i] = in[i];
  // Needs colour.rgb filled in. The colour itself is kept as given, not recomputed from the
  // picker's position.
  PickerFromColour(this);
  WriteBound(this);
  if (notify) Notify(this, 0);
}

// Null selects white. The bound floats themselves may be passed, as their values are copied before
// WriteBound changes them.
void MWinButton::ColourSetFloatP(const f32* rgb, bool notify) {
  static const f32 kWhite[3] = {1, 1, 1};
  const f32* c = rgb ? rgb : kWhite;
  ColourSetFloat(c[0], c[1], c[2], notify);
}
