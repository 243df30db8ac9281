// The country table: every player's country, sent to the lobby and to the other player by its
// English name, and drawn as a small flag from one atlas (the cell of each row's flag index).
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 COUNTRY_COUNT = 222;

struct CountryTableRow {
  char name[64];
  // ISO 3166-1 alpha-2, with GB for England and G2, G3, G4 for Northern Ireland, Scotland and
  // Wales.
  char code[4];
  i16 flagIndex;  // equal to the row's index
};

extern const CountryTableRow g_CountryTable[COUNTRY_COUNT];

// The index of the row whose name equals name exactly (case counts), or -1.
i32 CountryGetPosFromName(const char* name);
