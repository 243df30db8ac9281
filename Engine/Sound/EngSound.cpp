/*
 * Keeps the wanted sound options apart from the system that is set up, so that the device is
 * rebuilt when the two differ. EngSoundInit stores the options and hands over to EngSoundUpdate,
 * which releases the old system, sets up the new one and records the outcome in g_EngSoundOptions.
 * Loading, playing and the volume and rate changes give up early unless DirectSound is the wanted
 * system, then work through the back end's loader or the sound's own buffer. Options have to be
 * stored before a sound is loaded, since the loader reads them while it makes the buffer.
 */
#include "Engine/Sound/EngSound.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Sound/EngSoundOptions.h"

EngSoundOptions g_EngSoundOptions;

namespace {
bool IsDirectSound() { return g_EngSoundOptions.system == ENG_SOUND_SYSTEM_DIRECTSOUND; }
}  // namespace

bool EngSoundInit(i32 system, u8 use3d, u8 frequencyControl, u8 getCurrentPosition2,
                  const char* sampleFile) {
  if (system == ENG_SOUND_SYSTEM_NONE) {
    DebugError("EngSoundInit", "Sound parameters not setup");
    return false;
  }
  // The bounded count leaves room for the terminator in the copy below: 511 characters pass, 512
  // are refused.
  if (sampleFile &&
      strnlen(sampleFile, ENG_SOUND_MAX_SAMPLE_FILENAME) >= ENG_SOUND_MAX_SAMPLE_FILENAME) {
    DebugError("EngSoundInit", "Sample sound filename too long");
    return false;
  }
  g_EngSoundOptions.system = system;
  g_EngSoundOptions.use3d = use3d;
  g_EngSoundOptions.frequencyControl = frequencyControl;
  g_EngSoundOptions.getCurrentPosition2 = getCurrentPosition2;
  strcpy(g_EngSoundOptions.sampleFile, sampleFile ? sampleFile : "");
  return EngSoundUpdate();
}

bool EngSoundUpdate() {
  // The system number alone is compared, so a changed sample file or flag does not rebuild the
  // device here.
  if (g_EngSoundOptions.setUpSystem == g_EngSoundOptions.system) return true;
  EngSoundRelease();
  if (!IsDirectSound()) {
    DebugError("EngSoundUpdate", "Unknown sound system %d", g_EngSoundOptions.system);
    return false;
  }
  if (!EngSoundInit_DX9()) return false;
  // Recorded after success, so a failed set-up is tried again by the next call.
  g_EngSoundOptions.setUpSystem = g_EngSoundOptions.system;
  return true;
}

void EngSoundSetGlobalFocus(u8 on) { g_EngSoundOptions.globalFocus = on; }

void EngSoundRelease() {
  EngSoundRelease_DX9();
  g_EngSoundOptions.setUpSystem = ENG_SOUND_SYSTEM_NONE;
}

i32 EngSoundVolumeToHundredthsDb(f32 volume) {
  // The floor keeps zero and negative volumes out of the logarithm; log10 of 0 is minus infinity,
  // which has no i32 value.
  if (volume < 0.00001f) volume = 0.00001f;
  // For example 0.5 gives -602 and 1.0 gives 0; 2.0 gives 602, which the upper limit brings back
  // to 0.
  i32 db = i32(2000.0f * log10f(volume));
  if (db < plat::SOUND_VOLUME_MIN) db = plat::SOUND_VOLUME_MIN;
  if (db > plat::SOUND_VOLUME_MAX) db = plat::SOUND_VOLUME_MAX;
  return db;
}

EngSound::EngSound(const char* file, bool want3d) {
  if (!file || !file[0]) {
    DebugError("EngSound::EngSound", "No filename");
    return;
  }
  if (!EngFileExists(file)) {
    DebugError("EngSound::EngSound", "Filename does not exist <%s>", file);
    return;
  }
  if (!LoadFromFile(file, want3d)) {
    DebugError("EngSound::EngSound", "Could not load sound");
    return;
  }
  loaded = 1;
}

bool EngSound::LoadFromFile(const char* file, bool want3d) {
  if (!IsDirectSound()) return false;
  return LoadSoundFromFileDX(this, file, want3d && g_EngSoundOptions.use3d, false);
}

bool EngSound::Play() {
  if (!IsDirectSound()) return false;
  if (!buffer) {
    DebugError("EngSound::PlayDX", "Sound called but no buffer present");
    return false;
  }
  if (!EngSoundCheckResult("IDirectSoundBuffer_SetCurrentPosition", buffer->SetCurrentPosition(0),
                           "EngSound::PlayDX"))
    return false;
  return EngSoundCheckResult("IDirectSoundBuffer_Play", buffer->Play(), "EngSound::PlayDX");
}

void EngSound::SetVolume(f32 volume) {
  if (!IsDirectSound()) return;
  if (!buffer) {
    DebugError("EngSound::SetVolumeDX", "Sound called but no buffer present");
    return;
  }
  EngSoundCheckResult("SetVolume", buffer->SetVolume(EngSoundVolumeToHundredthsDb(volume)),
                      "EngSound::SetVolumeDX");
}

void EngSound::SetFrequencyRatio(f32 ratio) {
  if (!IsDirectSound()) return;
  if (!buffer) {
    DebugError("EngSound::SetFrequencyDX", "No buffer for sound");
    return;
  }
  // The ratio applies to the rate noted at load, so calls do not add up: 22050 Hz at 1.5 asks for
  // 33075, and a later 1.0 asks for 22050 again.
  EngSoundCheckResult("IDirectSoundBuffer_SetFrequency",
                      buffer->SetFrequency(u32(f32(baseFrequency) * ratio)),
                      "EngSound::SetFrequencyDX");
}

void EngSound::Destroy() {
  if (!buffer) return;
  // The layer keeps a buffer valid after the device has gone, so it is freed either way.
  if (!plat::SoundIsCreated()) DebugError("EngSound::DestroyDX", "Sound was not released");
  buffer->Release();
  // Cleared so that a second Destroy, from the loader or the destructor, finds nothing to release.
  buffer = nullptr;
}
