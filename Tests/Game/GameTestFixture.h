// Shared set-up for the rules tests: a recorder in every hook slot, a cleared board, and
// helpers to lay tiles and stones.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/GameHooks.h"
#include "Game/TessaronGameVars.h"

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
  std::vector<GameLeaveTarget> leaves;
  bool host = false;
  bool menusOn = false;
  i32 joinType = 1;
  std::string opponentName = "Rival";
  i32 cursorX = 0, cursorY = 0;
};
extern HookRecorder g_Rec;

// Fills every slot with a recorder; the board-plane position of a pointer is taken as
// (pixel x / 100, pixel y / 100) so that tests can steer the held item exactly.
void InstallRecordingHooks();

// A cleared board (no tile anywhere, every tile's corners from the table at rotation 0),
// both players' stones in reserve, the given game type, seat 0 local, player 0 to move.
void ResetRules(i32 gameType = GAME_SOLO);

// Puts a tile on a cell with a rotation (no rule is asked).
void PutTile(i32 tile, i32 x, i32 y, i32 rotation = 0);

// The board-plane position of a tile corner.
void CornerPos(i32 x, i32 y, i32 corner, f32* px, f32* py);

// Puts a board stone of the player exactly on a tile corner.
void PutStoneOnCorner(i32 player, i32 x, i32 y, i32 corner);

}  // namespace tess::test
