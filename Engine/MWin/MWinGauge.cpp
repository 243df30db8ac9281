// The gauge kind: up to three elliptic rings of 64 segments filling the button, a full back
// ring, an arc showing value / maximum and a full front ring. And the picture overlay: any
// loaded texture drawn over a button's standard background with a chosen blending type.
#include <cmath>
#include <numbers>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Draw/EngTriangleList.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/Texture/EngTexture.h"

namespace {

// The values index rings and colours and also set the drawing order, so the arc is drawn last,
// over both full rings.
constexpr i32 kBack = 0, kFront = 1, kArc = 2;
constexpr f32 kPi = std::numbers::pi_v<f32>;

bool RingOn(const MWinSettings& s, i32 ring) {
  return ring == kBack ? s.gaugeBackRingOn : ring == kFront ? s.gaugeFrontRingOn : s.gaugeArcOn;
}

// Clearing the pointers makes a second call harmless and tells BuildRing to create the lists anew.
void ReleaseRings(MWinButton* b) {
  for (EngTriangleList*& ring : b->gauge.rings) {
    delete ring;
    ring = nullptr;
  }
}

// The ring's 64 triangles from the centre, starting left of it and running clockwise.
bool BuildRing(MWinButton* b, i32 ring) {
  MWinGaugeData& g = b->gauge;
  // The list is created once and then refilled on every layout. After a failed creation the
  // pointer is null again, so DrawParts skips the ring and the next layout retries.
  if (!g.rings[ring]) {
    g.rings[ring] = new EngTriangleList();
    if (!g.rings[ring]->Create(ETLVT_POS_COL, nullptr, MWIN_GAUGE_SEGMENTS)) {
      delete g.rings[ring];
      g.rings[ring] = nullptr;
      return false;
    }
  }
  const MWinLayoutMetrics* m = b->GetLayoutMetrics();
  const f32 cx = b->absX + b->w / 2, cy = b->absY + b->h / 2;
  f32 rx = b->w / 2, ry = b->h / 2;
  const f32 outer = m->Get(MWIN_METRIC_GAUGE_INSET), inner = m->Get(MWIN_METRIC_GAUGE_ARC_INSET);
  // Insets are fractions of the full width and height. With w 100, an outer inset of 0.05 and an
  // inner one of 0.1, rx goes from 50 to 45 for the back ring and to 35 for the others. The floor
  // of 1 keeps large insets from turning the ring inside out.
  if (outer != 0) {
    rx -= outer * b->w;
    ry -= outer * b->h;
  }
  if (ring != kBack && inner != 0) {
    rx -= inner * b->w;
    ry -= inner * b->h;
  }
  if (rx < 1) rx = 1;
  if (ry < 1) ry = 1;
  f32 extent = 1;
  // A value of 3 with maximum 4 gives 0.75, three quarters of a turn. The arc keeps all 64
  // triangles and makes each narrower; a maximum of 0 or less gives an empty arc and avoids the
  // division.
  if (ring == kArc) extent = g.maximum > 0 ? g.value / g.maximum : 0;
  const f32* colour = g.colours[ring];
  EngTriangleList* list = g.rings[ring];
  for (i32 k = 0; k < MWIN_GAUGE_SEGMENTS; ++k) {
    const f32 a0 = kPi / 2 + f32(k) * extent * 2 * kPi / MWIN_GAUGE_SEGMENTS;
    const f32 a1 = kPi / 2 + f32(k + 1) * extent * 2 * kPi / MWIN_GAUGE_SEGMENTS;
    list->SetPositionsRatioed(u32(k), cx + std::sin(-a0) * rx, cy + std::cos(-a0) * ry, 0,
                              cx + std::sin(-a1) * rx, cy + std::cos(-a1) * ry, 0, cx, cy, 0);
    list->SetColour(u32(k), colour[0], colour[1], colour[2], 1);
  }
  return true;
}

void Layout(MWinButton* b) {
  // Triangle lists are only built with a device present; CreateGraphics runs the same layout again
  // later.
  if (!g_EngDeviceCurrent) return;
  const MWinSettings& s = b->mw->Settings();
  for (i32 ring = 0; ring < MWIN_GAUGE_RINGS; ++ring)
    if (RingOn(s, ring) && !BuildRing(b, ring)) return;
}

void Setup(MWinButton* b) {
  const MWinSettings& s = b->mw->Settings();
  MWinGaugeData& g = b->gauge;
  // A new gauge shows half until GaugeSetValues is called. The colours are copied per button,
  // while the switches for the rings are read from the settings at each layout and draw.
  g.value = 0.5f;
  g.maximum = 1;
  for (i32 i = 0; i < 3; ++i) {
    g.colours[kBack][i] = s.gaugeBackColour[i];
    g.colours[kFront][i] = s.gaugeFrontColour[i];
    g.colours[kArc][i] = s.gaugeArcColour[i];
  }
}

bool CreateGraphics(MWinButton* b) {
  Layout(b);
  return true;
}

void DrawParts(MWinButton* b, i32) {
  if (!g_EngDeviceCurrent) return;
  const MWinSettings& s = b->mw->Settings();
  u8 on = 0;
  u32 source = 0, destination = 0;
  // A negative type means that the gauge draws with whatever blending is current; otherwise the
  // old state is read first and put back after the rings.
  const bool blend = s.gaugeBlendingType >= 0;
  if (blend) {
    EngDeviceGetBlendingState(&on, &source, &destination);
    EngDeviceEnableBlendingType(u32(s.gaugeBlendingType));
  }
  for (i32 ring = kBack; ring <= kArc; ++ring)
    if (RingOn(s, ring) && b->gauge.rings[ring]) b->gauge.rings[ring]->Draw();
  if (blend) EngDeviceSetBlendingState(on, source, destination);
}

}  // namespace

MWinKindOps MWinGaugeKind() {
  MWinKindOps ops = MWinKindPlain("gauge", 3, 0, 1);
  ops.setup = Setup;
  ops.release = ReleaseRings;
  ops.createGraphics = CreateGraphics;
  ops.destroyGraphics = ReleaseRings;
  ops.updateLayout = Layout;
  ops.drawParts = DrawParts;
  return ops;
}

void MWinButton::GaugeSetValues(f32 value, f32 maximum) {
  gauge.value = value;
  gauge.maximum = maximum;
  // The ratio is built into the arc's triangles, so new values need a new layout to show.
  UpdateLayout();
}

// The picture overlay -----------------------------------------------------------------------

void MWinButton::PictureAttachTextureToButton(EngTexture* texture, u8 blendingType) {
  if (!texture || !texture->IsCreated()) {
    DebugError("MWinButton::PictureAttachTextureToButton", "No texture");
    // A missing or uncreated texture also removes the picture attached before.
    picture = {};
    return;
  }
  picture.texture = texture;
  // The type is stored two higher, so that type 0 becomes 2 and mode 0 can mean no picture. The
  // texture is only pointed to, and must stay alive while attached because DrawPicture queries it.
  picture.mode = u8(blendingType + 2);
}

void MWinButton::DrawPicture() {
  if (!picture.mode || !picture.texture || !picture.texture->IsCreated() || !g_EngDeviceCurrent)
    return;
  EngDeviceSaveOrRestoreBlendingState(1);
  EngDeviceEnableBlendingType(u32(picture.mode - 2));
  // Placed anew at each draw, so the picture follows a button that was moved or resized.
  picture.texture->PositionRatioed(absX, absY, w, h);
  picture.texture->Draw();
  EngDeviceSaveOrRestoreBlendingState(0);
}
