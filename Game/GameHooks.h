// The one table through which the rules reach everything that is not rules: sounds, board
// effects, the turn announcement, the view, the network, the screens and the tutorial. The
// program fills it at start-up; tests put recorders in it, and the computer player's search
// empties it so that its trial moves leave no trace. An empty slot does nothing and, where a
// hook answers, gives the answer written beside it.
#pragma once
#include "Engine/EngTypes.h"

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

struct GameHooks {
  // Sounds and the turn announcement.
  void (*playSound)(i32 slot);
  void (*scheduleTurnSound)(bool force);
  void (*resetTurnSound)();

  // Board effects.
  void (*effectsClear)();
  void (*effectsAddConnection)(i32 x, i32 y, i32 corner, i32 nx, i32 ny, i32 neighbourCorner);
  void (*effectsPlayConnectionSounds)();
  void (*effectsClearStoneGroupEntries)();
  void (*effectsAddStoneGroupEntry)(i32 player, i32 x, i32 y, i32 corner);

  // The view.
  void (*clearTilePictures)();
  void (*resetCamera)();
  void (*initHelpStrings)();
  bool (*mainWindowExists)();                                 // empty: true
  bool (*menusOn)();                                          // empty: false
  void (*setCursorPos)(i32 px, i32 py);
  bool (*pointerToBoardPlane)(i32 px, i32 py, f32* bx, f32* by);  // empty: false

  // The other game modules.
  void (*resetChat)();
  bool (*chatTakesKey)(i32 key);  // empty: false
  void (*resetClocks)();
  void (*resetTutorial)();
  bool (*tutorialMouseButton)(i8 button, i8 down);  // empty: false (the game takes it)
  bool (*tutorialMouseOver)();                      // empty: false
  void (*computerInitForNewGame)();

  // The network game.
  bool (*isConnectionHost)();  // empty: false
  bool (*sendStateSnapshot)(u32 code);
  void (*sendPlacingPiecePos)();
  bool (*saveNetworkGame)();
  void (*deleteSavedGamesWithOpponent)();
  i32 (*joinType)();                  // empty: 0 (local)
  const char* (*networkOpponentName)();  // empty: ""

  // The screens.
  void (*leaveGameScreen)(GameLeaveTarget target);
};

// The live table. Zero-initialised: every slot empty until the program fills it.
extern GameHooks g_GameHooks;

// Callers of single slots; each does nothing (or gives the empty answer) for an empty slot.
void GameHookPlaySound(i32 slot);
// One of count sounds from base at random; the generator is only drawn when a sound plays.
void GameHookPlayRandomSound(i32 base, i32 count);
void GameHookScheduleTurnSound(bool force);
void GameHookSendSnapshot(u32 code);
