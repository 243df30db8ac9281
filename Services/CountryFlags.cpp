/*
 * Finds the table row for the user's locale and draws rows' flags out of one shared atlas. The
 * drawing functions all end in CountryDrawFlag, which turns a row into a cell of the atlas and
 * quietly draws nothing when the atlas, rectangle or row is missing. The atlas has to be loaded
 * first, and its colour carries over from one draw to the next.
 */
#include "Services/CountryFlags.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Texture/EngTexture.h"
#include "Platform/PlatLocale.h"
#include "Services/Country.h"

namespace {
// Owned here. It can be non-null without holding an image, after a failed load, which is why
// CountryIsFlagAtlasLoaded also asks IsCreated.
EngTexture* g_atlas = nullptr;

constexpr char kUnknownCountry[] = "(Unknown Country)";

// The table's own codes for the countries of the United Kingdom (England carries GB), which
// a locale's territory never names.
bool IsTableOnlyCode(const char* code) {
  return !strcmp(code, "GB") || (code[0] == 'G' && code[1] >= '2' && code[1] <= '4');
}
}  // namespace

i32 CountryGetLocalCountryPos() {
  char code[3];
  // The check comes before the search because "GB" is in the table as England; without it a
  // British locale would be taken for English.
  if (plat::LocaleCountryCode(code) && !IsTableOnlyCode(code))
    for (i32 i = 0; i < COUNTRY_COUNT; ++i)
      if (!strcmp(g_CountryTable[i].code, code)) return i;
  DebugError("CountryGetLocalCountryPos", "Could not get local country pos");
  return -1;
}

const char* CountryGetLocalCountryName() {
  i32 pos = CountryGetLocalCountryPos();
  return pos >= 0 ? g_CountryTable[pos].name : kUnknownCountry;
}

bool CountryGetFlagTextureRect(u32 index, f32 uv[4]) {
  // A negative index cast to u32 becomes huge and is refused here too.
  if (index >= static_cast<u32>(COUNTRY_COUNT) || !uv) return false;
  i32 flag = g_CountryTable[index].flagIndex;
  if (flag < 0 || flag >= COUNTRY_FLAG_CELLS * COUNTRY_FLAG_CELLS) return false;
  const f32 cell = 1.0f / COUNTRY_FLAG_CELLS;
  // Flag 37 is column 5, row 2: left 0.3125, top 0.125, right 0.375, bottom 0.1875.
  uv[0] = static_cast<f32>(flag % COUNTRY_FLAG_CELLS) * cell;
  uv[1] = static_cast<f32>(flag / COUNTRY_FLAG_CELLS) * cell;
  uv[2] = uv[0] + cell;
  uv[3] = uv[1] + cell;
  return true;
}

bool CountryLoadFlagAtlas(const char* file) {
  if (CountryIsFlagAtlasLoaded()) return true;
  // An object left by a failed load is used again for the next try.
  if (!g_atlas) g_atlas = new EngTexture();
  return g_atlas->LoadFromFile(file, 1, ETAT_FROM_FILE);
}

void CountryReleaseFlagAtlas() {
  delete g_atlas;
  g_atlas = nullptr;
}

bool CountryIsFlagAtlasLoaded() { return g_atlas && g_atlas->IsCreated(); }

void CountryDrawFlag(u32 index, const f32 rect[4]) {
  f32 uv[4];
  if (!CountryIsFlagAtlasLoaded() || !rect || !CountryGetFlagTextureRect(index, uv)) return;
  g_atlas->PositionRatioedRect(rect);
  g_atlas->DrawWithTextureCoordinates(uv[0], uv[1], uv[2], uv[3]);
}

void CountryDrawFlagWithAlpha(u32 index, const f32 rect[4], f32 alpha) {
  // The alpha stays on the shared sprite, so later plain draws are faded too until
  // CountryResetFlagColour is called.
  if (g_atlas) g_atlas->SetColour(1, 1, 1, alpha);
  CountryDrawFlag(index, rect);
}

void CountryResetFlagColour() {
  if (g_atlas) g_atlas->SetColour(1, 1, 1, 1);
}

void CountryDrawFlagInsideRight(i32 index, const f32 rect[4]) {
  if (index < 0 || !rect) return;
  // For the rectangle (100, 50, 200, 24) the flag is at x 270, y 52.5, 25 wide and 20 high, ending
  // 5 units before the right edge.
  const f32 r[4] = {rect[0] + rect[2] - (COUNTRY_FLAG_WIDTH + COUNTRY_FLAG_GAP), rect[1] + 2.5f,
                    COUNTRY_FLAG_WIDTH, rect[3] + COUNTRY_FLAG_HEIGHT_CHANGE};
  CountryDrawFlag(static_cast<u32>(index), r);
}

void CountryDrawFlagRightOf(i32 index, const f32 rect[4]) {
  if (index < 0 || !rect) return;
  // The same rectangle puts the flag at x 305, 5 units past the edge.
  const f32 r[4] = {rect[0] + rect[2] + COUNTRY_FLAG_GAP, rect[1] + 2.5f, COUNTRY_FLAG_WIDTH,
                    rect[3] + COUNTRY_FLAG_HEIGHT_CHANGE};
  CountryDrawFlag(static_cast<u32>(index), r);
}
