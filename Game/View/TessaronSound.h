// The game's 47 sound slots, loaded once at start-up from numbered WAVE files. Several slots
// share a file and differ in volume and playback frequency, so that the opponent's actions
// sound apart and the stone notes rise in pitch. Everything plays sounds by slot number,
// the toolkit's interface sounds included.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Sound/EngSound.h"

constexpr i32 kSoundSlots = 47;

enum SoundSlot : i32 {
  SOUND_MP_LOGGED_IN = 0,
  SOUND_MP_FORCED_LOGOUT = 7,
  SOUND_GAME_LOST = 8,
  SOUND_GAME_WON = 9,
  SOUND_GAME_ENDED = 10,
  SOUND_PICK_UP = 11,
  SOUND_OPPONENT_PICK_UP = 12,
  SOUND_CONNECTION = 13,     // 13..16
  SOUND_TILE_ARRIVES = 21,   // 21..23
  SOUND_OPPONENT_TILE = 24,  // 24..26
  SOUND_STONE_NOTE = 27,     // 27..33
  SOUND_OPPONENT_NOTE = 34,  // 34..40
  SOUND_TURN_START = 41,
  SOUND_TURN_END = 42,
  SOUND_MWIN_FIRST = 43,  // 43..46, toolkit events 0..3
};

// One slot of the table: its file, the settings it is loaded with, and the line logged when
// the file does not load.
struct SoundSlotDef {
  const char* file;
  f32 volume;
  f32 frequencyRatio;
  const char* failure;
};
extern const SoundSlotDef g_SoundSlotDefs[kSoundSlots];

// Starts the engine's sound system and loads every slot; false (logged) when there is no
// sound, and the program goes on silent.
bool SoundInit();
void SoundLoadAllSounds();
void SoundLoadGameSounds();  // slots 8..46
void SoundLoadMpSounds();    // slots 0..7
// Plays a slot from its start; numbers outside 0..46 do nothing, and nothing plays while the
// sound system is not set up.
void SoundPlaySound(i32 slot);
// Toolkit events 0..3 play slots 43..46; other events nothing.
void SoundPlayMWinSound(i32 event);
// Destroys every slot's sound and releases the sound system.
void SoundRelease();
const EngSound& SoundGetSlot(i32 slot);
