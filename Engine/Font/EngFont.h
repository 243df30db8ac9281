// A font rendered once, at creation, through FreeType into a few 512 x 512 sheets of glyph
// coverage (with an optional border, drop shadow and blur baked in), with one textured quad
// and one placement record per character. Drawing only places those quads in the 640 x 480
// virtual screen; measuring uses only the advances.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Device/EngVertexBufferDX9.h"

constexpr i32 ENG_FONT_SHEET_SIDE = 512;
constexpr i32 ENG_FONT_MAX_CHARS = 256;
// The longest line part the word wrap draws in one go.
constexpr i32 ENG_FONT_MAX_LINE_PART = 255;
// The most glyphs drawn in one call; a longer run of one sheet takes more calls.
constexpr i32 ENG_FONT_RUN_GLYPHS = 128;

// The glyph effects of the next Create: sixteen 32-bit words, all zero for none.
struct EngFontEffects {
  i32 border;            // empty pixels on every side of each glyph cell
  i32 shadowX;           // drop-shadow offset in pixels (0, 0: no shadow)
  i32 shadowY;
  f32 shadowStrength1;   // multiplier of the coverage for the shadow
  f32 shadowStrength2;   // the same for the second channel of two-channel sheets
  i32 blurPasses1;       // passes of the sheet blur
  i32 blurPasses2;       // the same for the second channel
  u32 reserved[9];
};
static_assert(sizeof(EngFontEffects) == 64);

// Placement of a character's quad, in drawing units.
struct EngFontCharPlacement {
  f32 xOffset;
  f32 yOffset;
  f32 advance;
};

class EngFont {
 public:
  EngFont();
  ~EngFont();
  EngFont(const EngFont&) = delete;
  EngFont& operator=(const EngFont&) = delete;

  // Every field to its empty value (frees nothing).
  void Reset();
  // Copies the effects for the next Create (nullptr clears them).
  void SetEffects(const EngFontEffects* effects);
  // Renders the characters first..last of the font file into sheets. twoChannels must be 0
  // or 1; size 8..512 points; last 32..255. neededTable (length entries) picks characters
  // when given. scaleX, scaleY: drawing units per glyph pixel; yOffset is added to each
  // glyph's vertical placement, lineOffset to size x scaleY for the line height. The
  // unused arguments are kept for the callers' sake. placeQuads must be 1.
  bool Create(const char* fileName, u8 twoChannels, i32 unused1, i32 size, i32 firstChar,
              i32 lastChar, const u8* neededTable, i32 neededTableLength, f32 scaleX, f32 scaleY,
              f32 yOffset, f32 lineOffset, f32 unused2, f32 unused3, f32 unused4, f32 unused5,
              u8 placeQuads);
  // Frees everything Create made, then Reset; nothing when not created.
  void Destroy();
  bool IsCreated() const { return created != 0; }

  // Colour and scale stay until changed; Create resets them to white and 1, 1.
  // A negative component leaves that component as it is.
  void SetColour(f32 r, f32 g, f32 b, f32 a);
  void SetColourP(const f32* rgba);
  // Scaled unless both are exactly 1; never when either is exactly 0.
  void SetScale(f32 x, f32 y);
  void GetScale(f32* x, f32* y) const;
  // The sum of the advances, times scale x when scaled.
  f32 GetStringWidth(const char* text) const;
  // The line height, times scale y when asked and scaled.
  f32 GetHeight(u8 applyScale) const;

  // One line at (x, y), y from the top of the 640 x 480 space; needs a prepared state.
  // maxChars 0 draws every character; maxWidth 0 or less sets no width limit.
  void DrawString(f32 x, f32 y, const char* text, i32 maxChars, f32 maxWidth);
  // Horizontal align 0 left, 1 centre, 2 right; vertical align 0 top, 1 middle, 2 bottom.
  void DoDrawStringAligned(f32 x, f32 y, u8 horizontalAlign, u8 verticalAlign, const char* text,
                           i32 maxChars, f32 maxWidth, u8 autoPrepare);
  void DrawStringAligned(f32 x, f32 y, u8 horizontalAlign, u8 verticalAlign, const char* text,
                         u8 autoPrepare);
  // Word-wrapped text in the box (x, y, width, height), from line firstLine on, or only its
  // measurement when draw is 0. Every out pointer may be nullptr.
  void DrawMultilineText(f32 x, f32 y, f32 width, f32 height, u8 horizontalAlign,
                         u8 verticalAlign, const char* text, u8 draw, i32 firstLine,
                         f32* outWidth, f32* outHeight, i32* outLines, u8* outDone);

  u8 created;
  f32 lineHeight;
  EngFontEffects effects;
  i32* sheetNumbers;  // per character code 0..charCount-1; -1 when the character has none
  i32 charCount;
  i32 sheetSide;
  i32 sheetCount;
  f32 scaleX;
  f32 scaleY;
  u8 scaled;
  f32 colour[4];
  u8 colourSet;
  f32 advances[ENG_FONT_MAX_CHARS];
  plat::gfx::Texture** sheetTextures;    // one per sheet
  EngVertexBufferDX9* charQuads;         // one per character code
  EngFontCharPlacement* charPlacements;  // one per character code
  // The glyph quads of a string that share a sheet, placed and drawn in one call; made at
  // the first drawing.
  plat::gfx::VertexBuffer* glyphRun;
  u32 sheetFormat;
  u8 twoChannels;
  u8* sheetPixels;  // the sheet being filled; exists only during Create
};

// Whether a character the font lacks is reported while creating (on at start).
void EngFontSetLogMissingChars(u8 on);
// ' ' or the tab: the word separators of the word wrap.
bool EngFontIsSpaceOrTab(u8 c);
// Answers the x recorded by the last DrawString, then tracks character index in the next
// one (-1 tracks nothing; the text's length records the end of the line).
f32 EngFontTrackCharXPos(i32 index);

// Text drawing's preparation: the orthographic 640 x 480 space (mode 1, the one the program
// uses), lighting and the material for the colour, texture-alpha modulation, blending type 0.
void EngFontPrepareForDrawing(u8 mode);
void EngFontPrepareForDrawingRotated(u8 mode);
// True when a preparation of the same kind was in force already; preparedOut tells the
// caller that it must undo the preparation made here.
bool EngFontPrepareForDrawingIfNeeded(u8 mode, u8* preparedOut);
bool EngFontPrepareForDrawingRotatedIfNeeded(u8 mode, u8* preparedOut);
void EngFontRestoreAfterDrawing();
bool EngFontIsPreparedForDrawing();
// With save: remembers whether and how text drawing is prepared, and undoes it; without:
// prepares again as remembered.
void EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(u8 save);
