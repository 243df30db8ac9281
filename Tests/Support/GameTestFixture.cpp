/*
 * Builds game positions by writing straight into the global game record, and records what the
 * rules ask of the outside world in g_Rec. ResetRules comes first and leaves an empty board with a
 * clean record; the other helpers then add tiles and stones to it. A tile's location field is what
 * marks it as taken, so the helpers set it whenever they place a tile, and the ones that pick
 * tiles themselves rely on it to avoid handing out the same tile twice.
 */
#include "Tests/Support/GameTestFixture.h"

#include <cstring>

#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"

namespace tess::test {

HookRecorder g_Rec;

namespace {

void Event(const std::string& name) { g_Rec.events.push_back(name); }

}  // namespace

void InstallRecordingHooks() {
  // Starts from a fresh record, so flags a former test set, such as host or menusOn, are back at
  // their defaults.
  g_Rec = HookRecorder{};
  GameHooks h = {};
  // The lambdas capture nothing and write to the global g_Rec, so they stay valid after this
  // function returns.
  h.playSound = [](i32 slot) {
    g_Rec.sounds.push_back(slot);
    Event("sound " + std::to_string(slot));
  };
  h.scheduleTurnSound = [](bool force) {
    g_Rec.turnSounds.push_back(force);
    Event("turnSound");
  };
  h.resetTurnSound = [] { Event("resetTurnSound"); };
  h.effectsClear = [] { Event("effectsClear"); };
  h.effectsAddConnection = [](i32 x, i32 y, i32 c, i32 nx, i32 ny, i32 nc) {
    g_Rec.connections.push_back({x, y, c, nx, ny, nc});
  };
  h.effectsPlayConnectionSounds = [] {
    g_Rec.connectionSoundCalls++;
    Event("connectionSounds");
  };
  h.effectsClearStoneGroupEntries = [] {};
  h.effectsAddStoneGroupEntry = [](i32, i32, i32, i32) { g_Rec.sparkles++; };
  h.clearTilePictures = [] {};
  h.resetCamera = [] { Event("resetCamera"); };
  h.initHelpStrings = [] { Event("initHelpStrings"); };
  h.mainWindowExists = [] { return true; };
  h.menusOn = [] { return g_Rec.menusOn; };
  h.setCursorPos = [](i32 px, i32 py) {
    g_Rec.cursorX = px;
    g_Rec.cursorY = py;
  };
  h.pointerToBoardPlane = [](i32, i32, f32* bx, f32* by) {
    *bx = g_Rec.boardX;
    *by = g_Rec.boardY;
    return true;
  };
  h.resetChat = [] {};
  h.chatTakesKey = [](i32) { return g_Rec.chatTakesKeys; };
  h.resetClocks = [] {};
  h.resetTutorial = [] {};
  h.tutorialMouseButton = [](i8, i8) { return g_Rec.tutorialTakes; };
  h.tutorialMouseOver = [] { return false; };
  h.computerInitForNewGame = [] { Event("computerInit"); };
  h.isConnectionHost = [] { return g_Rec.host; };
  h.sendStateSnapshot = [](u32 code) {
    g_Rec.snapshots.push_back(code);
    // Read at the moment of sending, since the player to move may change before the test looks.
    g_Rec.snapshotMovers.push_back(gvars.playerToMove);
    Event("snapshot " + std::to_string(code));
    return true;
  };
  h.sendPlacingPiecePos = [] {};
  h.saveNetworkGame = [] {
    Event("save");
    return true;
  };
  h.deleteSavedGamesWithOpponent = [] { Event("deleteSaved"); };
  h.joinType = [] { return g_Rec.joinType; };
  h.networkOpponentName = [] { return g_Rec.opponentName.c_str(); };
  h.leaveGameScreen = [](GameLeaveTarget t) { g_Rec.leaves.push_back(t); };
  GameSetHooks(&h);
}

void ResetRules(i32 gameType) {
  // The hooks go in before the resets below, so that anything those call lands in the recorder.
  InstallRecordingHooks();
  TessaronInitGameData();
  TessaronEndOfGameReset();
  PiecesInitVars();
  gvars.gameType = gameType;
  gvars.localPlayer = 0;
  gvars.oppPlayer = 1;
  gvars.playerToMove = 0;
  gvars.playState = PS_NORMAL;
  gvars.mainCore.maxPerPile = kMainCorePerPile;
  gvars.mainCore.numPiles = kNumPiles;
  for (i32 p = 0; p < 2; p++) {
    gvars.cores[p].maxPerPile = kPlayerCorePerPile;
    gvars.cores[p].numPiles = kNumPiles;
  }
  // Far off the board, so the pointer starts over no cell.
  g_GamePointer = {-1000.0f, -1000.0f, 0.0f, 0.0f};
  StonesInitVars();
  TessaronUpdateLayoutVars();
  // Throws away what the reset itself recorded; the hooks stay installed, and a test sets its
  // g_Rec flags after this call.
  g_Rec = HookRecorder{};
}

void PutTile(i32 tile, i32 x, i32 y, i32 rotation) {
  // Nothing else is updated here: a hand or pile that already holds the tile keeps it, so callers
  // should use tiles that are not in play.
  PiecesSetPieceRotation(tile, static_cast<i8>(rotation), -1.0f);
  gvars.grid[x][y] = static_cast<i8>(tile);
  gvars.pieces[tile].location = LOC_BOARD;
}

void Lay(const std::vector<Tile>& tiles) {
  // Tiles go down in list order, so if two name the same cell the later one holds it.
  for (const Tile& t : tiles) PutTile(t.tile, t.x, t.y, t.rotation);
}

void CornerPos(i32 x, i32 y, i32 corner, f32* px, f32* py) {
  StonesCornerPosition(x, y, corner, px, py);
}

void PutStoneOnCorner(i32 player, i32 x, i32 y, i32 corner) {
  StonesRecord& s = gvars.stones[player];
  f32 px, py;
  CornerPos(x, y, corner, &px, &py);
  // Appends to the player's board stones, so repeated calls add stones. The room left in the array
  // is not checked.
  s.board[s.onBoard++] = {px, py};
}

void LayClosedWhiteTrioWithStone(i32 player) {
  PutTile(46, 10, 10, 1);
  PutTile(10, 11, 10, 0);
  PutTile(40, 10, 11, 0);
  PutTile(20, 11, 11, 0);
  PutTile(38, 12, 10, 0);
  // The stone sits on corner 0 of tile 10, the one laid at (11, 10).
  PutStoneOnCorner(player, 11, 10, 0);
}

namespace {

// Searches from the highest number down for a tile not yet dealt, passing over the start piece,
// and gives -1 when none is left. It does not mark the tile: the caller must change its location
// before asking again, or it gets the same one.
i32 FreeTile() {
  for (i32 t = kNumPieces - 1; t >= 0; t--) {
    if (gvars.pieces[t].location == LOC_NOT_DEALT && t != kStartPiece) return t;
  }
  return -1;
}

}  // namespace

void GiveCore(i32 player, i32 n) {
  for (i32 i = 0; i < n; i++) {
    i32 t = FreeTile();
    // Deals round the piles in turn, starting from pile 0 on every call, so two calls with n = 1
    // put both tiles on pile 0. n must not exceed the free tiles, as the result is used as an
    // index unchecked.
    StackPile& pile = gvars.cores[player].piles[i % kNumPiles];
    pile.tile[pile.count++] = static_cast<i8>(t);
    gvars.pieces[t].location = LOC_CORE_0 + player;
  }
  // Brings the layout values up to date with the new counts, so it runs once after the last tile.
  StacksUpdateStacksVars(&gvars.cores[player], &g_CoreLayouts[player]);
}

void GiveHand(i32 player, i32 n) {
  // Adds to what the hand already holds, where SetHand replaces it.
  HandRecord& hand = gvars.hands[player];
  for (i32 i = 0; i < n; i++) {
    i32 t = FreeTile();
    hand.tile[hand.count++] = static_cast<i8>(t);
    gvars.pieces[t].location = LOC_HAND_0 + player;
  }
  HandsUpdateHandsVars(&hand, &g_HandLayouts[player]);
}

void SetHand(i32 player, std::initializer_list<i32> tiles) {
  HandRecord& hand = gvars.hands[player];
  // Empties the hand first, so the listed tiles fill it from slot 0 in the order given.
  hand = {};
  for (i32 t : tiles) {
    hand.tile[hand.count++] = static_cast<i8>(t);
    gvars.pieces[t].location = LOC_HAND_0 + player;
  }
  HandsUpdateHandsVars(&hand, &g_HandLayouts[player]);
}

void GiveMainCore(i32 n) {
  for (i32 i = 0; i < n; i++) {
    i32 t = FreeTile();
    StackPile& pile = gvars.mainCore.piles[i % kNumPiles];
    pile.tile[pile.count++] = static_cast<i8>(t);
    // Marks the tile as taken, so the next FreeTile call moves on to another.
    gvars.pieces[t].location = LOC_MAIN_CORE;
  }
  StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
}

}  // namespace tess::test
