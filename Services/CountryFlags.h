// The user's own country and the countries' flags: one atlas of 16 x 16 equal cells, the flag
// of row i in column i mod 16 and row i / 16 from the top, drawn by one sprite whose colour
// stays as last set.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 COUNTRY_FLAG_CELLS = 16;
constexpr f32 COUNTRY_FLAG_WIDTH = 25;
constexpr f32 COUNTRY_FLAG_HEIGHT_CHANGE = -4;
constexpr f32 COUNTRY_FLAG_GAP = 5;

// The row of the locale's territory (LC_ALL, LC_ADDRESS, LC_MESSAGES, LANG), or -1 after a
// log line when the locale names none or one the table does not hold (a United Kingdom locale
// among them: the table holds its four countries apart).
i32 CountryGetLocalCountryPos();
// That row's name, or "(Unknown Country)".
const char* CountryGetLocalCountryName();

// The flag's cell (left, top, right, bottom in texture coordinates); false above row 221.
bool CountryGetFlagTextureRect(u32 index, f32 uv[4]);

// The atlas, loaded with its alpha channel unless it exists; released with the user screens'
// graphics.
bool CountryLoadFlagAtlas(const char* file);
void CountryReleaseFlagAtlas();
bool CountryIsFlagAtlasLoaded();

// Draws the flag into (x, y, w, h) of the 640 x 480 space when the atlas exists, the rectangle
// is given and the row exists; the sprite's current colour applies.
void CountryDrawFlag(u32 index, const f32 rect[4]);
void CountryDrawFlagWithAlpha(u32 index, const f32 rect[4], f32 alpha);
void CountryResetFlagColour();
// Inside the right end of the rectangle, or just right of it; nothing for a negative index.
void CountryDrawFlagInsideRight(i32 index, const f32 rect[4]);
void CountryDrawFlagRightOf(i32 index, const f32 rect[4]);
