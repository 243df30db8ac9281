/*
 * Draws one frame of the toolkit and the text inside it. Render puts the device into the state the
 * desktop needs, lets the desktop draw itself, then undoes only what it changed. The text routines
 * look a font up by number, turn a box and an alignment into an anchor point and leave the glyphs
 * to the font; a missing font or empty text draws nothing.
 */
#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinFonts.h"

namespace {

constexpr i32 kBackgroundClear = 1;
constexpr i32 kBackgroundClearWithDepth = 2;
constexpr i32 kBackgroundImage = 3;
constexpr u8 kFontMode2D = 1;
constexpr u8 kAlignMiddle = 1;

// Text drawing's own preparation for one call, undone when it goes.
class FontPreparation {
 public:
  explicit FontPreparation(u8 wanted) {
    if (wanted) EngFontPrepareForDrawingIfNeeded(kFontMode2D, &prepared_);
  }
  // Restores only if the constructor's call reported that it did the preparing, so a text call
  // nested in an already prepared stretch leaves that stretch intact.
  ~FontPreparation() {
    if (prepared_) EngFontRestoreAfterDrawing();
  }
  FontPreparation(const FontPreparation&) = delete;
  FontPreparation& operator=(const FontPreparation&) = delete;

 private:
  u8 prepared_ = 0;
};

}  // namespace

void MWin::Render() {
  if (!g_EngDeviceCurrent) return;
  if (!desktop) {
    DebugError("MWin::Render", "No desktop");
    return;
  }
  MWinCallScope scope(this);
  if (settings.backgroundMode == kBackgroundClear) EngDeviceClearScreen();
  if (settings.backgroundMode == kBackgroundClearWithDepth) EngDeviceClearScreenAndZBuffer();
  // Both flags record whether this call made the change. A caller that already opened a scene or
  // set up 2D finds it still in place afterwards.
  const bool openedScene = EngDeviceBeginRenderingIfNeeded();
  const bool prepared2D = EngDevicePrepareFor2DIfNeeded(1);
  if (settings.backgroundMode == kBackgroundImage) background.Draw();
  const bool depthWasOn = EngDeviceTurnOffZBufferIfOn();
  // The toolkit keeps its own blending save: text, dim and pictures drawn inside it use the
  // engine's one slot.
  u8 blendOn = 0;
  u32 blendSource = 0, blendDestination = 0;
  EngDeviceGetBlendingState(&blendOn, &blendSource, &blendDestination);
  EngDeviceEnableBlendingType(0);
  desktop->Render();
  EngDeviceSetBlendingState(blendOn, blendSource, blendDestination);
  if (depthWasOn) EngDeviceSetZBuffer(1);
  if (openedScene) EngDeviceEndRendering();
  if (prepared2D) EngDeviceRestoreAfter2D();
}

void MWin::DrawText(i32 fontNum, i32 align, f32 margin, f32 x, f32 y, f32 w, f32 h,
                    const f32* offset, const char* text, u8 prepare, u8 fit) {
  EngFont* font = fonts->GetFont(fontNum);
  if (!font || !text || !text[0]) return;
  if (offset) {
    x += offset[0];
    y += offset[1];
  }
  // With x 10, w 100 and margin 3 the anchor is 13 for left, 60 for centre and 107 for right; the
  // margin plays no part in the centred anchor.
  const f32 anchor = align == 0 ? x + margin : align == 1 ? x + w / 2 : x + w - margin;
  const f32 middle = y + h / 2;
  FontPreparation preparation(prepare);
  if (!fit) {
    font->DoDrawStringAligned(anchor, middle, u8(align), kAlignMiddle, text, 0, x + w - margin, 0);
    return;
  }
  const f32 room = align == 1 ? w - 2 * margin : w - margin;
  const f32 width = font->GetStringWidth(text);
  if (width <= room || width <= 0) {
    font->DoDrawStringAligned(anchor, middle, u8(align), kAlignMiddle, text, 0, 0, 0);
    return;
  }
  f32 scaleX = 1, scaleY = 1;
  font->GetScale(&scaleX, &scaleY);
  // The width was measured at the current scale, so the new one is a proportion of it: room 97 and
  // width 194 at scale 1 give 0.5. Only the horizontal scale shrinks, and the font's old scale
  // must go back because the font object outlives this call.
  font->SetScale(room * scaleX / width, scaleY);
  font->DoDrawStringAligned(anchor, middle, u8(align), kAlignMiddle, text, 0, 0, 0);
  font->SetScale(scaleX, scaleY);
}

void MWin::DrawTextInRect(i32 fontNum, i32 align, f32 margin, const f32* rect, const f32* offset,
                          const char* text, u8 prepare, u8 fit) {
  if (rect)
    DrawText(fontNum, align, margin, rect[0], rect[1], rect[2], rect[3], offset, text, prepare,
             fit);
}

// Unlike DrawText, any value other than 1 and 2 means left here, and no margin is applied.
f32 MWinAlignAnchor(i32 align, f32 x, f32 w) {
  return align == 1 ? x + w / 2 : align == 2 ? x + w : x;
}

void MWin::DrawMultilineText(i32 fontNum, i32 align, f32 x, f32 y, f32 w, f32 h, const char* text) {
  EngFont* font = fonts->GetFont(fontNum);
  if (!font || !text || !text[0]) return;
  FontPreparation preparation(1);
  // The font aligns each line on x: the box's left edge, middle or right edge.
  font->DrawMultilineText(MWinAlignAnchor(align, x, w), y, w, h, u8(align), 0, text, 1, 0,
                          nullptr, nullptr, nullptr, nullptr);
}
