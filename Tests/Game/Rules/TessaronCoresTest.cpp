/*
 * Checks how tiles move between the main core, the players' cores and their hands, all held in the
 * global game state. Tests start from ResetRules and often set a tile's location by hand, because
 * the add functions compare it with the source they expect. Results show in the pile or hand
 * record, in the tile's own location, and in the captured log and recorded sounds. In the layout
 * tests a hover call stores the target that a later take removes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "Engine/Core/EngRandom.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronCores.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

// Tile ids run 0 to 47. Tile 6 starts on the board at cell 23,23, so 47 tiles remain for six piles
// of at most 8, which could hold 48 and so keep one free place.
TEST(Cores, DealWithASeededGenerator) {
  for (u32 seed : {1u, 2u, 12345u}) {
    ResetRules(GAME_COMPUTER);
    EngMiscSeedRandom(seed);
    LogCapture log;
    ASSERT_TRUE(StacksInit());
    EXPECT_EQ(gvars.mainCore.total, 47);
    EXPECT_EQ(gvars.mainCore.maxPerPile, 8);
    EXPECT_EQ(gvars.mainCore.numPiles, 6);
    std::set<i32> seen;
    for (const StackPile& pile : gvars.mainCore.piles) {
      EXPECT_LE(pile.count, 8);
      for (i32 i = 0; i < pile.count; i++) {
        EXPECT_TRUE(seen.insert(pile.tile[i]).second) << "tile dealt twice";
        EXPECT_EQ(gvars.pieces[pile.tile[i]].location, LOC_MAIN_CORE);
      }
    }
    EXPECT_EQ(seen.size(), 47u);
    EXPECT_EQ(seen.count(6), 0u);
    for (i32 p = 0; p < 2; p++) {
      EXPECT_EQ(gvars.cores[p].total, 0);
      EXPECT_EQ(gvars.cores[p].maxPerPile, 5);
      EXPECT_EQ(gvars.cores[p].numPiles, 6);
      EXPECT_EQ(gvars.hands[p].count, 0);
    }
    EXPECT_EQ(gvars.grid[23][23], 6);
    EXPECT_EQ(gvars.pieces[6].location, LOC_BOARD);
    EXPECT_EQ(gvars.pieces[6].rotation, 1);
    EXPECT_EQ(TessaronGetGridPieceCornerPartType(23, 23, 0), PART_WHITE);
    EXPECT_EQ(TessaronCheckGameVars(&gvars), 0);
    EXPECT_FALSE(log.Contains("Starting piece problem"));
    EXPECT_TRUE(g_Rec.sounds.empty()) << "the deal plays no sound";
  }
  // The same seed deals the same piles.
  ResetRules();
  EngMiscSeedRandom(99);
  StacksInit();
  StackRecord first = gvars.mainCore;
  ResetRules();
  EngMiscSeedRandom(99);
  StacksInit();
  // Compares the whole record byte for byte, unused tile places included, so both deals have to
  // start from the same reset state.
  EXPECT_EQ(memcmp(&first, &gvars.mainCore, sizeof(first)), 0);
}

// A pile argument of -1 lets the function choose. With counts 2, 1, 1, 3, 1, 2 piles 1, 2 and 4
// tie at one tile and the lowest index, 1, wins; with all six at 5 the core is full and the tile
// stays where it was.
TEST(Cores, PileChoiceTakesTheFirstOfTheFewest) {
  struct Row {
    std::array<i32, 6> counts;
    i32 pile;  // -1: nothing added
  } rows[] = {
      {{2, 1, 1, 3, 1, 2}, 1},
      {{5, 5, 5, 5, 5, 4}, 5},
      {{0, 0, 0, 0, 0, 0}, 0},
      {{5, 5, 5, 5, 5, 5}, -1},
  };
  for (const Row& r : rows) {
    ResetRules();
    StackRecord& core = gvars.cores[0];
    i32 next = 20;
    for (i32 p = 0; p < 6; p++) {
      core.piles[p].count = static_cast<i8>(r.counts[p]);
      // Ids start at 20 and wrap at 48: the full row uses 20 to 47, then 0 and 1, so the filler
      // never contains tile 10, the one being added.
      for (i32 i = 0; i < r.counts[p]; i++) core.piles[p].tile[i] = static_cast<i8>(next++ % 48);
    }
    gvars.pieces[10].location = LOC_MAIN_CORE;
    StacksAddPieceToCore(&core, &g_CoreLayouts[0], -1, 10);
    for (i32 p = 0; p < 6; p++) {
      i32 expected = r.counts[p] + (p == r.pile ? 1 : 0);
      EXPECT_EQ(core.piles[p].count, expected) << "pile " << p;
    }
    if (r.pile >= 0) {
      EXPECT_EQ(core.piles[r.pile].tile[core.piles[r.pile].count - 1], 10);
      EXPECT_EQ(gvars.pieces[10].location, LOC_CORE_0);
      ASSERT_EQ(g_Rec.sounds.size(), 1u);
      EXPECT_GE(g_Rec.sounds[0], 21);
      EXPECT_LE(g_Rec.sounds[0], 23);
    } else {
      EXPECT_EQ(gvars.pieces[10].location, LOC_MAIN_CORE);
    }
  }
}

// A wrong source location is only logged; the tile is still added and its location rewritten. Tile
// 7 shows this twice, going from hand 0 to core 1 and then into the main core, which expects a new
// tile.
TEST(Cores, AddingToACoreChecksButStillAdds) {
  ResetRules();
  LogCapture log;
  gvars.pieces[7].location = LOC_HAND_0;
  StacksAddPieceToCore(&gvars.cores[1], &g_CoreLayouts[1], 0, 7);
  EXPECT_TRUE(log.Contains("( StacksAddPieceToCore )    Not from the play stack"));
  EXPECT_EQ(gvars.cores[1].piles[0].count, 1);
  EXPECT_EQ(gvars.pieces[7].location, LOC_CORE_0 + 1);
  EXPECT_TRUE(g_Rec.sounds.empty()) << "the opponent's core is silent";
  StacksAddPieceToCore(&gvars.mainCore, &g_MainCoreLayout, 2, 7);
  EXPECT_TRUE(log.Contains("( StacksAddPieceToCore )    Not new piece"));
  EXPECT_EQ(gvars.pieces[7].location, LOC_MAIN_CORE);
  StackRecord loose = gvars.cores[0];
  // loose is a copy of core 0, so its contents cannot mark it as unknown; only its address
  // differs.
  StacksAddPieceToCore(&loose, nullptr, 0, 8);
  EXPECT_TRUE(log.Contains("( StacksAddPieceToCore )    Unknown stack"));
  // Refusals that would run past the pile record.
  const GameVars before = gvars;
  // Piles are 0 to 5 and tiles 0 to 47, so pile 6 and tile 48 are each one past the end. Unlike a
  // wrong source, these calls must leave all of GameVars unchanged.
  StacksAddPieceToCore(&gvars.mainCore, &g_MainCoreLayout, 6, 9);
  StacksAddPieceToCore(&gvars.mainCore, &g_MainCoreLayout, 0, 48);
  StacksAddPieceToCore(&gvars.mainCore, &g_MainCoreLayout, 0, -3);
  StacksAddPieceToCore(nullptr, nullptr, 0, 9);
  EXPECT_EQ(memcmp(&before, &gvars, sizeof(GameVars)), 0);
}

// Removal is by pile and position. Taking position 1 from 11, 12, 13, 14 returns 12 and closes the
// gap to 11, 13, 14, so position 3 is then past the end and yields -1.
TEST(Cores, RemovingFromAPileKeepsTheOrder) {
  ResetRules();
  StackRecord& s = gvars.mainCore;
  for (i32 t : {11, 12, 13, 14}) {
    gvars.pieces[t].location = LOC_NOT_DEALT;
    StacksAddPieceToCore(&s, &g_MainCoreLayout, 3, t);
  }
  EXPECT_EQ(s.total, 4);
  EXPECT_EQ(StacksRemovePiece(&s, &g_MainCoreLayout, 3, 1), 12);
  EXPECT_EQ(s.piles[3].count, 3);
  EXPECT_EQ(s.piles[3].tile[0], 11);
  EXPECT_EQ(s.piles[3].tile[1], 13);
  EXPECT_EQ(s.piles[3].tile[2], 14);
  EXPECT_EQ(s.total, 3);
  EXPECT_EQ(StacksRemovePiece(&s, &g_MainCoreLayout, 3, 3), -1);
  EXPECT_EQ(StacksRemovePiece(&s, &g_MainCoreLayout, 6, 0), -1);
  EXPECT_EQ(StacksRemovePiece(&s, &g_MainCoreLayout, -1, 0), -1);
  EXPECT_EQ(StacksRemovePiece(nullptr, nullptr, 0, 0), -1);
}

// Unlike a core, a hand refuses a tile from the wrong source and leaves its location alone.
// fromMainCore picks the rule: when true the tile must lie in the main core, when false it must
// come from the same player's hand or core.
TEST(Cores, HandRefusals) {
  ResetRules(GAME_COMPUTER);
  LogCapture log;
  HandRecord* local = &gvars.hands[0];
  HandRecord* opp = &gvars.hands[1];
  HandRecord outside = {};
  // Rows share one game without a reset, so accepted tiles add up: three in the local hand and one
  // in the opponent's by the end.
  struct Row {
    const char* what;
    HandRecord* hand;
    i32 tile, location;
    bool fromMainCore;
    bool accepted;
    const char* line;  // nullptr: no line
  } rows[] = {
      {"from the main core", local, 12, LOC_MAIN_CORE, true, true, nullptr},
      {"own core tile", local, 13, LOC_CORE_0, false, true, nullptr},
      {"a held tile back into its hand", local, 14, LOC_HAND_0, false, true, nullptr},
      {"tile 48", local, 48, 0, false, false, "Invalid piece num"},
      {"not in the main core", local, 15, LOC_CORE_0, true, false, "Piece not in play stack"},
      {"the opponent's core tile", local, 16, LOC_CORE_0 + 1, false, false,
       "Piece not in players hand or stack"},
      {"the local core tile to the opponent", opp, 17, LOC_CORE_0, false, false,
       "Piece not in opponents hand or stack"},
      {"the opponent's own core tile", opp, 18, LOC_CORE_0 + 1, false, true, nullptr},
      {"a record outside the game", &outside, 19, LOC_MAIN_CORE, true, false, "Unknown hand"},
  };
  for (const Row& r : rows) {
    log.Clear();
    // Tile 48 has no entry in pieces, so its location must not be written.
    if (r.tile < 48) gvars.pieces[r.tile].location = r.location;
    i32 countBefore = r.hand->count;
    EXPECT_EQ(HandsAddPieceToHand(r.hand, nullptr, r.tile, r.fromMainCore), r.accepted) << r.what;
    EXPECT_EQ(r.hand->count, countBefore + (r.accepted ? 1 : 0)) << r.what;
    if (r.accepted) {
      EXPECT_EQ(gvars.pieces[r.tile].location, LOC_HAND_0 + (r.hand == opp ? 1 : 0)) << r.what;
    } else if (r.tile < 48) {
      EXPECT_EQ(gvars.pieces[r.tile].location, r.location) << r.what;
    }
    if (r.line) {
      EXPECT_TRUE(log.Contains(std::string("( HandsAddPieceToHand )    ") + r.line)) << r.what;
    } else {
      EXPECT_TRUE(log.Lines().empty()) << r.what;
    }
  }
  // Only tiles reaching the local hand sound: three local, one to the opponent.
  EXPECT_EQ(g_Rec.sounds.size(), 3u);

  // A full hand refuses silently.
  for (i32 t : {20, 21, 22}) {
    gvars.pieces[t].location = LOC_MAIN_CORE;
    ASSERT_TRUE(HandsAddPieceToHand(local, nullptr, t, true));
  }
  ASSERT_EQ(local->count, 6);
  log.Clear();
  gvars.pieces[23].location = LOC_MAIN_CORE;
  EXPECT_FALSE(HandsAddPieceToHand(local, nullptr, 23, true));
  // The empty log tells a full hand from the refusals in the table, which each write a line.
  EXPECT_TRUE(log.Lines().empty());
}

// Taking slot 3, the last, shifts nothing; taking slot 0 from 30, 31, 32 moves 31 and 32 down one.
// Two tiles remain, so slot 2 is out of range.
TEST(Cores, RemovingFromAHandMovesLaterSlotsDown) {
  ResetRules();
  HandRecord* hand = &gvars.hands[0];
  for (i32 t : {30, 31, 32, 33}) {
    gvars.pieces[t].location = LOC_MAIN_CORE;
    HandsAddPieceToHand(hand, &g_HandLayouts[0], t, true);
  }
  EXPECT_EQ(HandsRemovePiece(hand, &g_HandLayouts[0], 3), 33);
  EXPECT_EQ(hand->count, 3);
  EXPECT_EQ(HandsRemovePiece(hand, &g_HandLayouts[0], 0), 30);
  ASSERT_EQ(hand->count, 2);
  EXPECT_EQ(hand->tile[0], 31);
  EXPECT_EQ(hand->tile[1], 32);
  EXPECT_EQ(HandsRemovePiece(hand, &g_HandLayouts[0], 2), -1);
  EXPECT_EQ(HandsRemovePiece(hand, &g_HandLayouts[0], -1), -1);
}

TEST(Cores, HandLayoutAndHover) {
  ResetRules();
  HandRecord* hand = &gvars.hands[0];
  HandLayout* layout = &g_HandLayouts[0];
  for (i32 t : {30, 31, 32, 33, 34, 35}) {
    gvars.pieces[t].location = LOC_MAIN_CORE;
    HandsAddPieceToHand(hand, layout, t, true);
  }
  // Area (20, 410, 310, 42): centre x 175, slots 42 wide, 46.2 apart.
  EXPECT_FLOAT_EQ(layout->slot[0].x, 175.0f - 3.0f * 46.2f);
  EXPECT_FLOAT_EQ(layout->slot[1].x - layout->slot[0].x, 46.2f);
  EXPECT_FLOAT_EQ(layout->slot[0].y, 410.0f);
  EXPECT_FLOAT_EQ(layout->slot[0].w, 42.0f);
  EXPECT_TRUE(HandsUpdateMouseOver(hand, layout, layout->slot[2].x + 5.0f, 420.0f));
  EXPECT_EQ(layout->hoveredSlot, 2);
  EXPECT_EQ(HandsTakeMouseOverPiece(hand, layout), 32);
  // Between slots nothing is hovered; the opponent's hand never is.
  EXPECT_FALSE(HandsUpdateMouseOver(hand, layout, layout->slot[0].x + 43.0f, 420.0f));
  EXPECT_EQ(HandsTakeMouseOverPiece(hand, layout), -1);
  EXPECT_FALSE(HandsUpdateMouseOver(&gvars.hands[1], &g_HandLayouts[1], 30.0f, 50.0f));
}

TEST(Cores, StackLayoutAndHoverTakeTheNearestTile) {
  ResetRules();
  StackRecord& s = gvars.mainCore;
  for (i32 t : {11, 12, 13, 14}) {
    gvars.pieces[t].location = LOC_NOT_DEALT;
    StacksAddPieceToCore(&s, &g_MainCoreLayout, 1, t);
  }
  const StackLayout& l = g_MainCoreLayout;
  // Main core area (499, 402, 129, 39): pile 1 at x 521, four tiles fill half the height.
  EXPECT_FLOAT_EQ(l.pileX[1], 521.0f);
  // Four tiles put the top of the pile at 402 + 19.5 = 421.5, while the oldest tile ends at the
  // area's lower edge, 402 + 39 = 441.
  EXPECT_FLOAT_EQ(l.pos[1][3].y, 402.0f + 39.0f * 4.0f / 8.0f);  // the newest on top
  EXPECT_FLOAT_EQ(l.pos[1][0].y + l.pos[1][0].h, 441.0f);
  EXPECT_TRUE(StacksUpdateMouseOver(&s, &g_MainCoreLayout, 525.0f, l.pos[1][0].y + 1.0f));
  EXPECT_EQ(l.hoveredPile, 1);
  EXPECT_EQ(l.hoveredPos, 0);
  EXPECT_EQ(StacksTakeMouseOverPiece(&s, &g_MainCoreLayout), 11);
  EXPECT_EQ(s.total, 3);
  // Outside the hover bounds.
  EXPECT_FALSE(StacksUpdateMouseOver(&s, &g_MainCoreLayout, 480.0f, 420.0f));
  EXPECT_EQ(StacksTakeMouseOverPiece(&s, &g_MainCoreLayout), -1);
}

}  // namespace
}  // namespace tess::test
