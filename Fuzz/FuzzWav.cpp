// A sound file through the sound loader: its format alone, then the whole sound into a
// buffer of the mixer (with no audio device under it).
#include <string>

#include "Engine/Sound/EngSound.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/Audio/PlatSound.h"

TESS_FUZZ_TARGET(wav) {
  static const bool ready = [] {
    plat::test::SoundUseNullDevice(true);
    return plat::SoundCreate() >= 0;
  }();
  FUZZ_REQUIRE(ready, "the mixer");
  FuzzLogRestart();
  static const std::string file = std::string(FuzzTempFolder()) + "/sound.wav";
  FuzzWriteFile(file.c_str(), data, size);
  EngSound sound;
  if (!LoadSoundFromFileDX(&sound, file.c_str(), false, true)) return 0;
  if (!LoadSoundFromFileDX(&sound, file.c_str(), false, false)) return 0;
  FUZZ_REQUIRE(sound.buffer != nullptr, "a loaded sound has no buffer");
  return 0;
}
