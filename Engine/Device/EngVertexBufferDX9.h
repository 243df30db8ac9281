// The engine's quad: one vertex buffer of four vertices drawn as a two-triangle strip, in one
// of nine vertex types. It remembers what it last wrote and skips unchanged updates.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/Gfx/Gfx.h"

enum : i32 {
  EVBT_NONE = 0,
  EVBT_POS_TEX = 1,
  EVBT_POS_NORM_TEX = 2,
  EVBT_POS_COL_TEX = 3,
  EVBT_POS_NORM_COL_TEX = 4,
  EVBT_POS_NORM_COL_SPEC_TEX = 5,
  EVBT_POS_COL = 6,
  EVBT_POS_TEX_2D = 7,
  EVBT_POS_COL_TEX_2D = 8,
  EVBT_POS_COL_2D = 9,
};

// A colour component 0..1 as a byte, truncated toward zero; values outside are clamped first.
u8 EngColourByte(f32 v);
// The ARGB word of a vertex colour.
u32 EngColourArgb(f32 r, f32 g, f32 b, f32 a);

struct EngVertexTypeInfo {
  u32 stride;
  u32 fvf;
  i32 normalOffset;  // -1 when the type has none
  i32 colourOffset;
  i32 texOffset;
  const char* lockName;  // the call name logged for a failed lock
};
// The layout of a type 1..9 (nullptr otherwise).
const EngVertexTypeInfo* EngVertexTypeGetInfo(i32 type);

class EngVertexBufferDX9 {
 public:
  // Starts not created, whatever storage the owner gives it.
  EngVertexBufferDX9() { ResetFields(); }
  ~EngVertexBufferDX9();

  bool Create(i32 type, plat::gfx::Texture* texture);
  void Release();
  void SetPositions(f32 x, f32 y, f32 width, f32 height);
  void SetPositionsRatioed(f32 x, f32 y, f32 width, f32 height);
  void SetPositions3D(i8 plane, const f32* p1, const f32* p2);
  void SetTextureCoordinates(f32 umin, f32 vmin, f32 umax, f32 vmax);
  void SetDefaultTextureCoordinates();
  void SetColour(f32 r, f32 g, f32 b, f32 a);
  void SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a);
  void SetNormal(f32 nx, f32 ny, f32 nz);
  void Draw();

  u32 type;
  plat::gfx::VertexBuffer* vertexBuffer;
  plat::gfx::Texture* texture;
  u32 stride;
  u32 fvf;
  f32 lastRect[4];
  f32 lastTexRect[4];  // umin, umax, vmin, vmax
  f32 lastColour[4];
  f32 lastPoints[6];
  i8 lastPlane;
  f32 lastNormal[3];
  u8 created;

 private:
  void ResetFields();
  // The vertices locked for writing; nullptr, logged under where with the type's lock name,
  // when the lock fails.
  u8* LockVertices(const char* where);
  bool Usable() const { return created && vertexBuffer; }
};
