// The glyph sheets as Direct3D textures: placing cells, making each sheet's texture and each
// character's quad, and writing a finished sheet's coverage into its texture.
#include <cstddef>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Font/EngFontBuild.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Platform/Gfx/GfxMath.h"
#include "Platform/Gfx/GfxTexture.h"

using namespace plat::gfx;

namespace {
constexpr const char* kMakeQuad = "EngFont::CreateTextureFromData_DX9";
constexpr const char* kCopySheet = "EngFont::CopySheetDataToTexture";

// The texel of coverage v: white with alpha v (with two channels, the second channel's
// coverage is the grey, so a shadow comes out dark). The 16-bit formats keep the top bits.
void WriteTexel(u32 format, u8* texel, u8 v, u8 grey) {
  if (format == FMT_A8R8G8B8) {
    texel[0] = texel[1] = texel[2] = grey;
    texel[3] = v;
    return;
  }
  u16 word = 0;
  EngTextureDX9_SetBit16FromColParts(format, grey, grey, grey, v, &word);
  memcpy(texel, &word, 2);
}

// The list entry is set only on success, so a failed sheet stays nullptr and the next character
// placed on it tries again.
bool MakeSheetTexture(EngFont* f, i32 sheet) {
  u32 format = 0;
  EngUtilsDX9_GetSupportedSurfaceFormat(&format, 1);
  f->sheetFormat = format;
  Texture* texture = nullptr;
  // Only level 0 is ever filled.
  if (!EngUtilsDX9_CheckResult(kCopySheet, "D3DXCreateTexture",
                               CreateTexture(g_EngD3DDevice, u32(f->sheetSide),
                                             u32(f->sheetSide), kDefault, 0, format,
                                             POOL_MANAGED, &texture)) ||
      !texture)
    return false;
  f->sheetTextures[sheet] = texture;
  return true;
}
}  // namespace

bool EngFontAllocSheetPart(EngFont* f, EngFontBuild* b, i32 w, i32 h, i32* x, i32* y,
                           u8 countingOnly) {
  // Works on a copy, so a cell that is refused leaves the build's cursor where it was.
  EngFontSheetCursor next = b->cursor;
  EngFontPlacement placement =
      EngFontSheetPlace(&next, f->sheetSide, EngFontCellGap(&f->effects), w, h, x, y);
  if (placement == EFP_TOO_LARGE) {
    if (!countingOnly)
      DebugError("EngFont::AllocSheetPart", "Cell larger than a sheet (%d x %d)", w, h);
    return false;
  }
  if (placement == EFP_NEW_SHEET && !countingOnly) {
    if (!f->sheetPixels) {
      DebugError("EngFont::AllocSheetPart", "Sheet data not created (%d)", b->cursor.sheetCount);
      return false;
    }
    // The build's cursor still describes the sheet being left, so its count minus one is that
    // sheet; for the very first cell this is -1, which the copy ignores. Writing has to precede
    // the memset, as all sheets share one pixel buffer.
    EngFontCopySheetDataToTexture(f, b->cursor.sheetCount - 1);
    memset(f->sheetPixels, 0,
           size_t(f->sheetSide) * size_t(f->sheetSide) * size_t(EngFontChannels(f)));
  }
  b->cursor = next;
  return true;
}

// Needs advances[c] and lineHeight set beforehand, since both go into the placement. False may
// come after sheetNumbers[c] is written; DropChar is what takes that back.
bool EngFontCreateTextureFromData_DX9(EngFont* f, EngFontBuild* b, i32 c, const u8* cell, i32 w,
                                      i32 h, const EngFontGlyph* glyph) {
  if (!f->sheetPixels) {
    DebugError(kMakeQuad, "Sheet data not created");
    return false;
  }
  i32 x = 0, y = 0;
  if (!EngFontAllocSheetPart(f, b, w, h, &x, &y, 0)) return false;
  const i32 sheet = b->cursor.sheetCount - 1;
  // The counting pass sized the lists; a rendering that needs more sheets is refused.
  if (sheet >= f->sheetCount) {
    DebugError(kMakeQuad, "Sheet %d beyond the %d counted", sheet, f->sheetCount);
    return false;
  }
  EngFontCopyCellToSheet(cell, w, h, EngFontChannels(f), f->sheetPixels, f->sheetSide, x, y);
  f->sheetNumbers[c] = sheet;
  // The first character to land on a sheet makes its texture and later ones share it. The texels
  // arrive only when the sheet is finished.
  if (!f->sheetTextures[sheet] && !MakeSheetTexture(f, sheet)) return false;
  if (!f->charQuads) {
    DebugError(kMakeQuad, "Internal Error (1)");
    return false;
  }
  if (!f->charPlacements) {
    DebugError(kMakeQuad, "Internal Error (2)");
    return false;
  }
  EngVertexBufferDX9& quad = f->charQuads[c];
  if (!quad.Create(EVBT_POS_COL_TEX, f->sheetTextures[sheet])) return false;
  EngFontCharPlacement& place = f->charPlacements[c];
  place.xOffset = f32(glyph->left) * b->scaleX;
  place.yOffset = f32(glyph->top) * b->scaleY + b->yOffset - f->lineHeight;
  place.advance = f->advances[c];
  if (!b->placeQuads) {
    DebugError(kMakeQuad, "normal polygon order not finished");
    return true;
  }
  const f32 s = f32(f->sheetSide);
  // Half the border, as a fraction of the sheet, widens the texture rectangle on each side: border
  // 4 on a 512 sheet gives 2 / 512, or two texels. The quad's own size does not grow with it.
  const f32 d = (f32(f->effects.border) * 0.5f) / s;
  quad.SetPositions(0.0f, 0.0f, f32(w) * b->scaleX, f32(h) * b->scaleY);
  quad.SetTextureCoordinates(f32(x) / s - d, f32(y) / s - d, f32(x + w) / s + d,
                             f32(y + h) / s + d);
  return true;
}

void EngFontCopySheetDataToTexture(EngFont* f, i32 sheet) {
  if (!f->sheetPixels || sheet < 0) return;
  if (sheet >= f->sheetCount) {
    DebugError(kCopySheet, "Invalid sheet num %d (%d)", sheet, f->sheetCount);
    return;
  }
  const i32 channels = EngFontChannels(f);
  const i32 side = f->sheetSide;
  // The blur changes the shared pixels themselves, so each finished sheet should pass through here
  // once; a second call would blur it again.
  BinomColor(channels, f->effects.blurPasses2, f->effects.blurPasses1, side, side,
             f->sheetPixels, side * side * channels);
  if (!g_EngD3DDevice) return;
  if (!f->sheetTextures) {
    DebugError(kCopySheet, "m_sheet_texs_dx9 = NULL");
    return;
  }
  Texture* texture = f->sheetTextures[sheet];
  if (!texture) {
    DebugError(kCopySheet, "Sheet tex [%d] not created", sheet);
    return;
  }
  SurfaceDesc desc{};
  if (!EngUtilsDX9_CheckResult(kCopySheet, "GetLevelDesc", texture->GetLevelDesc(0, &desc)))
    return;
  LockedRect locked{};
  if (!EngUtilsDX9_CheckResult(kCopySheet, "LockRect", texture->LockRect(0, &locked, nullptr, 0)))
    return;
  if (desc.format != FMT_A8R8G8B8 && desc.format != FMT_A1R5G5B5 &&
      desc.format != FMT_A4R4G4B4) {
    DebugError(kCopySheet, "Unsupported format %lu", static_cast<unsigned long>(desc.format));
    // Every way out after a successful LockRect has to unlock, or the texture stays locked.
    texture->UnlockRect(0);
    return;
  }
  const i32 bytes = desc.format == FMT_A8R8G8B8 ? 4 : 2;
  // The texture's real size is asked for rather than assumed, and the smaller side bounds the
  // loops, so neither buffer is overrun.
  const i32 width = i32(desc.width) < side ? i32(desc.width) : side;
  const i32 height = i32(desc.height) < side ? i32(desc.height) : side;
  for (i32 row = 0; row < height; ++row) {
    // The pitch can exceed width x bytes, so each row starts from it rather than from where the
    // last one ended.
    u8* texel = static_cast<u8*>(locked.bits) + ptrdiff_t(row) * locked.pitch;
    const u8* p = f->sheetPixels + size_t(row) * size_t(side) * size_t(channels);
    for (i32 col = 0; col < width; ++col, texel += bytes, p += channels)
      WriteTexel(desc.format, texel, p[0], channels > 1 ? p[1] : 255);
  }
  texture->UnlockRect(0);
}

// Bottom is 0 and top is the height, so y grows upward and a y counted from the top must be
// flipped beforehand. In mode 1, (320, 240) lands at the centre.
void EngFontDX9_SetTextProjection(EngDeviceDX9* d, u8 mode) {
  if (mode == 2) return;
  f32 right = 640.0f, top = 480.0f;
  if (mode == 0) {
    right = f32(g_EngMiscScreenWidth);
    top = f32(g_EngMiscScreenHeight);
  }
  Matrix ortho;
  MatrixOrthoOffCenterLH(&ortho, 0.0f, right, 0.0f, top, -1.0f, 1.0f);
  EngMatrix projection;
  memcpy(projection.m, ortho.m, sizeof projection.m);
  d->SetProjectionMatrix(&projection);
}

void EngFontDX9_SetDiffuseFromMaterial(u8 fromMaterial) {
  if (g_EngD3DDevice)
    g_EngD3DDevice->SetRenderState(RS_DIFFUSEMATERIALSOURCE,
                                   fromMaterial ? MCS_MATERIAL : MCS_COLOR1);
}

void EngFontDX9_SetTextMaterial(const f32* rgba) {
  if (!g_EngD3DDevice) return;
  // Lit by nothing but its emissive colour: the text takes the colour whatever the lights.
  Material m{};
  // Lit vertices take their alpha from the diffuse colour, so the text's alpha must be here
  // although the rest of diffuse is black.
  m.diffuse = {0.0f, 0.0f, 0.0f, rgba[3]};
  m.ambient = m.diffuse;
  m.specular = m.diffuse;
  m.emissive = {rgba[0], rgba[1], rgba[2], rgba[3]};
  m.power = 0.0f;
  g_EngD3DDevice->SetMaterial(&m);
}

namespace {
constexpr const char* kRun = "EngFont::DrawString";
constexpr i32 kQuadVertices = 4;
constexpr i32 kGlyphVertices = 6;
// The two triangles of a quad's strip, in the order a strip gives them.
constexpr i32 kStripAsList[kGlyphVertices] = {0, 1, 2, 2, 1, 3};

const EngVertexTypeInfo& RunType() { return *EngVertexTypeGetInfo(EVBT_POS_COL_TEX); }

// The run buffer, made at the first drawing, locked for writing; nullptr (logged) when it
// cannot be had.
u8* LockRun(EngFont* f) {
  const EngVertexTypeInfo& type = RunType();
  const u32 bytes = u32(ENG_FONT_RUN_GLYPHS * kGlyphVertices) * type.stride;
  // The buffer is kept from one string to the next until FreeLists releases it; the managed pool
  // lets it survive a device reset.
  if (!f->glyphRun &&
      !EngUtilsDX9_CheckResult(kRun, "CreateVertexBuffer",
                               g_EngD3DDevice->CreateVertexBuffer(bytes, USAGE_WRITEONLY, type.fvf,
                                                                  POOL_MANAGED, &f->glyphRun,
                                                                  nullptr))) {
    f->glyphRun = nullptr;
    return nullptr;
  }
  void* data = nullptr;
  if (!EngUtilsDX9_CheckResult(kRun, type.lockName, f->glyphRun->Lock(0, bytes, &data, 0)))
    return nullptr;
  return static_cast<u8*>(data);
}

// Writes the glyph's two triangles, its quad's vertices moved by the placement; false when
// the quad cannot be read.
bool PlaceGlyph(EngFont* f, const EngFontPlacedGlyph& g, u8* out) {
  const EngVertexTypeInfo& type = RunType();
  VertexBuffer* quad = f->charQuads[g.c].vertexBuffer;
  void* data = nullptr;
  if (!EngUtilsDX9_CheckResult(kRun, type.lockName,
                               quad->Lock(0, kQuadVertices * type.stride, &data, 0)))
    return false;
  const u8* corners = static_cast<const u8*>(data);
  // Elements 12 to 14 are the translation: a matrix that is identity but for m[12] = 30 moves a
  // corner at x = 5 to 35.
  const f32* m = g.placement;
  for (i32 i = 0; i < kGlyphVertices; i++, out += type.stride) {
    const u8* in = corners + kStripAsList[i] * type.stride;
    // Colour and texture coordinates carry over as they are; the position is the vertex's first 12
    // bytes and is overwritten below with the moved one.
    memcpy(out, in, type.stride);
    f32 p[3];
    memcpy(p, in, sizeof p);
    // Row vector times the placement.
    const f32 moved[3] = {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12],
                          p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
                          p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
    memcpy(out, moved, sizeof moved);
  }
  quad->Unlock();
  return true;
}

// One sheet's glyphs, from first on, in one call.
void DrawSheet(EngFont* f, const EngFontPlacedGlyph* glyphs, i32 first, i32 count) {
  Texture* sheet = f->charQuads[glyphs[first].c].texture;
  u8* vertices = LockRun(f);
  if (!vertices) return;
  const EngVertexTypeInfo& type = RunType();
  i32 written = 0;
  for (i32 i = first; i < count; i++) {
    if (f->charQuads[glyphs[i].c].texture != sheet) continue;
    // A glyph whose quad cannot be read does not advance written, so the next one takes its slot
    // and the run has no gap.
    if (PlaceGlyph(f, glyphs[i], vertices + size_t(written) * kGlyphVertices * type.stride))
      written++;
  }
  // Direct3D must not draw from a locked buffer, and the unlock is due even when nothing was
  // written, so it precedes the check.
  f->glyphRun->Unlock();
  if (written == 0) return;
  g_EngD3DDevice->SetTexture(0, sheet);
  g_EngD3DDevice->SetFVF(type.fvf);
  g_EngD3DDevice->SetStreamSource(0, f->glyphRun, 0, type.stride);
  g_EngD3DDevice->DrawPrimitive(PT_TRIANGLELIST, 0, u32(written * 2));
  // The device keeps a reference to a bound texture; unbinding leaves the sheet to be freed with
  // the font.
  g_EngD3DDevice->SetTexture(0, nullptr);
}
}  // namespace

void EngFontDX9_DrawGlyphs(EngFont* f, const EngFontPlacedGlyph* glyphs, i32 count) {
  if (!g_EngD3DDevice) return;
  for (i32 i = 0; i < count; i++) {
    Texture* sheet = f->charQuads[glyphs[i].c].texture;
    bool drawn = false;
    // Looks back for an earlier glyph on the same sheet, since that one's DrawSheet already took
    // this glyph along. With sheets 0, 1, 0, the first pass draws glyphs 0 and 2, the second draws
    // glyph 1, and the third draws nothing.
    for (i32 j = 0; j < i && !drawn; j++) drawn = f->charQuads[glyphs[j].c].texture == sheet;
    if (!drawn) DrawSheet(f, glyphs, i, count);
  }
}
