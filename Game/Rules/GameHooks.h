// The one table through which the rules reach everything that is not rules: sounds, board
// effects, the turn announcement, the view, the network, the screens and the tutorial. The
// program sets it at start-up; tests put recorders in it, and the computer player's search
// puts the empty answers in for its scope so that its trial moves leave no trace. An empty slot
// does nothing and, where a hook answers, gives the answer written beside it.
#pragma once
#include "Engine/Core/EngTypes.h"

// The empty sound slot.
void GameHookNoSound(i32 slot);

// Where the game screen goes when the player leaves it.
enum GameLeaveTarget : i32 {
  GAME_LEAVE_MP_PAUSED = 0,   // a network game that is still running
  GAME_LEAVE_MP_PREGAME = 1,  // a network game that is over: back to the pre-game screen
  GAME_LEAVE_MAIN = 2,        // the tutorial, or a finished local game
  GAME_LEAVE_PAUSE = 3,       // a local game that is still running
};

// The action a state snapshot reports to the other player.
enum SnapshotActionCode : u32 {
  SNAPSHOT_NEW_GAME = 0,
  SNAPSHOT_TILE_MOVED = 1,
  SNAPSHOT_TILE_PICKED_UP = 2,
  SNAPSHOT_STONE_PICKED_UP = 3,
  SNAPSHOT_TILE_PLACED = 4,
  SNAPSHOT_STONE_PLACED = 5,
  SNAPSHOT_TILE_PUT_BACK = 6,
  SNAPSHOT_STONE_PUT_BACK = 7,
  SNAPSHOT_TILE_ROTATED = 8,
  SNAPSHOT_TURN_ENDED_AFTER_STONE = 9,
  SNAPSHOT_GAME_ENDED = 10,
  SNAPSHOT_ANSWER = 11,
  SNAPSHOT_UNUSED = 12,
  SNAPSHOT_RESUMED = 13,
};

// Each slot starts at its empty answer, so a record made with GameHooks{} is complete and a
// caller fills only the slots it has.
struct GameHooks {
  // Sounds and the turn announcement.
  void (*playSound)(i32 slot) = GameHookNoSound;
  void (*scheduleTurnSound)(bool force) = [](bool) {};
  void (*resetTurnSound)() = [] {};

  // Board effects.
  void (*effectsClear)() = [] {};
  void (*effectsAddConnection)(i32 x, i32 y, i32 corner, i32 nx, i32 ny,
                               i32 neighbourCorner) = [](i32, i32, i32, i32, i32, i32) {};
  void (*effectsPlayConnectionSounds)() = [] {};
  void (*effectsClearStoneGroupEntries)() = [] {};
  void (*effectsAddStoneGroupEntry)(i32 player, i32 x, i32 y, i32 corner) = [](i32, i32, i32,
                                                                               i32) {};

  // The view.
  void (*clearTilePictures)() = [] {};
  void (*resetCamera)() = [] {};
  void (*initHelpStrings)() = [] {};
  bool (*mainWindowExists)() = [] { return true; };
  bool (*menusOn)() = [] { return false; };
  void (*setCursorPos)(i32 px, i32 py) = [](i32, i32) {};
  bool (*pointerToBoardPlane)(i32 px, i32 py, f32* bx, f32* by) = [](i32, i32, f32*, f32*) {
    return false;
  };

  // The other game modules.
  void (*resetChat)() = [] {};
  bool (*chatTakesKey)(i32 key) = [](i32) { return false; };
  void (*resetClocks)() = [] {};
  void (*resetTutorial)() = [] {};
  // false: the game takes the button.
  bool (*tutorialMouseButton)(i8 button, i8 down) = [](i8, i8) { return false; };
  bool (*tutorialMouseOver)() = [] { return false; };
  void (*computerInitForNewGame)() = [] {};

  // The network game.
  bool (*isConnectionHost)() = [] { return false; };
  bool (*sendStateSnapshot)(u32 code) = [](u32) { return false; };
  void (*sendPlacingPiecePos)() = [] {};
  bool (*saveNetworkGame)() = [] { return false; };
  void (*deleteSavedGamesWithOpponent)() = [] {};
  i32 (*joinType)() = [] { return 0; };  // 0: local
  const char* (*networkOpponentName)() = [] { return ""; };

  // The screens.
  void (*leaveGameScreen)(GameLeaveTarget target) = [](GameLeaveTarget) {};
};

// Replaces the live table with a copy of hooks; nullptr restores the empty answers.
void GameSetHooks(const GameHooks* hooks);
// The live table, always complete: callers call its slots as they stand.
extern const GameHooks& g_GameHooks;

// For its lifetime the live table gives the empty answers (the computer player's trial moves
// leave no trace); the table it found is back at its end.
class GameHooksQuiet {
 public:
  GameHooksQuiet();
  ~GameHooksQuiet();
  GameHooksQuiet(const GameHooksQuiet&) = delete;
  GameHooksQuiet& operator=(const GameHooksQuiet&) = delete;

 private:
  GameHooks saved_;
};

// Plays one of count sounds from base at random; the generator is only drawn when the program
// has a sound slot, so silent play (the computer's trial moves, tests) leaves it untouched.
void GameHookPlayRandomSound(i32 base, i32 count);
