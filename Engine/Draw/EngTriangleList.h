// A fixed number of separate triangles drawn from one vertex buffer in one draw call, for
// shapes that are not rectangles (the toolkit's round gauges). Positions are given per
// triangle as 3-D points or in the 640 x 480 virtual screen (converted to clip space for
// drawing under the identity matrices of the device's 2-D mode). Triangle i uses vertices
// 3i, 3i + 1 and 3i + 2. Acts only with graphics type Direct3D 9; main thread only.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngTexture;
namespace plat::gfx {
class VertexBuffer;
}

// The list's own vertex types (their numbers differ from the quad's EVBT_...).
enum : i32 {
  ETLVT_POS_TEX = 2,           // stride 20
  ETLVT_POS_NORM_TEX = 3,      // stride 32
  ETLVT_POS_NORM_COL = 4,      // stride 28
  ETLVT_POS_COL_TEX = 5,       // stride 24
  ETLVT_POS_NORM_COL_TEX = 6,  // stride 36
  ETLVT_POS_COL = 7,           // stride 16
};

class EngTriangleList {
 public:
  EngTriangleList();
  ~EngTriangleList();
  EngTriangleList(const EngTriangleList&) = delete;
  EngTriangleList& operator=(const EngTriangleList&) = delete;

  // vertexType 2..7 (ETLVT_...), texture nullptr or the handle to draw with, triangles > 0.
  // Texture coordinates start as (0, 0), (0.5, 1), (1, 0) and colours white; positions are
  // the caller's.
  bool Create(i32 vertexType, EngTexture* texture, u32 triangles);
  // Corners in virtual units: x' = x / 320 - 1, y' = 1 - y / 240, z unchanged.
  void SetPositionsRatioed(u32 triangle, f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1, f32 x2,
                           f32 y2, f32 z2);
  void SetPositionsP_DX9(u32 triangle, const f32* first, const f32* second, const f32* third);
  // u and v of each of the three corners (types with texture coordinates).
  void SetTextureCoordinates_DX9(u32 triangle, f32 u0, f32 v0, f32 u1, f32 v1, f32 u2, f32 v2);
  // The colour of the triangle's three vertices (types 4 to 7); negative values are refused.
  void SetColour(u32 triangle, f32 r, f32 g, f32 b, f32 a);
  // Draws every triangle; render state and matrices are the caller's. The texture is taken
  // from its handle at each draw, so a handle released or reloaded meanwhile is safe.
  void Draw();
  void Release();

  u8 created;
  i32 vertexType;
  EngTexture* texture;
  u32 triangleCount;
  u32 stride;
  plat::gfx::VertexBuffer* vertexBuffer;
  u32 fvf;

 private:
  bool Create_DX9(i32 vertexType, EngTexture* texture, u32 triangles);
  void SetColour_DX9(u32 triangle, f32 r, f32 g, f32 b, f32 a);
  void Draw_DX9();
  void Release_DX9();
  // The locked vertices of a created list; nullptr when it has none or the lock fails.
  u8* LockVertices();
  bool CheckTriangle(const char* where, u32 triangle) const;
};
