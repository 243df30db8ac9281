// The texture handle's front end for placing, colouring and drawing its quad and for the two
// pixel operations. On a handle that is not ready (another graphics type, no object, no
// texture) each does nothing and a bool answer is false.
#include "Engine/Core/Debug.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Texture/EngTextureDX9.h"

void EngTexture::PositionRatioed(f32 x, f32 y, f32 w, f32 h) {
  // EngTextureReady is asked on every call, so a handle whose texture has gone simply stops
  // responding.
  if (EngTextureDX9* t = EngTextureReady(this)) t->PositionRatioed(x, y, w, h);
}

void EngTexture::PositionRatioedInt(i32 x, i32 y, i32 w, i32 h) {
  PositionRatioed(f32(x), f32(y), f32(w), f32(h));
}

void EngTexture::PositionRatioedRect(const f32* rect) {
  if (rect) PositionRatioed(rect[0], rect[1], rect[2], rect[3]);
}

void EngTexture::PositionPure(f32 x, f32 y, f32 w, f32 h) {
  if (EngTextureDX9* t = EngTextureReady(this)) t->PositionPure(x, y, w, h);
}

void EngTexture::SetColour(f32 r, f32 g, f32 b, f32 a) {
  if (EngTextureDX9* t = EngTextureReady(this)) t->TextureBufferSetColour(r, g, b, a);
}

void EngTexture::SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a) {
  if (EngTextureDX9* t = EngTextureReady(this)) t->SetCornerColour(corner, r, g, b, a);
}

void EngTexture::Draw() {
  if (EngTextureDX9* t = EngTextureReady(this)) t->Draw();
}

void EngTexture::DrawWithColour(f32 r, f32 g, f32 b, f32 a) {
  // The colour stays in the quad after the draw, so a later plain Draw uses it as well.
  SetColour(r, g, b, a);
  Draw();
}

void EngTexture::DrawRatioed(f32 x, f32 y, f32 w, f32 h) {
  // The placement also stays for later draws. A zero width or height is logged and refused, and
  // the draw then uses the previous rectangle.
  PositionRatioed(x, y, w, h);
  Draw();
}

void EngTexture::DrawWithTextureCoordinates(f32 u0, f32 v0, f32 u1, f32 v1) {
  EngTextureDX9* t = EngTextureReady(this);
  if (!t) return;
  // This replaces the quad's texture rectangle for later draws too, until another one is set.
  t->SetTextureRect(u0, v0, u1, v1);
  t->Draw();
}

void EngTexture::DrawWithTextureCoordinatesRect(const f32* uv) {
  EngTextureDX9* t = EngTextureReady(this);
  if (!t) return;
  // A null uv asks for the default rectangle. It has to be settled before Draw, which hands a
  // pending rectangle to the quad.
  if (uv)
    t->SetTextureRect(uv[0], uv[1], uv[2], uv[3]);
  else
    t->ComputeDefaultTextureRect();
  t->Draw();
}

void EngTexture::DrawWithTextureCoordinatesAndColour(f32 u0, f32 v0, f32 u1, f32 v1, f32 r, f32 g,
                                                     f32 b, f32 a) {
  EngTextureDX9* t = EngTextureReady(this);
  if (!t) return;
  // The first non-white colour may rebuild the quad, and TextureBufferSetColour carries the
  // coordinates set here over to the new one.
  t->SetTextureRect(u0, v0, u1, v1);
  t->TextureBufferSetColour(r, g, b, a);
  t->Draw();
}

void EngTexture::DrawWithTextureCoordinatesAndColourRect(f32 u0, f32 v0, f32 u1, f32 v1,
                                                         const f32* colour) {
  static const f32 kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // A null colour means white. On a quad without vertex colours that changes nothing, and on a
  // coloured one it clears an earlier tint.
  const f32* c = colour ? colour : kWhite;
  DrawWithTextureCoordinatesAndColour(u0, v0, u1, v1, c[0], c[1], c[2], c[3]);
}

// Whole pixels are copied, colour as well as alpha. Negative sizes mean the full texture, and
// blend chooses between a plain copy and one that heeds the source's alpha.
bool EngTexture::CopyAlphaChannelFromAnotherTexture(const EngTexture* from, f32 fromX, f32 fromY,
                                                    f32 fromW, f32 fromH, f32 toX, f32 toY,
                                                    f32 toW, f32 toH, i32 blend, u32 last) {
  // Only the graphics type and the object are tested here. A texture that is not created is
  // refused by the back end, whose message tells the source from the destination.
  if (!EngTextureIsDX9() || !dx9) return false;
  if (last != 0) {
    DebugError("EngTextureDX9::CopyAlphaChannelFromAnotherTexture", "Cps not implemeted yet");
    return false;
  }
  // A null handle and a handle without a back end both arrive as nullptr, which the back end
  // refuses.
  return dx9->CopyPartOfAnotherTexture(from ? from->dx9 : nullptr, fromX, fromY, fromW, fromH,
                                       toX, toY, toW, toH, blend);
}

bool EngTexture::CopyAlphaChannelFromAnotherTextureInt(const EngTexture* from, i32 fromX,
                                                       i32 fromY, i32 fromW, i32 fromH, i32 toX,
                                                       i32 toY, i32 toW, i32 toH, i32 blend,
                                                       u32 last) {
  // The conversion keeps the sign, so -1 still asks for a full width or height.
  return CopyAlphaChannelFromAnotherTexture(from, f32(fromX), f32(fromY), f32(fromW), f32(fromH),
                                            f32(toX), f32(toY), f32(toW), f32(toH), blend, last);
}

bool EngTexture::TransformPixels(i32 x, i32 y, i32 w, i32 h, f32 r, f32 g, f32 b, f32 a) {
  if (!EngTextureIsDX9() || !dx9) return false;
  return dx9->TransformPixels(x, y, w, h, r, g, b, a);
}
