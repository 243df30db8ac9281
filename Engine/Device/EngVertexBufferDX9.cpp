/*
 * Builds and draws quads whose vertex layout is chosen by type from one table of strides and byte
 * offsets. Create makes the buffer and fills in default texture coordinates, colour and normal
 * where the type has them, but no positions, so those must be set before the first Draw. Each
 * setter locks the buffer, writes its own part of all four vertices or of one corner, and unlocks
 * it. Rectangle, point, texture and normal setters compare with the values last written to avoid
 * needless locks. Release returns the object to its uncreated state, in which setters and Draw do
 * nothing.
 */
#include "Engine/Device/EngVertexBufferDX9.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngUtilsDX9.h"

using namespace plat::gfx;

namespace {

// Indexed by type minus one, so the order must match the EVBT values. The columns are stride, FVF,
// then the byte offsets of normal, colour and texture coordinates. The fourth row adds up as 12
// bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates: stride 36, offsets
// 12, 24 and 28. The last three types have a 16-byte position with a fourth component.
const EngVertexTypeInfo kTypes[9] = {
    {20, 0x102, -1, -1, 12, "Lock[EVBT_POS_TEX]"},
    {32, 0x112, 12, -1, 24, "Lock[EVBT_POS_NORM_TEX]"},
    {24, 0x142, -1, 12, 16, "Lock[EVBT_POS_COL_TEX]"},
    {36, 0x152, 12, 24, 28, "Lock[EVBT_POS_NORM_COL_TEX]"},
    {40, 0x1D2, 12, 24, 32, "Lock[EVBT_POS_NORM_COL_SPEC_TEX]"},
    {16, 0x042, -1, 12, -1, "Lock[EVBT_POS_COL]"},
    {24, 0x104, -1, -1, 16, "Lock[EVBT_POS_TEX_2D]"},
    {28, 0x144, -1, 16, 20, "Lock[EVBT_POS_COL_TEX_2D]"},
    {20, 0x044, -1, 16, -1, "Lock[EVBT_POS_COL_2D]"},
};

// Buffer order: 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
constexpr u32 kCornerToVertex[4] = {1, 3, 2, 0};

void Put(u8* vertex, i32 offset, const f32* values, i32 count) {
  memcpy(vertex + offset, values, sizeof(f32) * size_t(count));
}

}  // namespace

// The negated comparison also sends NaN to 0.
u8 EngColourByte(f32 v) {
  // Clamped first: the low byte of 1.01 x 255 would be 2, nearly black.
  if (!(v > 0.0f)) return 0;
  // Truncation makes 0.5 into 127, as 127.5 loses its fraction.
  return v >= 1.0f ? 255 : u8(i32(v * 255.0f));
}

// Alpha takes the top byte: black at alpha 0.5 gives 0x7F000000.
u32 EngColourArgb(f32 r, f32 g, f32 b, f32 a) {
  return u32(EngColourByte(a)) << 24 | u32(EngColourByte(r)) << 16 | u32(EngColourByte(g)) << 8 |
         EngColourByte(b);
}

const EngVertexTypeInfo* EngVertexTypeGetInfo(i32 type) {
  return type >= 1 && type <= 9 ? &kTypes[type - 1] : nullptr;
}

EngVertexBufferDX9::~EngVertexBufferDX9() { Release(); }

// Marks everything as unset, with -1 in the remembered values meaning nothing written yet. It does
// not release the buffer, so Release has to do that first.
void EngVertexBufferDX9::ResetFields() {
  type = 0;
  vertexBuffer = nullptr;
  texture = nullptr;
  stride = 0;
  fvf = 0;
  for (f32& v : lastRect) v = -1.0f;
  for (f32& v : lastTexRect) v = -1.0f;
  for (f32& v : lastColour) v = -1.0f;
  for (f32& v : lastPoints) v = -1.0f;
  lastPlane = -1;
  for (f32& v : lastNormal) v = -1.0f;
  created = 0;
}

// The fields are filled only after the buffer exists, so a failure leaves the object uncreated. An
// existing buffer is released first, even if the new type then proves invalid.
bool EngVertexBufferDX9::Create(i32 newType, Texture* newTexture) {
  if (!g_EngD3DDevice) return false;
  if (created) {
    DebugError("EngVertexBufferDX9::Create", "Warning - Already created");
    Release();
  }
  const EngVertexTypeInfo* info = EngVertexTypeGetInfo(newType);
  if (!info) {
    DebugError("EngVertexBufferDX9::Create", "Invalid Type: %d", newType);
    return false;
  }
  VertexBuffer* vb = nullptr;
  if (!EngUtilsDX9_CheckResult(
          "EngVertexBufferDX9::Create", "CreateVertexBuffer",
          g_EngD3DDevice->CreateVertexBuffer(4 * info->stride, USAGE_WRITEONLY, info->fvf,
                                             POOL_MANAGED, &vb, nullptr)) ||
      !vb)
    return false;
  type = u32(newType);
  stride = info->stride;
  fvf = info->fvf;
  vertexBuffer = vb;
  // Must come before the setters below, which return at once while the object is not usable.
  created = 1;
  SetDefaultTextureCoordinates();
  if (info->colourOffset >= 0) SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  if (info->normalOffset >= 0) SetNormal(0.0f, 0.0f, -1.0f);
  lastPlane = -1;
  // Held as a plain pointer that Release merely forgets, so the texture must outlive its use in
  // Draw.
  texture = newTexture;
  return true;
}

void EngVertexBufferDX9::Release() {
  // The layer keeps a buffer safe to release after its device went, so it is never leaked.
  if (vertexBuffer) vertexBuffer->Release();
  ResetFields();
}

// Locks the whole buffer. The type must be valid, because its table row is read without a check,
// and the caller must unlock after a non-null result.
u8* EngVertexBufferDX9::LockVertices(const char* where) {
  void* data = nullptr;
  if (!EngUtilsDX9_CheckResult(where, EngVertexTypeGetInfo(i32(type))->lockName,
                               vertexBuffer->Lock(0, 0, &data, 0)))
    return nullptr;
  return static_cast<u8*>(data);
}

// Takes a rectangle with y growing downwards. Types up to EVBT_POS_COL get it in the z = 0 plane
// with y negated: y 10 and height 20 give a top of -10 and a bottom of -30.
void EngVertexBufferDX9::SetPositions(f32 x, f32 y, f32 w, f32 h) {
  if (!Usable()) return;
  if (x == lastRect[0] && y == lastRect[1] && w == lastRect[2] && h == lastRect[3]) return;
  u8* data = LockVertices("EngVertexBufferDX9::SetPositions");
  if (!data) return;
  if (type <= EVBT_POS_COL) {
    const f32 corners[4][3] = {
        {x, -(y + h), 0.0f}, {x, -y, 0.0f}, {x + w, -(y + h), 0.0f}, {x + w, -y, 0.0f}};
    for (u32 i = 0; i < 4; ++i) Put(data + i * stride, 0, corners[i], 3);
  } else {
    // Pre-transformed vertices are in pixels with y left as it is, and the quad is widened by half
    // a pixel on each side: x 0 and width 640 run from -0.5 to 640.5. The last component, 1, is
    // the reciprocal w.
    const f32 corners[4][4] = {{x - 0.5f, y + h + 0.5f, 0.0f, 1.0f},
                               {x - 0.5f, y - 0.5f, 0.0f, 1.0f},
                               {x + w + 0.5f, y + h + 0.5f, 0.0f, 1.0f},
                               {x + w + 0.5f, y - 0.5f, 0.0f, 1.0f}};
    for (u32 i = 0; i < 4; ++i) Put(data + i * stride, 0, corners[i], 4);
  }
  vertexBuffer->Unlock();
  lastRect[0] = x;
  lastRect[1] = y;
  lastRect[2] = w;
  lastRect[3] = h;
  // The points of an earlier SetPositions3D are no longer in the buffer, so this makes the next
  // such call write them again.
  lastPlane = -1;
}

// Takes coordinates on a 640 by 480 layout and scales each axis separately. On a 1280 by 960
// screen, x 100 becomes 200. The screen size is read at the call, so a later change needs another
// call.
void EngVertexBufferDX9::SetPositionsRatioed(f32 x, f32 y, f32 w, f32 h) {
  f32 sx = f32(g_EngMiscScreenWidth) / 640.0f, sy = f32(g_EngMiscScreenHeight) / 480.0f;
  SetPositions(x * sx, y * sy, w * sx, h * sy);
}

// Spans a rectangle parallel to two axes between two opposite corners. Plane 0 keeps z fixed,
// plane 1 keeps y and plane 2 keeps x, each taking the fixed value from p1. For plane 0, (0,0,5)
// and (2,3,9) give a 2 by 3 quad at z 5.
void EngVertexBufferDX9::SetPositions3D(i8 plane, const f32* p1, const f32* p2) {
  if (!Usable() || !p1 || !p2) return;
  bool same = plane == lastPlane;
  for (i32 i = 0; i < 3 && same; ++i) same = p1[i] == lastPoints[i] && p2[i] == lastPoints[3 + i];
  if (same) return;
  if (type >= EVBT_POS_TEX_2D) {
    DebugError("EngVertexBufferDX9::SetPositions3D",
               "Not supported for 2D Textures (%d) (could be upgraded if needed)", i32(type) - 6);
  } else if (plane >= 0 && plane <= 2) {
    f32 c[4][3];
    if (plane == 0) {
      const f32 v[4][3] = {{p2[0], p1[1], p1[2]},
                           {p2[0], p2[1], p1[2]},
                           {p1[0], p1[1], p1[2]},
                           {p1[0], p2[1], p1[2]}};
      memcpy(c, v, sizeof c);
    } else if (plane == 1) {
      const f32 v[4][3] = {{p2[0], p1[1], p1[2]},
                           {p2[0], p1[1], p2[2]},
                           {p1[0], p1[1], p1[2]},
                           {p1[0], p1[1], p2[2]}};
      memcpy(c, v, sizeof c);
    } else {
      const f32 v[4][3] = {{p1[0], p2[1], p1[2]},
                           {p1[0], p2[1], p2[2]},
                           {p1[0], p1[1], p1[2]},
                           {p1[0], p1[1], p2[2]}};
      memcpy(c, v, sizeof c);
    }
    u8* data = LockVertices("EngVertexBufferDX9::SetPositions3D");
    if (!data) return;
    for (u32 i = 0; i < 4; ++i) Put(data + i * stride, 0, c[i], 3);
    vertexBuffer->Unlock();
  }
  // Also reached when the type or plane was refused, so repeating the same call returns early and
  // does not log again. A failed lock returns before this and is retried.
  for (i32 i = 0; i < 3; ++i) {
    lastPoints[i] = p1[i];
    lastPoints[3 + i] = p2[i];
  }
  lastPlane = plane;
}

void EngVertexBufferDX9::SetTextureCoordinates(f32 umin, f32 vmin, f32 umax, f32 vmax) {
  if (!Usable()) return;
  if (umin == lastTexRect[0] && umax == lastTexRect[1] && vmin == lastTexRect[2] &&
      vmax == lastTexRect[3])
    return;
  const EngVertexTypeInfo* info = EngVertexTypeGetInfo(i32(type));
  if (info->texOffset < 0) return;
  u8* data = LockVertices("EngVertexBufferDX9::SetTextureCoordinates");
  if (!data) return;
  // The smaller v goes to the top vertices, matching the vertex order used for positions.
  const f32 uv[4][2] = {{umin, vmax}, {umin, vmin}, {umax, vmax}, {umax, vmin}};
  for (u32 i = 0; i < 4; ++i) Put(data + i * stride, info->texOffset, uv[i], 2);
  vertexBuffer->Unlock();
  lastTexRect[0] = umin;
  lastTexRect[1] = umax;
  lastTexRect[2] = vmin;
  lastTexRect[3] = vmax;
}

void EngVertexBufferDX9::SetDefaultTextureCoordinates() { SetTextureCoordinates(0, 0, 1, 1); }

// A negative red, green or blue means keep the last colour and change only alpha. After Create has
// set white, (-1, -1, -1, 0.5) writes 0x7FFFFFFF.
void EngVertexBufferDX9::SetColour(f32 r, f32 g, f32 b, f32 a) {
  if (!Usable()) return;
  const EngVertexTypeInfo* info = EngVertexTypeGetInfo(i32(type));
  if (info->colourOffset < 0) return;
  bool full = r >= 0.0f && g >= 0.0f && b >= 0.0f;
  // With no colour remembered yet, white is used in its place.
  if (!full)
    for (i32 i = 0; i < 3; ++i)
      if (lastColour[i] < 0.0f) lastColour[i] = 1.0f;
  u32 colour = full ? EngColourArgb(r, g, b, a) : EngColourArgb(lastColour[0], lastColour[1], lastColour[2], a);
  u8* data = LockVertices("EngVertexBufferDX9::SetColour");
  if (!data) return;
  for (u32 i = 0; i < 4; ++i) memcpy(data + i * stride + info->colourOffset, &colour, 4);
  vertexBuffer->Unlock();
  if (full) {
    lastColour[0] = r;
    lastColour[1] = g;
    lastColour[2] = b;
  }
  lastColour[3] = a;
}

// Corners run clockwise from the top left, unlike the buffer order. Negative components make the
// call do nothing here. The remembered colour is not changed, so a later alpha-only SetColour puts
// that colour back on all four corners.
void EngVertexBufferDX9::SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a) {
  if (!Usable() || corner > 3 || r < 0.0f || g < 0.0f || b < 0.0f || a < 0.0f) return;
  const EngVertexTypeInfo* info = EngVertexTypeGetInfo(i32(type));
  if (info->colourOffset < 0) return;
  u32 colour = EngColourArgb(r, g, b, a);
  u8* data = LockVertices("EngVertexBufferDX9::SetCornerColour");
  if (!data) return;
  memcpy(data + kCornerToVertex[corner] * stride + info->colourOffset, &colour, 4);
  vertexBuffer->Unlock();
}

void EngVertexBufferDX9::SetNormal(f32 nx, f32 ny, f32 nz) {
  if (!Usable()) return;
  if (nx == lastNormal[0] && ny == lastNormal[1] && nz == lastNormal[2]) return;
  const EngVertexTypeInfo* info = EngVertexTypeGetInfo(i32(type));
  if (info->normalOffset < 0) return;
  u8* data = LockVertices("EngVertexBufferDX9::SetNormal");
  if (!data) return;
  const f32 n[3] = {nx, ny, nz};
  for (u32 i = 0; i < 4; ++i) Put(data + i * stride, info->normalOffset, n, 3);
  vertexBuffer->Unlock();
  // Remembered only after a successful write, so a failed lock does not suppress the next attempt.
  lastNormal[0] = nx;
  lastNormal[1] = ny;
  lastNormal[2] = nz;
}

// Draws the four vertices as a strip of two triangles sharing the edge between vertices 1 and 2.
// Blending and other render states are left to the caller.
void EngVertexBufferDX9::Draw() {
  if (!Usable() || !g_EngD3DDevice) return;
  if (type == EVBT_NONE) {
    DebugError("EngVertexBufferDX9::Draw", "Not setup");
    return;
  }
  // Without a texture, stage 0 keeps whatever is bound there.
  if (texture) g_EngD3DDevice->SetTexture(0, texture);
  g_EngD3DDevice->SetFVF(fvf);
  g_EngD3DDevice->SetStreamSource(0, vertexBuffer, 0, stride);
  g_EngD3DDevice->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2);
  // Unbinds the quad's own texture so that later draws do not pick it up.
  if (texture) g_EngD3DDevice->SetTexture(0, nullptr);
}
