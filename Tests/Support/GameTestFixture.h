// Shared set-up for the rules tests: a recorder in every hook slot, a cleared board, and
// helpers to lay tiles and stones.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronGameVars.h"

namespace tess::test {

struct Connection {
  i32 x, y, corner, nx, ny, neighbourCorner;
};

// What the rules asked of the world outside them, in order of asking.
struct HookRecorder {
  std::vector<i32> sounds;
  std::vector<bool> turnSounds;  // the force flag of each request
  std::vector<Connection> connections;
  i32 connectionSoundCalls = 0;
  i32 sparkles = 0;
  std::vector<std::string> events;  // every call, named, for order checks
  std::vector<u32> snapshots;
  std::vector<i32> snapshotMovers;  // the player to move in the record each snapshot sent
  std::vector<GameLeaveTarget> leaves;
  bool host = false;
  bool menusOn = false;
  bool tutorialTakes = false;  // the tutorial shows a page with a continue button
  bool chatTakesKeys = false;
  i32 joinType = 1;
  std::string opponentName = "Rival";
  i32 cursorX = 0, cursorY = 0;
  f32 boardX = 0.0f, boardY = 0.0f;  // the board-plane point under the pointer
};
extern HookRecorder g_Rec;

// Fills every slot with a recorder; the board-plane point under the pointer is whatever the
// test put in g_Rec.boardX, boardY, so that tests can steer the held item exactly.
void InstallRecordingHooks();

// A cleared board (no tile anywhere, every tile's corners from the table at rotation 0),
// both players' stones in reserve, the given game type, seat 0 local, player 0 to move.
void ResetRules(i32 gameType = GAME_SOLO);

// Puts a tile on a cell with a rotation (no rule is asked).
void PutTile(i32 tile, i32 x, i32 y, i32 rotation = 0);

// A tile on a cell with a rotation, for tables of boards.
struct Tile {
  i32 tile, x, y, rotation;
};
// Puts every tile of the list on its cell (PutTile).
void Lay(const std::vector<Tile>& tiles);

// The board-plane position of a tile corner.
void CornerPos(i32 x, i32 y, i32 corner, f32* px, f32* py);

// Puts a board stone of the player exactly on a tile corner.
void PutStoneOnCorner(i32 player, i32 x, i32 y, i32 corner);

// Three white tessarons around (10, 10) and (11, 10), closed in by tiles on every side, with a
// stone of the player on them: a board score of 3 for that player.
void LayClosedWhiteTrioWithStone(i32 player);

// Moves n tiles that are on no board, in no core and no hand (from 47 down) into the
// player's core or hand with their locations.
void GiveCore(i32 player, i32 n);
void GiveHand(i32 player, i32 n);
// Gives the player's hand exactly these tiles (at their present rotations).
void SetHand(i32 player, std::initializer_list<i32> tiles);
// Puts n tiles that are nowhere else into the main core.
void GiveMainCore(i32 n);

}  // namespace tess::test
