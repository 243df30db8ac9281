/*
 * Checks the country table against its lookup by name, which answers a row's position, or -1 for a
 * null, unknown or differently cased name.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Services/Country.h"

namespace {

TEST(CountryTable, NamesAsTheyAreSent) {
  EXPECT_EQ(CountryGetPosFromName("Scotland"), 173);
  EXPECT_EQ(CountryGetPosFromName("scotland"), -1);
  EXPECT_EQ(CountryGetPosFromName("Zimbabwe"), 221);
  EXPECT_EQ(CountryGetPosFromName("Afghanistan"), 0);
  EXPECT_EQ(CountryGetPosFromName("United States"), 208);
  EXPECT_EQ(CountryGetPosFromName("Palestineian Territory, Occupied"), 152);
  EXPECT_EQ(CountryGetPosFromName("United Kingdom"), -1);
  EXPECT_EQ(CountryGetPosFromName(nullptr), -1);
  for (i32 i = 0; i < COUNTRY_COUNT; ++i) {
    EXPECT_EQ(g_CountryTable[i].flagIndex, i);
    // Every name must lead back to its own row, so a name entered twice would fail here.
    EXPECT_EQ(CountryGetPosFromName(g_CountryTable[i].name), i) << g_CountryTable[i].name;
    EXPECT_EQ(strlen(g_CountryTable[i].code), 2u);
  }
}

}  // namespace
