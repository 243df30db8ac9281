// Screen dimming: one pre-transformed black quad over the whole screen, made at the first
// render after start-up or after each release.
#include "Engine/Device/EngDim.h"

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngVertexBufferDX9.h"

namespace {

EngVertexBufferDX9 s_quad;
bool s_created = false;

bool EngDimCreateVertexBuffer_DX9() {
  if (!s_quad.Create(EVBT_POS_COL_2D, nullptr)) {
    DebugError("EngDimCreateVertexBuffer_DX9", "Could not create VB");
    return false;
  }
  s_quad.SetPositionsRatioed(0.0f, 0.0f, 640.0f, 480.0f);
  return true;
}

void EngDimRender_DX9(f32 alpha) {
  if (!g_EngDeviceCurrent) return;
  if (!s_created) s_created = EngDimCreateVertexBuffer_DX9();
  if (alpha > 1.0f) alpha = 1.0f;
  if (alpha < 0.0f) alpha = 0.0f;
  s_quad.SetColour(0.0f, 0.0f, 0.0f, alpha);
  EngDeviceSaveOrRestoreBlendingState(1);
  EngDeviceEnableBlendingType(0);
  s_quad.Draw();
  EngDeviceSaveOrRestoreBlendingState(0);
}

}  // namespace

void EngDimRender(f32 alpha) {
  if (EngDeviceGraphicsType() == 1) EngDimRender_DX9(alpha);
}

void EngDimDestroyGraphics() {
  // The quad is given back whatever the graphics type now is, so that it is never leaked.
  s_quad.Release();
  s_created = false;
}
