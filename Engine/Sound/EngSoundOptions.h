// The sound module's options and state, shared by its front end and its DirectSound back end.
#pragma once
#include "Engine/Sound/EngSound.h"

struct EngSoundOptions {
  i32 system = ENG_SOUND_SYSTEM_NONE;
  u8 use3d = 0;
  u8 frequencyControl = 0;
  u8 getCurrentPosition2 = 0;
  u8 globalFocus = 0;
  char sampleFile[ENG_SOUND_MAX_SAMPLE_FILENAME] = "";
  i32 setUpSystem = ENG_SOUND_SYSTEM_NONE;
};
extern EngSoundOptions g_EngSoundOptions;
