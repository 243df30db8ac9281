// The triangle list's Direct3D 9 back end: one vertex buffer of 3 x count vertices drawn as a
// triangle list in one call.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Draw/EngTriangleList.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Device/EngVertexBufferDX9.h"
#include "Engine/Texture/EngTextureDX9.h"

using namespace plat::gfx;

namespace {

// Offsets are in bytes from the start of a vertex. Position needs none, since it comes first in
// each layout.
struct TriangleLayout {
  u32 stride;
  u32 fvf;
  i32 colourOffset;  // -1: none
  i32 texOffset;
};

// Types 2..7.
const TriangleLayout kLayouts[6] = {
    {20, 0x102, -1, 12}, {32, 0x112, -1, 24}, {28, 0x052, 24, -1},
    {24, 0x142, 12, 16}, {36, 0x152, 24, 28}, {16, 0x042, 12, -1},
};

// Type 2 maps to entry 0 and type 7 to entry 5; anything else gives nullptr. The setters use the
// result unchecked because Create_DX9 stores a type only after it was found here.
const TriangleLayout* LayoutOf(i32 type) {
  return type >= ETLVT_POS_TEX && type <= ETLVT_POS_COL ? &kLayouts[type - ETLVT_POS_TEX]
                                                        : nullptr;
}

}  // namespace

bool EngTriangleList::Create_DX9(i32 type, EngTexture* tex, u32 triangles) {
  static const char* kWhere = "EngTriangleList::Create_DX9";
  if (!g_EngD3DDevice) return false;
  if (created) DebugError(kWhere, "Warning - Already created");
  const TriangleLayout* layout = LayoutOf(type);
  // A count whose buffer would not fit in the buffer's 32-bit length is refused as well.
  if (triangles == 0 || (layout && triangles > 0xFFFFFFFFu / (layout->stride * 3))) {
    DebugError(kWhere, "Invalid num triangles");
    return false;
  }
  // An existing list is only warned about and then replaced. A bad count returns before this line
  // and keeps the old buffer, but a bad type or a failed allocation loses it.
  Release_DX9();
  if (!layout) {
    DebugError(kWhere, "Invalid Type: %d", type);
    return false;
  }
  // A local pointer keeps the members untouched until the buffer really exists.
  VertexBuffer* vb = nullptr;
  if (!EngUtilsDX9_CheckResult(
          kWhere, "CreateVertexBuffer",
          g_EngD3DDevice->CreateVertexBuffer(layout->stride * triangles * 3, USAGE_WRITEONLY,
                                             layout->fvf, POOL_MANAGED, &vb, nullptr)) ||
      !vb)
    return false;
  // These fields must be set before the loop, because the setters it calls check created and
  // triangleCount and read vertexType and stride.
  vertexType = type;
  stride = layout->stride;
  fvf = layout->fvf;
  vertexBuffer = vb;
  created = 1;
  triangleCount = triangles;
  texture = tex;
  for (u32 i = 0; i < triangles; ++i) {
    if (layout->texOffset >= 0) SetTextureCoordinates_DX9(i, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f);
    if (layout->colourOffset >= 0) SetColour_DX9(i, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  return true;
}

// Valid numbers are 0 to triangleCount - 1. The count survives a release, so callers must test
// created and the buffer first.
bool EngTriangleList::CheckTriangle(const char* where, u32 triangle) const {
  if (triangle < triangleCount) return true;
  DebugError(where, "Invalid Triangle %u (num=%u)", triangle, triangleCount);
  return false;
}

// Locks the whole buffer. The caller must have checked that vertexBuffer exists, and must unlock
// it after any result other than nullptr.
u8* EngTriangleList::LockVertices() {
  void* data = nullptr;
  if (!EngUtilsDX9_CheckResult("EngTriangleList::LockVertices", "Lock",
                               vertexBuffer->Lock(0, 0, &data, 0)))
    return nullptr;
  return static_cast<u8*>(data);
}

void EngTriangleList::SetPositionsP_DX9(u32 triangle, const f32* first, const f32* second,
                                        const f32* third) {
  if (!created || !vertexBuffer || !first || !second || !third) return;
  if (!CheckTriangle("EngTriangleList::SetPositionsP_DX9", triangle)) return;
  u8* data = LockVertices();
  if (!data) return;
  const f32* corners[3] = {first, second, third};
  // Only the 12 position bytes of each vertex are written. Corner 1 of triangle 2 at stride 20
  // starts at (2 * 3 + 1) * 20 = 140.
  for (u32 i = 0; i < 3; ++i)
    memcpy(data + (size_t(triangle) * 3 + i) * stride, corners[i], sizeof(f32) * 3);
  vertexBuffer->Unlock();
}

void EngTriangleList::SetTextureCoordinates_DX9(u32 triangle, f32 u0, f32 v0, f32 u1, f32 v1,
                                                f32 u2, f32 v2) {
  if (!created || !vertexBuffer) return;
  if (!CheckTriangle("EngTriangleList::SetTextureCoordinates_DX9", triangle)) return;
  const TriangleLayout* layout = LayoutOf(vertexType);
  // A type without texture coordinates is ignored silently, and before the lock, so there is
  // nothing to undo.
  if (layout->texOffset < 0) return;
  u8* data = LockVertices();
  if (!data) return;
  const f32 uv[3][2] = {{u0, v0}, {u1, v1}, {u2, v2}};
  // For type 5, corner 2 of triangle 1 is written at (3 + 2) * 24 + 16 = 136.
  for (u32 i = 0; i < 3; ++i)
    memcpy(data + (size_t(triangle) * 3 + i) * stride + layout->texOffset, uv[i], sizeof uv[i]);
  vertexBuffer->Unlock();
}

void EngTriangleList::SetColour_DX9(u32 triangle, f32 r, f32 g, f32 b, f32 a) {
  static const char* kWhere = "EngTriangleList::SetColour_DX9";
  if (!created || !vertexBuffer) return;
  if (!CheckTriangle(kWhere, triangle)) return;
  // Tested before the layout, so negative values are reported even for a type that has no colour.
  if (r < 0.0f || g < 0.0f || b < 0.0f || a < 0.0f) {
    DebugError(kWhere, "Invalid values");
    return;
  }
  const TriangleLayout* layout = LayoutOf(vertexType);
  if (layout->colourOffset < 0) return;
  u8* data = LockVertices();
  if (!data) return;
  const u32 colour = EngColourArgb(r, g, b, a);
  // All three corners get the same packed value, so the triangle is evenly coloured.
  for (u32 i = 0; i < 3; ++i)
    memcpy(data + (size_t(triangle) * 3 + i) * stride + layout->colourOffset, &colour, 4);
  vertexBuffer->Unlock();
}

void EngTriangleList::Draw_DX9() {
  if (!created || !vertexBuffer || !g_EngD3DDevice) return;
  // Taken from the handle now: a texture released or loaded again since creation is never
  // drawn from a freed object.
  Texture* tex = EngTextureGetDeviceTexture(texture);
  // Without a texture, stage 0 is left as it is, so whatever the caller bound there stays in
  // effect. A texture bound here is unbound again after the draw.
  if (tex) g_EngD3DDevice->SetTexture(0, tex);
  g_EngD3DDevice->SetFVF(fvf);
  g_EngD3DDevice->SetStreamSource(0, vertexBuffer, 0, stride);
  g_EngD3DDevice->DrawPrimitive(PT_TRIANGLELIST, 0, triangleCount);
  if (tex) g_EngD3DDevice->SetTexture(0, nullptr);
}

// May be called repeatedly, for instance by hand and then by the destructor. The texture is not
// released, as the list only borrows its handle.
void EngTriangleList::Release_DX9() {
  if (vertexBuffer) vertexBuffer->Release();
  vertexBuffer = nullptr;
  created = 0;
}
