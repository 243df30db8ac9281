/*
 * Plays turns through the mouse, wheel and key entry points and checks what they do to the game
 * and what they send out. A typical test sets up a position with ResetRules or SetUpPlay, moves
 * the pointer so that something is hovered, then clicks, and the click acts on that hover. The
 * results are read from gvars (play state, mover, hands, cores, stones) and from g_Rec, which
 * records snapshots, sounds, saves and other hook calls in order. Both are globals, so special
 * conditions have to be set after the setup, and table rows set up afresh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngScreenSize.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Services/UserProfile.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/TurnDriver.h"

namespace tess::test {
namespace {

// A position in normal play: the start tile, a few tiles in the main core, the local player
// (seat 0) to move with the given hand, the opponent holding one tile that fits.
void SetUpPlay(i32 gameType, std::initializer_list<i32> hand) {
  ResetRules(gameType);
  UserProfile = UserProfileRecord{};
  PutTile(6, 23, 23, 1);
  GiveMainCore(6);
  SetHand(0, hand);
  SetHand(1, {8});
  gvars.playState = PS_NORMAL;
  // Cleared last, so that the tests count only what their own actions cause and nothing from the
  // setup above.
  g_Rec = HookRecorder{};
}

std::vector<std::string> NetworkEvents() {
  std::vector<std::string> out;
  for (const std::string& e : g_Rec.events) {
    // rfind with start position 0 can match only at the front, so this is a test for the prefix.
    // Other recorded events are dropped, which lets a test compare the order of snapshots and
    // saves alone.
    if (e.rfind("snapshot", 0) == 0 || e == "save" || e == "deleteSaved") out.push_back(e);
  }
  return out;
}

TEST(TurnFlow, NewGameDealsAndChoosesTheFirstMover) {
  struct Row {
    const char* what;
    i32 gameType;
    bool newSeries;
    i32 lastWinner;
    i32 moverBefore;
    i32 mover;  // -1: the local seat
  } rows[] = {
      {"solo: the local player", GAME_SOLO, true, -1, 1, -1},
      {"tutorial: the local player", GAME_TUTORIAL, false, 1, 1, -1},
      {"computer: the last winner", GAME_COMPUTER, false, 1, 0, 1},
      {"computer: the last winner 0", GAME_COMPUTER, false, 0, 1, 0},
      {"idle: the last winner", GAME_IDLE, false, 1, 0, 1},
      {"network: as the network start set it", GAME_NETWORK, false, 0, 1, 1},
  };
  for (const Row& r : rows) {
    ResetRules(r.gameType);
    gvars.lastWinner = static_cast<i8>(r.lastWinner);
    // Where a rule picks the mover, the value set here differs from the expected one, so a mover
    // left unchanged would fail. The network row is the reverse: the last winner is 0 and the
    // mover 1 must survive.
    gvars.playerToMove = static_cast<i8>(r.moverBefore);
    gvars.gameOver = 1;
    // These and gameOver are set to used values first, since the checks for 0 below would
    // otherwise pass even if the new game cleared nothing.
    gvars.resultCounted[0] = gvars.resultCounted[1] = 1;
    EXPECT_TRUE(TessaronInitForNewGame(r.newSeries));
    const i32 expected = r.mover < 0 ? gvars.localPlayer : r.mover;
    EXPECT_EQ(gvars.playerToMove, expected) << r.what;
    EXPECT_EQ(gvars.playState, PS_FIRST_TILES) << r.what;
    EXPECT_EQ(gvars.gameOver, 0) << r.what;
    EXPECT_EQ(gvars.prevMover, -1) << r.what;
    EXPECT_EQ(gvars.resultCounted[0] + gvars.resultCounted[1], 0) << r.what;
    // The 48 tiles less the start tile.
    EXPECT_EQ(gvars.mainCore.total, 47) << r.what;
    EXPECT_EQ(gvars.stones[0].inReserve + gvars.stones[1].inReserve, 6) << r.what;
    EXPECT_EQ(gvars.oppPlayer, 1 - gvars.localPlayer) << r.what;
  }
  // After a draw the computer game's first mover is drawn at random.
  std::set<i32> movers;
  // Fixed seeds make the draws repeatable. Among the sixteen games both seats have to come up at
  // least once, which is what the set of size 2 shows.
  for (u32 seed = 1; seed <= 16; seed++) {
    ResetRules(GAME_COMPUTER);
    EngMiscSeedRandom(seed);
    TessaronInitForNewGame(false);
    movers.insert(gvars.playerToMove);
  }
  EXPECT_EQ(movers.size(), 2u);
}

TEST(TurnFlow, OnlyTheHostOfANetworkGameSendsTheFirstSnapshot) {
  struct Row {
    bool host;
    i8 noInitialSnapshot;
    size_t sent;
  } rows[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 0}};
  // The host flag and noInitialSnapshot are set between the reset and the new game, because the
  // new game is what decides whether to send. The last row shows that the flag silences even the
  // host.
  for (const Row& r : rows) {
    ResetRules(GAME_NETWORK);
    g_Rec.host = r.host;
    gvars.noInitialSnapshot = r.noInitialSnapshot;
    TessaronInitForNewGame(false);
    EXPECT_EQ(g_Rec.snapshots.size(), r.sent);
    if (r.sent) {
      EXPECT_EQ(g_Rec.snapshots[0], SNAPSHOT_NEW_GAME);
    }
  }
}

TEST(TurnFlow, TheFirstSixTiles) {
  struct Row {
    const char* what;
    i32 gameType;
    i32 opponentTiles;
    i32 stateAfter;
  } rows[] = {
      {"solo", GAME_SOLO, 0, PS_NORMAL},
      {"computer with a full hand", GAME_COMPUTER, 6, PS_NORMAL},
      {"computer still taking", GAME_COMPUTER, 5, PS_FIRST_TILES},
      {"network, the peer still taking", GAME_NETWORK, 5, PS_FIRST_TILES},
  };
  for (const Row& r : rows) {
    ResetRules(r.gameType);
    EngMiscSeedRandom(11);
    TessaronInitForNewGame(false);
    // Taking the first tiles does not wait for the turn: the local player still gets six tiles
    // below with the opponent set as mover.
    if (r.gameType != GAME_SOLO) gvars.playerToMove = gvars.oppPlayer;
    // Drops what the new game recorded, such as the host's first snapshot, so that the six
    // expected snapshots are those of the tile clicks.
    g_Rec = HookRecorder{};
    for (i32 i = 0; i < r.opponentTiles; i++) ASSERT_TRUE(OpponentTakeFirstTile());
    for (i32 i = 0; i < 6; i++) ASSERT_TRUE(ClickMainCoreTile());
    EXPECT_EQ(gvars.hands[gvars.localPlayer].count, 6) << r.what;
    // With six opponent tiles 35 are left, with five 36, and in the solo game 41.
    EXPECT_EQ(gvars.mainCore.total, 47 - 6 - r.opponentTiles) << r.what;
    EXPECT_EQ(g_Rec.snapshots, std::vector<u32>(6, SNAPSHOT_TILE_MOVED)) << r.what;
    EXPECT_EQ(gvars.playState, r.stateAfter) << r.what;
    // A seventh click takes nothing.
    EXPECT_TRUE(ClickMainCoreTile());
    EXPECT_EQ(gvars.hands[gvars.localPlayer].count, 6) << r.what;
    EXPECT_EQ(g_Rec.snapshots.size(), 6u) << r.what;
    // The sound marks the change to normal play, so a game still waiting for the opponent has none
    // yet, and a solo game has no turn to announce.
    const bool announced = r.stateAfter == PS_NORMAL && r.gameType != GAME_SOLO;
    EXPECT_EQ(g_Rec.turnSounds.size(), announced ? 1u : 0u) << r.what;
    if (r.stateAfter == PS_FIRST_TILES) {
      // The opponent's sixth tile ends the phase here, so it does not matter which side finishes
      // last.
      ASSERT_TRUE(OpponentTakeFirstTile());
      EXPECT_EQ(gvars.playState, PS_NORMAL) << r.what;
    }
  }
}

TEST(TurnFlow, PickingUpAndDroppingATile) {
  SetUpPlay(GAME_COMPUTER, {8, 4});
  g_EngMiscRatioX = g_EngMiscRatioY = 2.0f;  // two pixels a unit
  g_EngMiscInvRatioX = g_EngMiscInvRatioY = 0.5f;
  PointAt(0, 0);
  const GameRect slot = g_HandLayouts[0].slot[1];
  // The pointer is given in pixels and the slot in layout units, hence the factor 2. The point is
  // 20 units into slot 1, which holds tile 4.
  TessaronUpdateMouseOver(static_cast<i32>((slot.x + 20) * 2), static_cast<i32>((slot.y + 20) * 2));
  Click();
  // Put back before the first ASSERT, which would leave the test at once on failure and hand the
  // doubled scale to later tests.
  g_EngMiscRatioX = g_EngMiscRatioY = g_EngMiscInvRatioX = g_EngMiscInvRatioY = 1.0f;
  ASSERT_EQ(gvars.playState, PS_HOLDING_TILE);
  EXPECT_EQ(gvars.heldPiece, 4);
  EXPECT_EQ(gvars.hands[0].count, 1);
  EXPECT_EQ(g_Rec.snapshots, std::vector<u32>{SNAPSHOT_TILE_PICKED_UP});
  EXPECT_EQ(g_Rec.sounds, std::vector<i32>{11});
  // At two pixels a unit, 700 is 350 units. That is well above the line at 390 units where a held
  // item goes back, so picking up does not undo itself.
  EXPECT_EQ(g_Rec.cursorY, 700) << "the pointer goes 30 units above the panel";
  EXPECT_NEAR(g_Rec.cursorX, (slot.x + 20) * 2, 1.0);
  // Where it does not fit the tile stays held, silently.
  LogCapture log;
  PointAtCell(22, 23);
  Click();
  PointAtBoard(300.0f, 300.0f);  // off the board
  Click();
  EXPECT_EQ(gvars.playState, PS_HOLDING_TILE);
  EXPECT_EQ(gvars.heldPiece, 4);
  // TessaronDropPieceOnGrid logs what it refuses, so the empty log shows that a click on a wrong
  // spot is treated as ordinary play and not as an error.
  EXPECT_TRUE(log.Lines().empty());
  // Where it fits it is placed and the turn passes.
  PointAtCell(24, 23);
  Click();
  EXPECT_EQ(gvars.grid[24][23], 4);
  EXPECT_EQ(gvars.pieces[4].location, LOC_BOARD);
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.playerToMove, 1);
  EXPECT_EQ(g_Rec.snapshots.back(), SNAPSHOT_TILE_PLACED);
  // The save comes after the snapshot, once the placement is complete and the turn has passed.
  EXPECT_EQ(g_Rec.events.back(), "save");
  EXPECT_EQ(g_Rec.connectionSoundCalls, 1) << "the placement's contacts are shown";
  // The opponent's turn: clicking the hand does nothing.
  EXPECT_TRUE(ClickHandSlot(0));
  EXPECT_EQ(gvars.playState, PS_NORMAL);
}

TEST(TurnFlow, PuttingAHeldItemBackBelowThePanel) {
  SetUpPlay(GAME_COMPUTER, {4});
  ClickHandSlot(0);
  ASSERT_EQ(gvars.playState, PS_HOLDING_TILE);
  // No click is needed to put something back: moving the pointer is enough. The limit itself
  // counts as below, so 389 keeps the tile and 390 returns it.
  PointAt(100.0f, 389.0f);
  EXPECT_EQ(gvars.playState, PS_HOLDING_TILE) << "above the line";
  PointAt(100.0f, 390.0f);
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.hands[0].count, 1);
  EXPECT_EQ(gvars.pieces[4].location, LOC_HAND_0);
  EXPECT_EQ(gvars.playerToMove, 0) << "the turn goes on";
  EXPECT_EQ(g_Rec.snapshots.back(), SNAPSHOT_TILE_PUT_BACK);

  ASSERT_TRUE(ClickReserveStone());
  ASSERT_EQ(gvars.playState, PS_HOLDING_STONE);
  EXPECT_EQ(gvars.stones[0].inReserve, 2);
  PointAt(300.0f, 420.0f);
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.stones[0].inReserve, 3);
  EXPECT_EQ(gvars.playerToMove, 0);
  EXPECT_EQ(g_Rec.snapshots.back(), SNAPSHOT_STONE_PUT_BACK);
}

TEST(TurnFlow, AtMostOneActionInNormalPlay) {
  SetUpPlay(GAME_COMPUTER, {4, 5});
  GiveCore(0, 1);
  // Sets the hover marks by hand, because one pointer position could not lie over the hand, the
  // core and the reserve at once. The argument leaves out the hand, so that the core becomes the
  // first candidate.
  auto hoverAll = [](bool hand) {
    g_HandLayouts[0].hovered = hand ? 1 : 0;
    g_HandLayouts[0].hoveredSlot = 0;
    g_CoreLayouts[0].hovered = 1;
    g_CoreLayouts[0].hoveredPile = 0;
    g_CoreLayouts[0].hoveredPos = 0;
    g_StonesLayouts[0].hovered = 1;
    g_StonesLayouts[0].hoveredIndex = 0;
  };
  hoverAll(true);
  TessaronMouseButton(0, true);
  EXPECT_EQ(gvars.playState, PS_HOLDING_TILE) << "the hand comes first";
  EXPECT_EQ(gvars.cores[0].total, 1);
  EXPECT_EQ(gvars.stones[0].inReserve, 3);
  // Returns to normal play with two tiles in the hand, which is why the core tile below makes it
  // three.
  TessaronPutHeldTileBack();
  hoverAll(false);
  TessaronMouseButton(0, true);
  EXPECT_EQ(gvars.playState, PS_NORMAL) << "then the core";
  EXPECT_EQ(gvars.cores[0].total, 0);
  EXPECT_EQ(gvars.hands[0].count, 3);
  EXPECT_EQ(gvars.stones[0].inReserve, 3);
  EXPECT_EQ(gvars.playerToMove, 1);
}

TEST(TurnFlow, ACoreTileGoesToTheHandUnlessTheHandIsFull) {
  struct Row {
    const char* what;
    i32 gameType;
    i32 handTiles;
    i8 extraPending;
    bool moved;
    i32 mover;
  } rows[] = {
      {"a full hand ignores the core", GAME_COMPUTER, 6, 0, false, 0},
      {"five tiles: moved, the turn passes", GAME_COMPUTER, 5, 0, true, 1},
      {"network: the turn passes", GAME_NETWORK, 5, 0, true, 1},
      {"an extra move keeps the turn", GAME_NETWORK, 5, 1, true, 0},
      {"solo: the same player", GAME_SOLO, 0, 0, true, 0},
  };
  for (const Row& r : rows) {
    SetUpPlay(r.gameType, {});
    GiveHand(0, r.handTiles);
    GiveCore(0, 2);
    gvars.extraMovePending = r.extraPending;
    // The click lands on the core tile in the full-hand row as well. There it is the move that is
    // refused: counts and mover stay, and no snapshot goes out.
    ASSERT_TRUE(ClickCoreTile());
    EXPECT_EQ(gvars.hands[0].count, r.handTiles + (r.moved ? 1 : 0)) << r.what;
    EXPECT_EQ(gvars.cores[0].total, r.moved ? 1 : 2) << r.what;
    EXPECT_EQ(gvars.playerToMove, r.mover) << r.what;
    EXPECT_EQ(gvars.playState, PS_NORMAL) << r.what;
    EXPECT_EQ(g_Rec.snapshots.size(), r.moved ? 1u : 0u) << r.what;
    // The product is 0 in every row: the extra move is used up by the move whose turn it keeps, so
    // the one after it passes the turn as usual.
    EXPECT_EQ(gvars.extraMovePending, 0 * r.extraPending) << r.what;
  }
}

TEST(TurnFlow, OwedTilesAreTakenOneClickEach) {
  SetUpPlay(GAME_COMPUTER, {12});
  PutTile(39, 24, 24, 0);  // its single dot pays as well: two tiles owed
  ClickHandSlot(0);
  RightClick();  // rotation 1 puts the own dot against the start tile
  PointAtCell(24, 23);
  Click();
  ASSERT_EQ(gvars.playState, PS_TAKING_OWED);
  ASSERT_EQ(gvars.tilesOwed[0], 2);
  // Owed tiles go to the player's core and not to the hand. The turn stays until tilesOwed is
  // worked off: the first click leaves one owed, the second brings back normal play and passes the
  // turn.
  ClickMainCoreTile();
  EXPECT_EQ(gvars.cores[0].total, 1);
  EXPECT_EQ(gvars.playState, PS_TAKING_OWED);
  ClickMainCoreTile();
  EXPECT_EQ(gvars.cores[0].total, 2);
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.playerToMove, 1);
  EXPECT_EQ(g_Rec.snapshots,
            (std::vector<u32>{SNAPSHOT_TILE_PICKED_UP, SNAPSHOT_TILE_ROTATED, SNAPSHOT_TILE_PLACED,
                              SNAPSHOT_TILE_MOVED, SNAPSHOT_TILE_MOVED}));
}

// Clicking again and again at one spot of a pile takes tile after tile: after each take the
// hover falls on the tile now nearest the pointer, not on the place the taken tile left.
TEST(TurnFlow, RepeatedClicksOnAPileTakeTileAfterTile) {
  struct Row {
    const char* what;
    i32 playState;
    i32 owed;
  } rows[] = {
      {"the first tiles", PS_FIRST_TILES, 0},
      {"owed tiles", PS_TAKING_OWED, 3},
  };
  for (const Row& r : rows) {
    SetUpPlay(GAME_SOLO, {});
    gvars.playState = r.playState;
    gvars.tilesOwed[0] = static_cast<i8>(r.owed);
    // A reference to the live pile, so the counts read later follow the refill and the clicks.
    const StackPile& pile = gvars.mainCore.piles[0];
    ASSERT_EQ(pile.count, 1);
    // Added to the six tiles from SetUpPlay this makes 18, three on this pile. The three clicks
    // below therefore leave 15.
    GiveMainCore(12);  // three tiles in each of the first piles
    ASSERT_EQ(pile.count, 3);
    const GameRect top = g_MainCoreLayout.pos[0][2];
    PointAt(top.x + top.w / 2.0f, top.y + top.h / 2.0f);
    // The pointer is not moved between the clicks, so the second and third succeed only if the
    // hover is worked out anew after a take.
    for (i32 i = 0; i < 3; i++) Click();
    EXPECT_EQ(pile.count, 0) << r.what;
    EXPECT_EQ(gvars.mainCore.total, 15) << r.what;
  }
}

// The rotation counts clockwise quarters from 0 to 3 and wraps round: one step back from 0 gives
// 3, and wheel -2 gives two steps forward. The keys are passed as key codes, so 90 is Z and 65 is
// a letter without a function.
TEST(TurnFlow, Rotating) {
  struct Row {
    const char* what;
    void (*act)();
    i32 rotation;
  } rows[] = {
      {"right button: a quarter clockwise", [] { RightClick(); }, 1},
      {"wheel up: a quarter counter-clockwise", [] { TessaronRotatePiece(1); }, 3},
      {"wheel two lines", [] { TessaronRotatePiece(-2); }, 2},
      {"Z", [] { TessaronHandleRotateKeys(90); }, 3},
      {"X", [] { TessaronHandleRotateKeys(88); }, 1},
      {"Page Up", [] { TessaronHandleRotateKeys(33); }, 3},
      {"a closing bracket", [] { TessaronHandleRotateKeys(221); }, 1},
      {"another key", [] { TessaronHandleRotateKeys(65); }, 0},
  };
  for (const Row& r : rows) {
    SetUpPlay(GAME_NETWORK, {20});
    gvars.playerToMove = 1;  // a hand tile turns while the opponent moves too
    PointAt(g_HandLayouts[0].slot[0].x + 5, g_HandLayouts[0].slot[0].y + 5);
    r.act();
    EXPECT_EQ(gvars.pieces[20].rotation, r.rotation) << r.what;
    // One action makes one sound, even when the wheel turns the tile by two quarters.
    EXPECT_EQ(g_Rec.sounds.size(), r.rotation ? 1u : 0u) << r.what;
    // Turning a tile in the hand is not sent to the peer, unlike turning the held one further
    // down.
    EXPECT_TRUE(g_Rec.snapshots.empty()) << r.what;
  }
  // The held tile turns and the peer hears of it.
  SetUpPlay(GAME_NETWORK, {20});
  ClickHandSlot(0);
  TessaronHandleRotateKeys(88);
  EXPECT_EQ(gvars.pieces[20].rotation, 1);
  EXPECT_EQ(g_Rec.snapshots.back(), SNAPSHOT_TILE_ROTATED);
  // Nothing turns while the tutorial waits for its button, the chat takes the key, or the
  // game is over.
  struct Block {
    const char* what;
    void (*set)();
  } blocks[] = {
      {"tutorial page", [] { g_Rec.tutorialTakes = true; }},
      {"chat", [] { g_Rec.chatTakesKeys = true; }},
      {"game over", [] { gvars.gameOver = 1; }},
  };
  for (const Block& b : blocks) {
    SetUpPlay(GAME_NETWORK, {20});
    PointAt(g_HandLayouts[0].slot[0].x + 5, g_HandLayouts[0].slot[0].y + 5);
    // This has to come after SetUpPlay, which replaces g_Rec and would wipe the flags. Without the
    // block, key 90 would turn the hovered tile to rotation 3.
    b.set();
    TessaronHandleRotateKeys(90);
    EXPECT_EQ(gvars.pieces[20].rotation, 0) << b.what;
  }
}

TEST(TurnFlow, PlacingAStone) {
  SetUpPlay(GAME_COMPUTER, {8});
  // Gives the start tile a neighbour, so that there is a spot for FindStonePoint to find.
  PutTile(4, 24, 23, 0);
  f32 bx, by;
  ASSERT_TRUE(FindStonePoint(0, &bx, &by));
  ASSERT_TRUE(ClickReserveStone());
  ASSERT_EQ(gvars.playState, PS_HOLDING_STONE);
  EXPECT_EQ(g_Rec.sounds, std::vector<i32>{11});
  PointAtBoard(100.0f, 100.0f);
  EXPECT_EQ(gvars.stoneDropOk, 0);
  Click();
  EXPECT_EQ(gvars.playState, PS_HOLDING_STONE) << "not there";
  PointAtBoard(bx, by);
  // stoneDropOk follows the pointer: it is already up to date before the click, which goes on to
  // place the stone.
  EXPECT_EQ(gvars.stoneDropOk, 1);
  Click();
  EXPECT_EQ(gvars.stones[0].onBoard, 1);
  EXPECT_EQ(gvars.stones[0].inReserve, 2);
  EXPECT_FLOAT_EQ(gvars.stones[0].board[0].x, bx);
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.playerToMove, 1);
  // Placing a stone sends two snapshots, one for the stone and one for the end of the turn, after
  // the one for picking it up.
  EXPECT_EQ(g_Rec.snapshots, (std::vector<u32>{SNAPSHOT_STONE_PICKED_UP, SNAPSHOT_STONE_PLACED,
                                               SNAPSHOT_TURN_ENDED_AFTER_STONE}));
  // An open group closes nothing: a local stone note plays.
  ASSERT_EQ(g_Rec.sounds.size(), 2u);
  EXPECT_GE(g_Rec.sounds[1], 27);
  EXPECT_LE(g_Rec.sounds[1], 33);
}

TEST(TurnFlow, TheMenuButtonAreaLeavesTheGame) {
  struct Row {
    const char* what;
    i32 gameType;
    i8 gameOver;
    GameLeaveTarget target;
  } rows[] = {
      {"solo under way", GAME_SOLO, 0, GAME_LEAVE_PAUSE},
      {"computer game over", GAME_COMPUTER, 1, GAME_LEAVE_MAIN},
      {"tutorial", GAME_TUTORIAL, 0, GAME_LEAVE_MAIN},
      {"network under way", GAME_NETWORK, 0, GAME_LEAVE_MP_PAUSED},
      {"network over", GAME_NETWORK, 1, GAME_LEAVE_MP_PREGAME},
  };
  for (const Row& r : rows) {
    SetUpPlay(r.gameType, {4});
    gvars.gameOver = r.gameOver;
    PointAt(20.0f, 390.0f);
    // A left release and then a press of another button, neither of which may leave the game. The
    // Click further down is the one that counts, and it leads to exactly one leave and one sound.
    TessaronMouseButton(0, false);
    TessaronMouseButton(2, true);
    EXPECT_TRUE(g_Rec.leaves.empty()) << r.what << ": only a left press counts";
    Click();
    ASSERT_EQ(g_Rec.leaves.size(), 1u) << r.what;
    EXPECT_EQ(g_Rec.leaves[0], r.target) << r.what;
    EXPECT_EQ(g_Rec.sounds, std::vector<i32>{43}) << r.what;
  }
  SetUpPlay(GAME_SOLO, {4});
  g_Rec.menusOn = true;
  PointAt(20.0f, 390.0f);
  Click();
  EXPECT_TRUE(g_Rec.leaves.empty()) << "not while the menus are up";
}

TEST(TurnFlow, ClicksThatDoNothing) {
  struct Row {
    const char* what;
    void (*set)();
  } rows[] = {
      {"the tutorial takes the click", [] { g_Rec.tutorialTakes = true; }},
      {"the game is over", [] { gvars.gameOver = 1; }},
      {"the opponent is to move", [] { gvars.playerToMove = 1; }},
  };
  for (const Row& r : rows) {
    SetUpPlay(GAME_COMPUTER, {4});
    // Applied after the setup, which starts g_Rec and the mover afresh. The hand is then clicked
    // as in a normal pick-up, and the tile has to stay where it is.
    r.set();
    ClickHandSlot(0);
    EXPECT_EQ(gvars.playState, PS_NORMAL) << r.what;
    EXPECT_EQ(gvars.hands[0].count, 1) << r.what;
  }
}

// Pins down the order in which a move reaches the peer and the save. With the opponent stuck,
// snapshot 10 and deleteSaved follow the core tile's own snapshot 1, but they come before a placed
// tile's snapshot 4. A change that moves the check for a stuck opponent would show up here.
TEST(TurnFlow, HookOrderOfANetworkMove) {
  struct Row {
    const char* what;
    bool opponentStuck;
    void (*act)();
    std::vector<std::string> events;
  } rows[] = {
      {"core tile to hand", false, [] { ClickCoreTile(); }, {"snapshot 1", "save"}},
      {"core tile to hand, the opponent cannot play", true, [] { ClickCoreTile(); },
       {"snapshot 1", "snapshot 10", "deleteSaved", "save"}},
      {"tile placement", false,
       [] {
         ClickHandSlot(0);
         PointAtCell(24, 23);
         Click();
       },
       {"snapshot 2", "snapshot 4", "save"}},
      {"tile placement, the opponent cannot play", true,
       [] {
         ClickHandSlot(0);
         PointAtCell(24, 23);
         Click();
       },
       {"snapshot 2", "snapshot 10", "deleteSaved", "snapshot 4", "save"}},
      {"stone placement", false,
       [] {
         f32 bx, by;
         FindStonePoint(0, &bx, &by);
         ClickReserveStone();
         PointAtBoard(bx, by);
         Click();
       },
       {"snapshot 3", "snapshot 5", "snapshot 9", "save"}},
  };
  for (const Row& r : rows) {
    SetUpPlay(GAME_NETWORK, {4});
    GiveCore(0, 1);
    // With an empty hand, and no core tiles given to seat 1, the opponent has nothing to play when
    // the turn passes.
    if (r.opponentStuck) SetHand(1, {});
    r.act();
    EXPECT_EQ(NetworkEvents(), r.events) << r.what;
    // Every snapshot after the pick-up carries the changed record: the turn has passed.
    EXPECT_EQ(g_Rec.snapshotMovers.back(), 1) << r.what;
  }
}

// Only a tile in a hand may be dropped. LOC_HAND_0 + 1 passes that check too, so its row gets as
// far as the fit. A cell off the board is reported with the same message as a tile that does not
// fit.
TEST(TurnFlow, PlacingATileRefusesWhatTheRulesRefuse) {
  struct Row {
    const char* what;
    i32 tile, x, y, location;
    const char* line;
  } rows[] = {
      {"an occupied cell", 4, 23, 23, LOC_HAND_0,
       "Already a piece on the board at this position [23][23]"},
      {"tile 48", 48, 24, 23, LOC_HAND_0, "Invalid piece num"},
      {"a tile in the main core", 4, 24, 23, LOC_MAIN_CORE, "Invalid piece location (1)"},
      {"a tile on the board", 4, 24, 23, LOC_BOARD, "Invalid piece location (6)"},
      {"a tile that does not fit", 8, 24, 23, LOC_HAND_0 + 1,
       "Cannot drop piece 8 at this position [24][23]"},
      {"off the board", 4, 48, 3, LOC_HAND_0, "Cannot drop piece 4 at this position [48][3]"},
  };
  for (const Row& r : rows) {
    SetUpPlay(GAME_COMPUTER, {});
    // Tile 48 is one past the last entry of pieces, so its row must not write a location.
    if (r.tile < kNumPieces) gvars.pieces[r.tile].location = r.location;
    const GameVars before = gvars;
    LogCapture log;
    EXPECT_FALSE(TessaronDropPieceOnGrid(r.tile, r.x, r.y)) << r.what;
    EXPECT_TRUE(log.Contains(std::string("( TessaronDropPieceOnGrid )    ") + r.line)) << r.what;
    // Compares the whole record byte by byte, so a refusal that had already changed some field
    // would fail here even if that field is not named.
    EXPECT_EQ(memcmp(&before, &gvars, sizeof(GameVars)), 0) << r.what;
  }
}

// The centre of cell 23 is at 0 and cells are one unit wide, so the index is v + 23.5 rounded
// down. For 0.49 that is 23.99, cell 23; 0.5 gives 24; -0.5 gives exactly 23, as the lower edge
// belongs to the cell. -23.6 gives -0.1 and 24.5 gives 48, both outside 0 to 47.
TEST(TurnFlow, TheCellUnderTheHeldItem) {
  ResetRules();
  struct Row {
    f32 x, y;
    bool found;
    i32 cx, cy;
  } rows[] = {
      {0.0f, 0.0f, true, 23, 23},   {0.49f, -0.5f, true, 23, 23}, {0.5f, 0.0f, true, 24, 23},
      {-0.51f, 0.3f, true, 22, 23}, {-23.0f, 24.0f, true, 0, 47}, {-23.6f, 0.0f, false, 0, 0},
      {0.0f, 24.5f, false, 0, 0},
  };
  for (const Row& r : rows) {
    TessaronSetHeldPosition(r.x, r.y);
    // Starts at -1, which is no valid cell, so a result that was never written cannot pass as one.
    i32 cx = -1, cy = -1;
    EXPECT_EQ(TessaronGetGridCellUnderMouse(&cx, &cy), r.found) << r.x << "," << r.y;
    if (r.found) {
      EXPECT_EQ(cx, r.cx) << r.x << "," << r.y;
      EXPECT_EQ(cy, r.cy) << r.x << "," << r.y;
    }
  }
}

}  // namespace
}  // namespace tess::test
