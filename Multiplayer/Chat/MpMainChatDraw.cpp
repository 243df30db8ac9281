// The chat's drawing: each line with its shadow, the player's own lines and the others' in
// colours of their own, the input line at the bottom with a pulsing cursor while it is open.
#include "Engine/Core/EngMaths.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Multiplayer/Chat/MpMainChat.h"

namespace {

constexpr f32 kOwn[3] = {0.4f, 0.7f, 1.0f};
constexpr f32 kOthers[3] = {0.6f, 0.8f, 0.4f};
constexpr f32 kAlpha = 0.9f;

void DrawLine(EngFont* font, const MpChatLine& line, f32 y) {
  const f32 a = kAlpha * line.alpha;
  const f32* colour = line.own ? kOwn : kOthers;
  font->SetColour(0.0f, 0.0f, 0.0f, a);
  font->DrawString(MP_CHAT_X + 1.0f, y + 1.0f, line.text, 0, 0.0f);
  font->SetColour(colour[0], colour[1], colour[2], a);
  font->DrawString(MP_CHAT_X, y, line.text, 0, 0.0f);
}

}  // namespace

void MpMainRenderChat(bool ownFrame) {
  MpMainChatState& s = MpMainChatGetState();
  EngFont* font = MpMainChatFont();
  const bool inputShown = s.inputOpen || s.inputLength > 2;
  if (!font || !g_EngDeviceCurrent || (s.count == 0 && !inputShown)) return;
  if (ownFrame && !EngDeviceBeginRendering()) return;
  EngDevicePrepareFor2D(1);
  u8 prepared = 0;
  EngFontPrepareForDrawingIfNeeded(1, &prepared);
  f32 sx = 1.0f, sy = 1.0f;
  font->GetScale(&sx, &sy);
  font->SetScale(1.0f, 1.3f);
  for (i32 i = 0; i < s.count; ++i) DrawLine(font, s.lines[i], s.lines[i].y);
  if (inputShown) DrawLine(font, s.lines[s.count], MP_CHAT_INPUT_Y);
  if (s.inputOpen) {
    const f32 pulse = EngMiscPulse(&s.cursorPhase, 4.0f * g_EngFrameTime);
    font->SetColour(kOwn[0], kOwn[1], kOwn[2], 0.2f + 0.5f * pulse);
    font->DrawString(s.inputWidth, MP_CHAT_INPUT_Y, "_", 0, 0.0f);
  }
  font->SetScale(sx, sy);
  if (prepared) EngFontRestoreAfterDrawing();
  EngDeviceRestoreAfter2D();
  if (ownFrame) EngDeviceEndRendering();
}
