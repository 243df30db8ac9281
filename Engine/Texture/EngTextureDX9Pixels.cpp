// The texture's pixel operations: copying a rectangle out of another texture (scaled by
// nearest pixel, plain or laid over by the source's alpha), setting the channels of a
// rectangle, and the 16-bit pixel layouts both use.
#include <cstring>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Device/EngVertexBufferDX9.h"
#include "Engine/Texture/EngTextureDX9.h"

using namespace plat::gfx;

namespace {

// Where red, green, blue and alpha lie in a 16-bit pixel of each format: the lowest bit and
// the width of each (width 0: the format has no such channel).
struct Bit16Layout {
  // Both arrays run red, green, blue, alpha, the same order as the parts arrays in the two
  // conversions below, so one index serves all of them.
  u32 shift[4];
  u32 bits[4];
};

// Leaves out untouched and returns false for a format that is not one of these five. X1R5G5B5 and
// X4R4G4B4 share the entry of their alpha twins, so their top bits are read and written as alpha
// too.
bool Bit16LayoutOf(u32 fmt, Bit16Layout* out) {
  switch (fmt) {
    case FMT_R5G6B5:
      *out = {{11, 5, 0, 0}, {5, 6, 5, 0}};
      return true;
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
      *out = {{10, 5, 0, 15}, {5, 5, 5, 1}};
      return true;
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
      *out = {{8, 4, 0, 12}, {4, 4, 4, 4}};
      return true;
    default:
      return false;
  }
}

// A channel of the width as eight bits: shifted up, except that a set one-bit alpha is 255
// and a four-bit value other than 0 fills the low nibble.
u8 Widen(u32 c, u32 bits) {
  if (bits == 1) return c ? 255 : 0;
  // Filling the low nibble makes 15 become 255 and 9 become 159, while 0 stays 0. CopyPixel relies
  // on both ends, since it tests the widened alpha against 255 and 0. Narrowing by four bits gives
  // the original value back (159 >> 4 is 9).
  if (bits == 4) return u8(c ? c * 16 + 15 : 0);
  // Five- and six-bit channels keep zeros in their low bits, so a full channel comes out as 248 or
  // 252, not 255.
  return u8(c << (8 - bits));
}

}  // namespace

// On an unsupported format the four outputs are left unwritten, so a caller must check the result
// or have tested the format beforehand.
bool EngTextureDX9_GetColPartsFromBit16(u32 fmt, u16 v, u8* r, u8* g, u8* b, u8* a) {
  Bit16Layout l;
  if (!Bit16LayoutOf(fmt, &l)) {
    DebugError("EngTextureDX9_GetColPartsFromBit16", "Format not supported: %d", i32(fmt));
    return false;
  }
  u8* parts[4] = {r, g, b, a};
  // The shift binds tighter than the mask, so the field is moved down before it is cut to its
  // width. In R5G6B5 the pixel 0xF81F gives red 248, green 0, blue 248, and alpha 255 because that
  // format has no alpha field.
  for (int i = 0; i < 4; ++i)
    *parts[i] = l.bits[i] ? Widen(u32(v) >> l.shift[i] & ((1u << l.bits[i]) - 1), l.bits[i]) : 255;
  return true;
}

bool EngTextureDX9_SetBit16FromColParts(u32 fmt, u8 r, u8 g, u8 b, u8 a, u16* v) {
  Bit16Layout l;
  if (!Bit16LayoutOf(fmt, &l)) {
    DebugError("EngTextureDX9_SetBit16FromColParts", "Format not supported: %d", i32(fmt));
    return false;
  }
  const u8 parts[4] = {r, g, b, a};
  u32 bits = 0;
  // Each channel keeps only its top bits, without rounding, so a one-bit alpha is set from 128
  // upwards. In A4R4G4B4, red 255, green 128, blue 0 and alpha 64 pack to 0x4F80.
  for (int i = 0; i < 4; ++i)
    if (l.bits[i]) bits |= u32(parts[i]) >> (8 - l.bits[i]) << l.shift[i];
  *v = u16(bits);
  return true;
}

namespace {

constexpr const char* kCopy = "EngTextureDX9::CopyPartOfAnotherTexture";

// CopyPixel receives a single format for both sides and converts nothing, so the formats must
// match. The two 32-bit ones may mix because their colour bytes lie in the same places.
bool SameFormats(u32 from, u32 to) {
  if (from == to) return true;
  return (from == FMT_A8R8G8B8 && to == FMT_X8R8G8B8) ||
         (from == FMT_X8R8G8B8 && to == FMT_A8R8G8B8);
}

i32 Clamp(i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// One pixel of the copy, by the source's format; false for a format the copy cannot take.
bool CopyPixel(u32 fmt, i32 blend, const u8* s, u8* d) {
  switch (fmt) {
    case FMT_X8R8G8B8:
      memcpy(d, s, 4);
      return true;
    case FMT_A8R8G8B8: {
      u32 a = s[3];
      // With blending off or an opaque source the pixel is replaced whole, alpha included. A
      // source alpha of 0 falls through both branches and leaves the destination as it was.
      if (!blend || a == 255) {
        memcpy(d, s, 4);
      } else if (a != 0) {
        for (int c = 0; c < 3; ++c) {
          // Each product is divided on its own and truncated, so the sum cannot pass 255. Source
          // 200 at alpha 128 over destination 100 gives 100 + 49 = 149.
          u32 v = (s[c] * a) / 255 + (d[c] * (255 - a)) / 255;
          d[c] = u8(v > 255 ? 255 : v);
        }
        // The destination keeps the larger of the two alphas, so laying a faint pixel over a solid
        // one does not make it more transparent.
        if (a > d[3]) d[3] = u8(a);
      }
      return true;
    }
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_X4R4G4B4:
      // These formats are copied plainly whatever blend says.
      memcpy(d, s, 2);
      return true;
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4: {
      if (!blend) {
        memcpy(d, s, 2);
        return true;
      }
      // The pixels arrive as byte pointers, so they are moved through memcpy instead of being read
      // through a cast to u16.
      u16 sv, dv;
      memcpy(&sv, s, 2);
      memcpy(&dv, d, 2);
      u8 r, g, b, a, dr, dg, db, da;
      EngTextureDX9_GetColPartsFromBit16(fmt, sv, &r, &g, &b, &a);
      // A one-bit alpha widens to either 0 or 255, so A1R5G5B5 pixels are copied whole or skipped,
      // and only A4R4G4B4 can reach the partial case below.
      if (a == 255) {
        memcpy(d, s, 2);
      } else if (a != 0) {
        EngTextureDX9_GetColPartsFromBit16(fmt, dv, &dr, &dg, &db, &da);
        if (da < a) da = a;
        EngTextureDX9_SetBit16FromColParts(fmt, dr, dg, db, da, &dv);
        memcpy(d, &dv, 2);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool EngTextureDX9::CopyPartOfAnotherTexture(const EngTextureDX9* from, f32 fromX, f32 fromY,
                                             f32 fromW, f32 fromH, f32 toX, f32 toY, f32 toW,
                                             f32 toH, i32 blend) {
  if (!from) return DebugCheck(false, kCopy, "From texture not ok");
  if (!from->created || !from->texture) return DebugCheck(false, kCopy, "From texture not ok (2)");
  if (!created || !texture) return DebugCheck(false, kCopy, "To texture not ok");
  // Source and destination in one texture would be locked twice and overlap.
  if (from == this || from->texture == texture)
    return DebugCheck(false, kCopy, "From and to texture are the same");
  if (!SameFormats(from->format, format))
    return DebugCheck(false, kCopy, "Formats are not the same [%d,%d]", i32(from->format),
                      i32(format));
  // A negative size stands for the whole width or height of that texture. Zero is not replaced and
  // is refused by the checks that follow, which also keeps toW and toH valid as divisors.
  if (fromW < 0) fromW = f32(from->width);
  if (fromH < 0) fromH = f32(from->height);
  if (toW < 0) toW = f32(width);
  if (toH < 0) toH = f32(height);
  if (fromW <= 0 || fromH <= 0) return DebugCheck(false, kCopy, "Invalid from sizes");
  if (toW <= 0 || toH <= 0) return DebugCheck(false, kCopy, "Invalid to sizes");

  SurfaceDesc fd{}, td{};
  if (!EngUtilsDX9_CheckResult(kCopy, "GetLevelDesc (from)", from->texture->GetLevelDesc(0, &fd)) ||
      !EngUtilsDX9_CheckResult(kCopy, "GetLevelDesc (to)", texture->GetLevelDesc(0, &td)))
    return false;
  // The pixel size and the channel layout come from the recorded format, so it has to agree with
  // the real surface before any byte is addressed.
  if (fd.format != from->format || td.format != format)
    return DebugCheck(false, kCopy, "Formats are not the same (2)");
  LockedRect fl{}, tl{};
  if (!EngUtilsDX9_CheckResult(kCopy, "LockRect (from)", from->texture->LockRect(0, &fl, nullptr, 0)))
    return false;
  if (!EngUtilsDX9_CheckResult(kCopy, "LockRect (to)", texture->LockRect(0, &tl, nullptr, 0))) {
    // The source is already locked at this point and must be released before leaving.
    from->texture->UnlockRect(0);
    return false;
  }
  const u32 bytes = from->bitsPerPixel / 8;
  bool ok = true;
  const i32 y0 = i32(toY), x0 = i32(toX), xEnd = i32(toX + toW);
  // The source column of each destination column inside the texture, the same for every row
  // (-1 where it falls outside the source).
  const i32 xFirst = x0 < 0 ? 0 : x0, xLast = xEnd > width ? width : xEnd;
  // When the destination span lies wholly outside the texture, xLast can be below xFirst. The size
  // is then held at 0, since a negative difference would turn into a huge size_t.
  std::vector<i32> columns(size_t(xLast > xFirst ? xLast - xFirst : 0));
  for (i32 dx = xFirst; dx < xLast; ++dx) {
    // Stretching 64 source columns over 128 from zero origins takes destination column 101 to
    // 50.5, truncated to 50. The lower clamp matters when toX has a fraction: with toX 10.7, fromX
    // 5 and two source columns per destination column, column 10 maps to 3.6 and is brought back
    // to 5.
    i32 sx = Clamp(i32((f32(dx) - toX) * fromW / toW + fromX), i32(fromX), i32(fromX + fromW));
    columns[size_t(dx - xFirst)] = sx < 0 || sx >= from->width ? -1 : sx;
  }
  for (i32 dy = y0; ok && f32(dy) < f32(y0) + toH; ++dy) {
    i32 sy = Clamp(i32((f32(dy) - toY) * fromH / toH + fromY), i32(fromY), i32(fromY + fromH));
    // Rows outside either texture are skipped, not treated as an error, so a rectangle hanging
    // over an edge is cropped.
    if (dy < 0 || dy >= height || sy < 0 || sy >= from->height) continue;
    const u8* srow = static_cast<const u8*>(fl.bits) + size_t(sy) * size_t(fl.pitch);
    u8* drow = static_cast<u8*>(tl.bits) + size_t(dy) * size_t(tl.pitch);
    for (i32 dx = xFirst; dx < xLast; ++dx) {
      const i32 sx = columns[size_t(dx - xFirst)];
      if (sx < 0) continue;
      if (!CopyPixel(from->format, blend, srow + size_t(sx) * bytes, drow + size_t(dx) * bytes)) {
        // The format is the same for every pixel, so the first refusal ends both loops through ok.
        // Leaving by break instead of returning lets both textures be unlocked below.
        ok = false;
        break;
      }
    }
  }
  from->texture->UnlockRect(0);
  texture->UnlockRect(0);
  if (!ok) DebugError(kCopy, "Unsupported format 0x%x", from->format);
  return ok;
}

// Overwrites chosen channels of a rectangle in place. A negative r, g, b or a leaves that
// channel's stored value alone, and a negative w or h means the full width or height.
bool EngTextureDX9::TransformPixels(i32 x, i32 y, i32 w, i32 h, f32 r, f32 g, f32 b, f32 a) {
  static const char* kWhere = "EngTextureDX9::TransformPixels";
  if (!created || !texture) return DebugCheck(false, kWhere, "Texture not ok");
  const bool wide = format == FMT_X8R8G8B8 || format == FMT_A8R8G8B8;
  const bool narrow = format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5 ||
                      format == FMT_X4R4G4B4 || format == FMT_A4R4G4B4;
  if (!wide && !narrow) return DebugCheck(false, kWhere, "Unsupported format [%d]", i32(format));
  if (w < 0) w = width;
  if (h < 0) h = height;
  // Comparing x with width - w avoids the overflow that x + w could have. A full-width request
  // only fits at x 0: in a 256-wide texture, x 10 with w -1 becomes w 256 and is refused.
  if (x < 0 || w <= 0 || x > width - w || y < 0 || h <= 0 || y > height - h)
    return DebugCheck(false, kWhere, "Invalid sizes");
  SurfaceDesc desc{};
  if (!EngUtilsDX9_CheckResult(kWhere, "GetLevelDesc", texture->GetLevelDesc(0, &desc)))
    return false;
  if (desc.format != format)
    return DebugCheck(false, kWhere, "Formats problem (%d != %d)", i32(desc.format), i32(format));
  LockedRect locked;
  if (!LockDxSurface(kWhere, &locked)) return false;
  const f32 in[4] = {b, g, r, a};  // in the pixel's byte order
  u8 bytes[4];
  for (int c = 0; c < 4; ++c) bytes[c] = EngColourByte(in[c]);
  // A 32-bit pixel's channels set (a negative value keeps the channel; X8R8G8B8 keeps its X).
  bool set[4];
  for (int c = 0; c < 4; ++c) set[c] = in[c] >= 0.0f && (c < 3 || format == FMT_A8R8G8B8);
  // Only A8R8G8B8 with all four channels given can qualify, because set[3] is false for X8R8G8B8.
  // Such pixels are written in one go.
  const bool whole = set[0] && set[1] && set[2] && set[3];
  for (i32 row = y; row < y + h; ++row) {
    u8* p = static_cast<u8*>(locked.bits) + size_t(row) * size_t(locked.pitch);
    for (i32 col = x; col < x + w; ++col) {
      if (wide) {
        u8* px = p + size_t(col) * 4;
        if (whole) {
          memcpy(px, bytes, 4);
          continue;
        }
        for (int c = 0; c < 4; ++c)
          if (set[c]) px[c] = bytes[c];
        continue;
      }
      u16 v;
      memcpy(&v, p + size_t(col) * 2, 2);
      u8 ch[4];  // b, g, r, a
      const bool oneBit = format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5;
      if (oneBit) {
        // The plain multiples here differ from Widen, but narrowing drops the same low bits again,
        // so a channel that is not set returns unchanged: 19 becomes 152, and 152 >> 3 is 19.
        ch[0] = u8((v & 31) * 8);
        ch[1] = u8((v >> 5 & 31) * 8);
        ch[2] = u8((v >> 10 & 31) * 8);
        ch[3] = (v & 0x8000) ? 255 : 0;
      } else {
        ch[0] = u8((v & 15) * 16);
        ch[1] = u8((v >> 4 & 15) * 16);
        ch[2] = u8((v >> 8 & 15) * 16);
        ch[3] = u8((v >> 12 & 15) * 16);
      }
      for (int c = 0; c < 4; ++c)
        if (in[c] >= 0.0f) ch[c] = bytes[c];
      // The format was limited to the narrow ones above, so this conversion cannot fail. The
      // arguments run from ch[2] down because ch is held blue first.
      EngTextureDX9_SetBit16FromColParts(oneBit ? u32(FMT_A1R5G5B5) : u32(FMT_A4R4G4B4), ch[2],
                                         ch[1], ch[0], ch[3], &v);
      memcpy(p + size_t(col) * 2, &v, 2);
    }
  }
  UnlockDxSurface();
  return true;
}
