/*
 * Draws button and window textures. The public draw calls end in DrawPiece, reached through
 * DrawTexBut or, for a part of a look, straight from DrawTexButPart. Both first ask DrawableLook
 * for a look whose texture exists, and return false without drawing when there is none, so a
 * caller can tell that nothing appeared.
 */
#include "Engine/MWin/MWinTextures.h"

const MWinTexButState* MWinTextures::DrawableLook(i32 number, i32 state) {
  MWinTexBut* tb = GetTexBut(number);
  if (!tb) return nullptr;
  // Only the four looks exist; any other state draws the normal one.
  if (state < 0 || state >= MWIN_TEXBUT_STATES) state = 0;
  const MWinTexButState* look = &tb->states[state];
  // A state without a texture of its own borrows the whole normal look, including its tint and
  // coordinates. If the normal look has no texture either, the next test gives null.
  if (look->texture < 0) look = &tb->states[0];
  if (look->texture < 0 || look->texture >= textureCount) return nullptr;
  if (!textures[look->texture].texture.IsCreated()) return nullptr;
  return look;
}

void MWinTextures::DrawPiece(EngTexture* texture, const MWinTexButPiece& p,
                             const MWinTexButState* look, const f32* colour) {
  // Declared outside the if because colour may point at it until the draw call below.
  f32 tinted[4];
  if (look->tintOn) {
    // The look's tint multiplies the caller's colour per channel: tint 0.5 with colour 0.8 draws
    // at 0.4. A null colour counts as 1.
    for (i32 i = 0; i < 4; ++i) tinted[i] = look->tint[i] * (colour ? colour[i] : 1.0f);
    colour = tinted;
  }
  texture->PositionRatioed(p.x, p.y, p.w, p.h);
  if (colour)
    texture->DrawWithTextureCoordinatesAndColourRect(p.u0, p.v0, p.u1, p.v1, colour);
  else
    texture->DrawWithTextureCoordinatesAndColour(p.u0, p.v0, p.u1, p.v1, 1, 1, 1, 1);
}

bool MWinTextures::DrawTexBut(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h,
                              const f32* colour) {
  const MWinTexButState* look = DrawableLook(number, state);
  if (!look) return false;
  // Nine entries is the most that MWinTexButSlice may write here.
  MWinTexButPiece pieces[9];
  i32 count = MWinTexButSlice(&texButs[number], look, x, y, w, h, pieces);
  EngTexture* texture = &textures[look->texture].texture;
  for (i32 i = 0; i < count; ++i) DrawPiece(texture, pieces[i], look, colour);
  return true;
}

bool MWinTextures::DrawTexButPlain(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h) {
  return DrawTexBut(number, state, x, y, w, h, nullptr);
}

bool MWinTextures::DrawTexButRect(i32 number, i32 state, const f32* rect, const f32* offset,
                                  const f32* colour) {
  if (!rect) return false;
  // The offset shifts only the origin; width and height stay as given.
  f32 ox = offset ? offset[0] : 0;
  f32 oy = offset ? offset[1] : 0;
  return DrawTexBut(number, state, rect[0] + ox, rect[1] + oy, rect[2], rect[3], colour);
}

bool MWinTextures::DrawTexButPart(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h, f32 fx0,
                                  f32 fy0, f32 fx1, f32 fy1, const f32* colour) {
  const MWinTexButState* look = DrawableLook(number, state);
  if (!look) return false;
  const f32 du = look->u1 - look->u0;
  const f32 dv = look->v1 - look->v0;
  // The fractions run across the look, not the whole texture: with u0 0.25, u1 0.75 and fx0 0.5,
  // the left edge is 0.25 + 0.5 * 0.5 = 0.5. The part fills the whole of w by h as one piece,
  // without slicing.
  MWinTexButPiece piece{x,
                        y,
                        w,
                        h,
                        look->u0 + du * fx0,
                        look->v0 + dv * fy0,
                        look->u0 + du * fx1,
                        look->v0 + dv * fy1};
  DrawPiece(&textures[look->texture].texture, piece, look, colour);
  return true;
}
