/*
 * Renders a font file's characters through FreeType into coverage sheets and owns the results.
 * Create first walks the characters only to count sheets, sizes the lists from that count, then
 * walks them again to render, so both walks must meet the same cells in the same order. The sheet
 * pixels live just for the second walk. The created flag turns 1 at the very end; until then a
 * guard frees whatever a failed attempt made. SetEffects must come before Create, and Destroy
 * before another Create on a live font.
 */
#include "Engine/Font/EngFont.h"

#include <cstring>
#include <new>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Font/EngFontBuild.h"

namespace {
constexpr const char* kCreate = "EngFont::Create";
// FreeType renders at the font size x 64 (26.6 points) at this resolution.
constexpr FT_UInt kDpi = 150;

// A table shorter than the range leaves the characters past its end wanted: with length 128,
// character 200 is still rendered.
bool Wanted(i32 c, const u8* table, i32 length) { return !table || c >= length || table[c]; }

// FreeType's library and face, closed on every way out of Create.
struct FreeTypeSession {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, because FT_Done_FreeType also discards the faces still open in the
  // library.
  ~FreeTypeSession() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

template <typename T>
T* NewArray(i32 count) {
  // The trailing () zeroes the elements, so FreeLists can tell a texture that was never made from
  // a real one.
  return new (std::nothrow) T[size_t(count)]();
}
}  // namespace

EngFont::EngFont() { Reset(); }

EngFont::~EngFont() { Destroy(); }

void EngFont::Reset() {
  created = 0;
  lineHeight = 0.0f;
  memset(&effects, 0, sizeof effects);
  sheetNumbers = nullptr;
  charCount = 0;
  sheetSide = ENG_FONT_SHEET_SIDE;
  sheetCount = 0;
  scaleX = scaleY = 1.0f;
  scaled = 0;
  for (f32& v : colour) v = 1.0f;
  colourSet = 0;
  for (f32& v : advances) v = 0.0f;
  sheetTextures = nullptr;
  charQuads = nullptr;
  charPlacements = nullptr;
  glyphRun = nullptr;
  sheetFormat = 0;
  twoChannels = 0;
  sheetPixels = nullptr;
}

void EngFont::SetEffects(const EngFontEffects* e) {
  if (e)
    effects = *e;
  else
    memset(&effects, 0, sizeof effects);
}

// The lists Create makes, freed whether or not Create finished.
static void FreeLists(EngFont* f) {
  delete[] f->sheetNumbers;
  delete[] f->charPlacements;
  delete[] f->charQuads;
  // Needs sheetCount as it was when the list was allocated, which is why the count is cleared
  // last.
  if (f->sheetTextures) {
    for (i32 i = 0; i < f->sheetCount; ++i)
      if (f->sheetTextures[i]) f->sheetTextures[i]->Release();
    delete[] f->sheetTextures;
  }
  delete[] f->sheetPixels;
  if (f->glyphRun) f->glyphRun->Release();
  f->glyphRun = nullptr;
  f->sheetNumbers = nullptr;
  f->charPlacements = nullptr;
  f->charQuads = nullptr;
  f->sheetTextures = nullptr;
  f->sheetPixels = nullptr;
  f->sheetCount = 0;
}

void EngFont::Destroy() {
  // Leaving early also keeps the effects set for the coming Create; a Destroy that does free
  // clears them through Reset, so SetEffects has to follow it.
  if (!created && !sheetNumbers && !sheetTextures && !charQuads && !charPlacements &&
      !sheetPixels && !glyphRun)
    return;
  FreeLists(this);
  Reset();
}

static bool CheckArguments(const EngFont* f, const char* fileName, u8 twoChannels, i32 size,
                           i32 firstChar, i32 lastChar) {
  if (!fileName || !fileName[0]) {
    DebugError(kCreate, "No font file name specified");
    return false;
  }
  if (!EngFileExists(fileName)) {
    DebugError(kCreate, "Could not find file <%s>", fileName);
    return false;
  }
  if (f->created) {
    DebugError(kCreate, "FD already setup");
    return false;
  }
  if (firstChar < 0 || firstChar > lastChar) {
    DebugError(kCreate, "Bad min_char_needed [%d]", firstChar);
    return false;
  }
  // The upper bound keeps every code inside advances, which has 256 entries.
  if (lastChar < 32 || lastChar > 255) {
    DebugError(kCreate, "Bad max_char_needed [%d]", lastChar);
    return false;
  }
  if (size < 8 || size > f->sheetSide) {
    DebugError(kCreate, "Bad max bitmap size [%d]", size);
    return false;
  }
  if (twoChannels > 1) {
    DebugError(kCreate, "Bad has_two_channels [%d]", twoChannels);
    return false;
  }
  if (EngDeviceGraphicsType() == 1 && !g_EngD3DDevice) {
    DebugError(kCreate, "No directx9 device");
    return false;
  }
  return true;
}

// The counting pass: every wanted character the face has takes a cell; no pixel is touched.
static void CountSheets(EngFont* f, EngFontBuild* b, i32 firstChar, i32 lastChar,
                        const u8* table, i32 length) {
  for (i32 c = firstChar; c <= lastChar; ++c) {
    if (!Wanted(c, table, length) || FT_Get_Char_Index(b->face, FT_ULong(c)) == 0) continue;
    EngFontGlyph glyph;
    // A glyph that cannot be loaded takes no cell; the rendering pass drops it.
    if (EngFontLoadGlyph(b, c, kCreate, &glyph) != EFG_DONE) {
      EngFontGlyphDone(&glyph);
      continue;
    }
    i32 w, h, x, y;
    EngFontGetGlyphCellSize(&f->effects, glyph.bitmap.width, glyph.bitmap.rows, &w, &h);
    EngFontGlyphDone(&glyph);
    EngFontAllocSheetPart(f, b, w, h, &x, &y, 1);
  }
}

// A failure part way leaves the earlier lists in place for Create's guard to free.
static bool AllocateLists(EngFont* f) {
  f->sheetTextures = NewArray<plat::gfx::Texture*>(f->sheetCount);
  if (!f->sheetTextures) {
    DebugError(kCreate, "No memory for texture list");
    return false;
  }
  f->charQuads = new (std::nothrow) EngVertexBufferDX9[size_t(f->charCount)];
  if (!f->charQuads) {
    DebugError(kCreate, "No memory for vertex buffer list");
    return false;
  }
  f->charPlacements = NewArray<EngFontCharPlacement>(f->charCount);
  if (!f->charPlacements) {
    DebugError(kCreate, "No memory for trans list");
    return false;
  }
  return true;
}

static void DropChar(EngFont* f, i32 c) {
  f->sheetNumbers[c] = -1;
  f->advances[c] = 0.0f;
  // The quad may exist already if rendering failed after making it.
  if (f->charQuads) f->charQuads[c].Release();
}

bool EngFont::Create(const char* fileName, u8 twoChannelsArg, i32, i32 size, i32 firstChar,
                     i32 lastChar, const u8* neededTable, i32 neededTableLength, f32 xScale,
                     f32 yScale, f32 yOffset, f32 lineOffset, f32, f32, f32, f32,
                     u8 placeQuads) {
  // Comes before any field is written, so a refused call leaves a live font as it was.
  if (!CheckArguments(this, fileName, twoChannelsArg, size, firstChar, lastChar)) return false;
  // The lists are indexed by character code, not by distance from firstChar: 32 to 126 needs 127
  // entries.
  charCount = lastChar + 1;
  twoChannels = twoChannelsArg;
  // What a failed creation made goes at once, so the font can be created again.
  struct FreeOnFailure {
    EngFont* font;
    ~FreeOnFailure() {
      if (!font->created) FreeLists(font);
    }
  } freeOnFailure{this};

  FreeTypeSession ft;
  if (FT_Init_FreeType(&ft.library) != 0) {
    ft.library = nullptr;
    DebugError(kCreate, "FT_Init_FreeType Failed");
    return false;
  }
  if (FT_New_Face(ft.library, fileName, 0, &ft.face) != 0) {
    ft.face = nullptr;
    DebugError(kCreate, "Problem loading font <%s>", fileName);
    return false;
  }
  // Set before rendering, since each quad's vertical offset subtracts it. Size 24, yScale 0.5 and
  // lineOffset 2 give 14.
  lineHeight = f32(size) * yScale + lineOffset;
  // Size 24 at 150 dpi is 24 x 150 / 72 = 50 pixels per em.
  FT_Set_Char_Size(ft.face, FT_F26Dot6(size) * 64, FT_F26Dot6(size) * 64, kDpi, kDpi);

  sheetNumbers = NewArray<i32>(charCount);
  if (!sheetNumbers) {
    DebugError(kCreate, "No memory for sheet number list");
    return false;
  }
  for (i32 c = 0; c < charCount; ++c) sheetNumbers[c] = -1;

  EngFontBuild build{};
  build.face = ft.face;
  build.scaleX = xScale;
  build.scaleY = yScale;
  build.yOffset = yOffset;
  build.placeQuads = placeQuads;
  build.withDevice = EngDeviceGraphicsType() == 1;
  CountSheets(this, &build, firstChar, lastChar, neededTable, neededTableLength);
  sheetCount = build.cursor.sheetCount;
  if (sheetCount == 0) {
    DebugError(kCreate, "No sheets");
    return false;
  }
  if (build.withDevice && !AllocateLists(this)) return false;

  const i32 pixelBytes = sheetSide * sheetSide * EngFontChannels(this);
  delete[] sheetPixels;
  // Left unfilled: the first cell opens a sheet, and EngFontAllocSheetPart clears the pixels at
  // that point.
  sheetPixels = new (std::nothrow) u8[size_t(pixelBytes)];
  if (!sheetPixels) {
    DebugError(kCreate, "Could not create sheet data");
    return false;
  }

  // Restarting from an empty cursor replays the counted layout, so sheet numbers stay within
  // sheetCount.
  build.cursor = EngFontSheetCursor{};
  for (i32 c = firstChar; c <= lastChar; ++c) {
    if (!Wanted(c, neededTable, neededTableLength)) {
      DropChar(this, c);
      continue;
    }
    i32 result = EngFontParseLetter(this, &build, c);
    if (result == EFG_FAILED) DebugError(kCreate, "EngFont::ParseLetter Failed <%d - %c>", c, c);
    if (result != EFG_DONE) DropChar(this, c);
  }
  // A sheet is written out when the next one opens; the last has no successor, so it is written
  // here.
  EngFontCopySheetDataToTexture(this, build.cursor.sheetCount - 1);
  delete[] sheetPixels;
  sheetPixels = nullptr;

  scaleX = scaleY = 1.0f;
  scaled = 0;
  for (f32& v : colour) v = 1.0f;
  colourSet = 0;
  // From here on freeOnFailure leaves the lists alone.
  created = 1;
  return true;
}
