/*
 * Keeps one engine sound for each row of the slot table and plays them by index. SoundInit starts
 * the sound system first and loads nothing if that fails; both loaders then go through LoadSlots,
 * which copies a row's settings onto its sound. SoundRelease destroys the sounds before it
 * releases the system they play through.
 */
#include "Game/View/TessaronSound.h"

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWinSound.h"

namespace {
EngSound s_sounds[kSoundSlots];

// Both ends of the range are included. A slot that fails to load is logged and keeps loaded at 0,
// and the loop goes on, so one bad file costs one sound.
void LoadSlots(i32 first, i32 last, const char* where) {
  for (i32 slot = first; slot <= last; slot++) {
    const SoundSlotDef& def = g_SoundSlotDefs[slot];
    EngSound& sound = s_sounds[slot];
    // Drops what an earlier load left in the slot, so a range can be loaded again.
    sound.Destroy();
    sound.loaded = sound.LoadFromFile(def.file, false) ? 1 : 0;
    if (!sound.loaded) {
      DebugError(where, "%s", def.failure);
      continue;
    }
    sound.SetVolume(def.volume);
    sound.SetFrequencyRatio(def.frequencyRatio);
  }
}
}  // namespace

bool SoundInit() {
  if (!EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, nullptr)) {
    DebugError("SoundInit", "EngSoundInit() failed");
    return false;
  }
  EngSoundSetGlobalFocus(1);
  SoundLoadAllSounds();
  return true;
}

void SoundLoadAllSounds() {
  SoundLoadGameSounds();
  SoundLoadMpSounds();
}

void SoundLoadGameSounds() { LoadSlots(SOUND_GAME_LOST, kSoundSlots - 1, "SoundLoadGameSounds"); }

void SoundLoadMpSounds() {
  LoadSlots(SOUND_MP_LOGGED_IN, SOUND_MP_FORCED_LOGOUT, "SoundLoadMpSounds");
}

void SoundPlaySound(i32 slot) {
  // With no sound device the set-up failure was logged once; each play would log again.
  if (u32(slot) >= u32(kSoundSlots) || !EngSoundIsSetUp()) return;
  s_sounds[slot].Play();
}

void SoundPlayMWinSound(i32 event) {
  if (event >= MWIN_SOUND_PRESSED && event <= MWIN_SOUND_CLICK)
    SoundPlaySound(SOUND_MWIN_FIRST + event);
}

void SoundRelease() {
  for (EngSound& sound : s_sounds) {
    sound.Destroy();
    sound.loaded = 0;
  }
  EngSoundRelease();
}

const EngSound& SoundGetSlot(i32 slot) { return s_sounds[slot]; }
