// Short PCM WAVE sounds, each loaded whole into one static buffer of the platform's sound
// layer and played from its start on request, with a volume in 0..1 and a playback rate
// relative to the file's own. The module also sets up and releases the sound device.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/Audio/PlatSound.h"

enum EngSoundSystem : i32 {
  ENG_SOUND_SYSTEM_NONE = 0,
  ENG_SOUND_SYSTEM_DIRECTSOUND = 1,
};

constexpr i32 ENG_SOUND_MAX_SAMPLE_FILENAME = 512;

// Stores the options and sets the wanted system up (EngSoundUpdate).
bool EngSoundInit(i32 system, u8 use3d, u8 frequencyControl, u8 getCurrentPosition2,
                  const char* sampleFile);
// True at once when the wanted system is the one set up; otherwise releases the current one
// and sets up the wanted one.
bool EngSoundUpdate();
// Sounds loaded afterwards keep playing while the window is inactive.
void EngSoundSetGlobalFocus(u8 on);
void EngSoundRelease();
// Whether the DirectSound back end is set up now.
bool EngSoundIsSetUp();

// A volume in 0..1 as the buffer's hundredths of a decibel: (i32)(2000 log10 v), truncated,
// kept in -10,000..0, with volumes below 0.00001 taken as 0.00001.
i32 EngSoundVolumeToHundredthsDb(f32 volume);

class EngSound {
 public:
  EngSound() = default;
  // Loads the file; loaded tells whether it did (each failure is one log line).
  EngSound(const char* file, bool want3d);
  ~EngSound() { Destroy(); }
  EngSound(const EngSound&) = delete;
  EngSound& operator=(const EngSound&) = delete;

  // Loads into this sound, releasing what it held; does not set loaded.
  bool LoadFromFile(const char* file, bool want3d);
  // Plays once from the start; restarts a sound that is already playing.
  bool Play();
  void SetVolume(f32 volume);
  void SetFrequencyRatio(f32 ratio);
  void Destroy();

  u8 loaded = 0;
  f32 duration = 0.0f;    // seconds
  u32 baseFrequency = 0;  // Hz as loaded; 0 without frequency control
  plat::SoundBuffer* buffer = nullptr;
  plat::WaveFormat format;
};

// The DirectSound back end.
bool EngSoundInit_DX9();
void EngSoundRelease_DX9();
// Loads file into sound (its format alone with formatOnly).
bool LoadSoundFromFileDX(EngSound* sound, const char* file, bool want3d, bool formatOnly);
// True for a result of 0 or more; otherwise logs "<call> - <text>" under where.
bool EngSoundCheckResult(const char* call, i32 result, const char* where);
