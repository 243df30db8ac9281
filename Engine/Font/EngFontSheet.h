// The CPU side of a font's glyph sheets: the size of a glyph's cell with its effects, where a
// cell goes on the sheets, how a glyph bitmap is written into its cell (with its shadow), and
// the binomial blur of a sheet. Nothing here touches the graphics device or FreeType.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Font/EngFont.h"

// Where the next cell goes: the sheet being filled and its cursor. sheetCount 0: none open.
struct EngFontSheetCursor {
  i32 sheetCount;
  i32 x;
  i32 y;
  i32 rowHeight;
};

// What EngFontSheetPlace decided.
enum EngFontPlacement : i32 {
  EFP_TOO_LARGE = -1,  // the cell does not fit on an empty sheet
  EFP_SAME_SHEET = 0,
  EFP_NEW_SHEET = 1,  // the cell opened the next sheet (sheetCount grew)
};

// The cell of a bitmap of width x rows pixels: the bitmap with the border on every side
// and room for the shadow; 2 x 2 (empty) for no bitmap or an absurd one.
void EngFontGetGlyphCellSize(const EngFontEffects* effects, i32 width, i32 rows, i32* cellWidth,
                             i32* cellHeight);
// Gap between cells: the border and two pixels.
i32 EngFontCellGap(const EngFontEffects* effects);
// Places a cell on the sheets of side pixels, moving the cursor; the place goes to x, y.
EngFontPlacement EngFontSheetPlace(EngFontSheetCursor* cursor, i32 side, i32 gap, i32 cellWidth,
                                   i32 cellHeight, i32* x, i32* y);

// An 8-bit coverage bitmap as FreeType gives it: rows one pitch apart, a negative pitch
// meaning the rows are stored bottom-up.
struct EngFontBitmap {
  const u8* buffer;
  i32 width;
  i32 rows;
  i32 pitch;
};
// Writes the bitmap into the cleared cell (cellWidth x cellHeight pixels of channels bytes)
// at the border, with the shadow under it when the effects have one; nothing lands outside
// the cell. The first channel holds the shadow and the glyph's solid part; a second channel
// holds the glyph's whole coverage.
void EngFontWriteGlyphCell(const EngFontEffects* effects, const EngFontBitmap* bitmap,
                           i32 channels, u8* cell, i32 cellWidth, i32 cellHeight);
// Copies a cell into the sheet (side x side pixels of channels bytes) at x, y, clipped to
// the sheet.
void EngFontCopyCellToSheet(const u8* cell, i32 cellWidth, i32 cellHeight, i32 channels,
                            u8* sheet, i32 side, i32 x, i32 y);

// Blurs pixels (width x height, channels bytes per pixel) with the 3 x 3 binomial mean:
// passes1 times over the first channel, passes2 times over the second. False (logged) when
// the scratch memory cannot be had.
bool BinomColor(i32 channels, i32 passes2, i32 passes1, i32 width, i32 height, u8* pixels,
                i32 size);
