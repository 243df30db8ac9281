// The triangle list's front end: each operation acts only with graphics type Direct3D 9.
#include "Engine/Draw/EngTriangleList.h"

#include "Engine/Texture/EngTextureDX9.h"

EngTriangleList::EngTriangleList()
    : created(0),
      vertexType(0),
      texture(nullptr),
      triangleCount(0),
      stride(0),
      vertexBuffer(nullptr),
      fvf(0) {}

EngTriangleList::~EngTriangleList() { Release(); }

bool EngTriangleList::Create(i32 type, EngTexture* tex, u32 triangles) {
  return EngTextureIsDX9() && Create_DX9(type, tex, triangles);
}

void EngTriangleList::SetPositionsRatioed(u32 triangle, f32 x0, f32 y0, f32 z0, f32 x1, f32 y1,
                                          f32 z1, f32 x2, f32 y2, f32 z2) {
  auto clip = [](f32 x, f32 y, f32 z, f32* out) {
    out[0] = x / 320.0f - 1.0f;
    out[1] = 1.0f - y / 240.0f;
    out[2] = z;
  };
  f32 a[3], b[3], c[3];
  clip(x0, y0, z0, a);
  clip(x1, y1, z1, b);
  clip(x2, y2, z2, c);
  SetPositionsP_DX9(triangle, a, b, c);
}

void EngTriangleList::SetColour(u32 triangle, f32 r, f32 g, f32 b, f32 a) {
  if (EngTextureIsDX9()) SetColour_DX9(triangle, r, g, b, a);
}

void EngTriangleList::Draw() {
  if (EngTextureIsDX9()) Draw_DX9();
}

// The buffer is given back whatever the graphics type now is, so that it is never leaked.
void EngTriangleList::Release() { Release_DX9(); }
