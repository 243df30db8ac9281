// The texture's quad: its rectangle in virtual or its own units, its colours, the texture
// rectangle it draws with, and the draw.
#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Texture/EngTextureDX9.h"

// Maps the virtual 640 x 480 screen onto -1 to 1 on both axes: x 320 becomes 0 and a width of 640
// becomes 2. Only a zero size is refused, so negative sizes pass through, unlike in PositionPure.
void EngTextureDX9::PositionRatioed(f32 x, f32 y, f32 w, f32 h) {
  if (w == 0.0f || h == 0.0f) {
    DebugError("EngTextureDX9::PositionRatioed", "Invalid sizes");
    return;
  }
  Place(x / 320.0f - 1.0f, y / 240.0f - 1.0f, w / 320.0f, h / 240.0f);
}

void EngTextureDX9::PositionPure(f32 x, f32 y, f32 w, f32 h) {
  if (w <= 0.0f || h <= 0.0f) {
    DebugError("EngTextureDX9::PositionPure", "Invalid sizes");
    return;
  }
  Place(x, y, w, h);
}

void EngTextureDX9::Place(f32 x, f32 y, f32 w, f32 h) {
  quadRect[0] = x;
  quadRect[1] = y;
  quadRect[2] = w;
  quadRect[3] = h;
  quad.SetPositions(x, y, w, h);
}

void EngTextureDX9::TextureBufferSetColour(f32 r, f32 g, f32 b, f32 a) {
  if (!quadColoured) {
    // A white quad needs no vertex colours.
    if (r == 1.0f && g == 1.0f && b == 1.0f && a == 1.0f) return;
    // Release and Create replace the quad, so its placement and texture coordinates are read out
    // first and applied to the new one.
    f32 rect[4], uv[4];
    for (int i = 0; i < 4; ++i) {
      rect[i] = quad.lastRect[i];
      uv[i] = quad.lastTexRect[i];
    }
    quad.Release();
    // On failure quadColoured stays 0, so the next non-white colour tries again.
    if (!quad.Create(EVBT_POS_COL_TEX, texture)) return;
    // Four values of -1 mean the quad was not placed yet.
    bool placed = rect[0] != -1.0f || rect[1] != -1.0f || rect[2] != -1.0f || rect[3] != -1.0f;
    if (placed) quad.SetPositions(rect[0], rect[1], rect[2], rect[3]);
    // lastTexRect keeps both u values ahead of both v values, hence the swapped middle indices.
    if (uv[0] != -1.0f) quad.SetTextureCoordinates(uv[0], uv[2], uv[1], uv[3]);
    quadColoured = 1;
  }
  quad.SetColour(r, g, b, a);
}

void EngTextureDX9::SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a) {
  // Gives the quad vertex colours, with opaque black on the corners not set afterwards.
  if (!quadColoured) TextureBufferSetColour(0.0f, 0.0f, 0.0f, 1.0f);
  quad.SetCornerColour(corner, r, g, b, a);
}

void EngTextureDX9::SetTextureRect(f32 u0, f32 v0, f32 u1, f32 v1) {
  texRect[0] = u0;
  texRect[1] = v0;
  texRect[2] = u1;
  texRect[3] = v1;
  // Stops Draw from replacing this rectangle with a pending one.
  texRectPending = 0;
  quad.SetTextureCoordinates(u0, v0, u1, v1);
}

void EngTextureDX9::Draw() {
  if (!texture || !g_EngD3DDevice) return;
  if (texRectPending) {
    texRectPending = 0;
    quad.SetTextureCoordinates(texRect[0], texRect[1], texRect[2], texRect[3]);
  }
  quad.Draw();
}
