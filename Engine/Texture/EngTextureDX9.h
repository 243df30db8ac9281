// The Direct3D 9 back end of EngTexture: the texture, its format and size, and the textured
// quad that draws it. Owned by its handle.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Device/EngVertexBufferDX9.h"
#include "Platform/Gfx/Gfx.h"

class EngTexture;

class EngTextureDX9 {
 public:
  explicit EngTextureDX9(EngTexture* owner);
  ~EngTextureDX9();
  EngTextureDX9(const EngTextureDX9&) = delete;
  EngTextureDX9& operator=(const EngTextureDX9&) = delete;

  // Loading and creation (EngTextureDX9.cpp).
  bool DoLoadFromFile(const char* fileName, u32 alphaWanted, u32 alphaType);
  bool DoCreateEmptyTexture(i32* width, i32* height, u32 alphaWanted);
  bool DoFinaliseTextureCreation(i32 width, i32 height, u32 format);
  bool TextureBufferCreate();
  void ComputeDefaultTextureRect();
  bool SetupAlphaChannel(u32 alphaType);
  // Releases the quad and the texture; the object is then not created.
  void Release();
  // Forgets the texture and the quad (the quad's buffer is given back if it still has one).
  void ClearDirect3DPart();
  static u32 GetBitdepthFromFormat(u32 format, u8* alpha);
  // Level 0, whole; a failure is logged under where as "LockRect".
  bool LockDxSurface(const char* where, plat::gfx::LockedRect* locked);
  void UnlockDxSurface();
  bool Usable() const { return created && texture; }

  // The quad (EngTextureDX9Quad.cpp).
  void PositionRatioed(f32 x, f32 y, f32 w, f32 h);
  void PositionPure(f32 x, f32 y, f32 w, f32 h);
  void TextureBufferSetColour(f32 r, f32 g, f32 b, f32 a);
  void SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a);
  void SetTextureRect(f32 u0, f32 v0, f32 u1, f32 v1);
  void Draw();

  // Pixel operations (EngTextureDX9Pixels.cpp).
  bool CopyPartOfAnotherTexture(const EngTextureDX9* from, f32 fromX, f32 fromY, f32 fromW,
                                f32 fromH, f32 toX, f32 toY, f32 toW, f32 toH, i32 blend);
  bool TransformPixels(i32 x, i32 y, i32 w, i32 h, f32 r, f32 g, f32 b, f32 a);

  EngTexture* owner;
  u8 created;
  f32 quadRect[4];  // x, y, w, h
  i32 width;
  i32 height;
  u8 texRectPending;
  f32 texRect[4];  // u0, v0, u1, v1
  u32 bitsPerPixel;
  u32 format;
  u8 hasAlpha;
  plat::gfx::Texture* texture;
  u8 quadPreTransformed;
  u8 quadColoured;
  u8 quadHasNormal;
  EngVertexBufferDX9 quad;

 private:
  // Stores the rectangle in the quad's own units and hands it to the quad.
  void Place(f32 x, f32 y, f32 w, f32 h);
};

// The graphics type is Direct3D 9.
bool EngTextureIsDX9();
// The back end of a handle that may be drawn and changed (Direct3D 9, an object, a created
// texture); nullptr otherwise.
EngTextureDX9* EngTextureReady(const EngTexture* texture);

// The device texture a handle draws with now (nullptr when it has none), for the engine's
// own geometry that binds it.
plat::gfx::Texture* EngTextureGetDeviceTexture(const EngTexture* texture);

// 16-bit pixels in their format's standard layout, each channel widened to or narrowed from
// a byte; other formats log "Format not supported: %d" and fail.
bool EngTextureDX9_GetColPartsFromBit16(u32 format, u16 pixel, u8* r, u8* g, u8* b, u8* a);
bool EngTextureDX9_SetBit16FromColParts(u32 format, u8 r, u8 g, u8 b, u8 a, u16* pixel);

namespace eng_texture_test {
// Lets a test see the per-pixel alpha's messages again, as at the start of a run.
void ResetAlphaMessageCounts();
}  // namespace eng_texture_test
