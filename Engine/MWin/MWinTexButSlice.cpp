#include "Engine/MWin/MWinTextures.h"

namespace {

// One axis: the screen spans and texture fractions of its one or three slices.
struct Span {
  f32 at, size, from, to;
};

i32 SliceAxis(i32 slices, f32 pixelBorder, f32 uvBorder, f32 at, f32 size, Span out[3]) {
  // Only a rectangle wider than both borders together is sliced; a smaller one shows the
  // whole image stretched.
  if (slices > 1 && pixelBorder > 0 && 2 * pixelBorder < size) {
    out[0] = {at, pixelBorder, 0, uvBorder};
    out[1] = {at + pixelBorder, size - 2 * pixelBorder, uvBorder, 1 - uvBorder};
    out[2] = {at + size - pixelBorder, pixelBorder, 1 - uvBorder, 1};
    return 3;
  }
  out[0] = {at, size, 0, 1};
  return 1;
}

}  // namespace

i32 MWinTexButSlice(const MWinTexBut* tb, const MWinTexButState* look, f32 x, f32 y, f32 w, f32 h,
                    MWinTexButPiece pieces[9]) {
  Span cols[3], rows[3];
  i32 colCount = SliceAxis(tb->slicesX, tb->pixelBorderX, tb->uvBorderX, x, w, cols);
  i32 rowCount = SliceAxis(tb->slicesY, tb->pixelBorderY, tb->uvBorderY, y, h, rows);
  const f32 du = look->u1 - look->u0;
  const f32 dv = look->v1 - look->v0;
  i32 n = 0;
  for (i32 r = 0; r < rowCount; ++r) {
    for (i32 c = 0; c < colCount; ++c) {
      pieces[n++] = {cols[c].at,
                     rows[r].at,
                     cols[c].size,
                     rows[r].size,
                     look->u0 + du * cols[c].from,
                     look->v0 + dv * rows[r].from,
                     look->u0 + du * cols[c].to,
                     look->v0 + dv * rows[r].to};
    }
  }
  return n;
}
