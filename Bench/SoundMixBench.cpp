// The audio thread's work: one device period mixed from every one of the game's 47 sounds
// playing at once, each at its own frequency ratio (the worst case; a move plays a handful).
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Audio/PlatSound.h"

namespace {

void BM_MixAllSlots(benchmark::State& state) {
  plat::test::SoundUseNullDevice(true);
  plat::SoundCreate();
  plat::WaveFormat f = {plat::WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  const uint32_t bytes = 22050 * 2 * 10;  // ten seconds: no voice ends during the run
  std::vector<plat::SoundBuffer*> buffers;
  for (int i = 0; i < 47; ++i) {
    plat::SoundBuffer* b = nullptr;
    plat::SoundCreateBuffer(f, bytes,
                            plat::SOUND_BUFFER_STATIC | plat::SOUND_BUFFER_CTRLVOLUME |
                                plat::SOUND_BUFFER_CTRLFREQUENCY,
                            &b);
    b->SetFrequency(uint32_t(22050 * (0.3 + 0.05 * i)));
    b->SetVolume(-1045);
    buffers.push_back(b);
  }
  std::vector<float> out(2 * plat::kSoundOutputFrames);
  for (auto _ : state) {
    state.PauseTiming();
    for (plat::SoundBuffer* b : buffers) {
      b->SetCurrentPosition(0);
      b->Play();
    }
    state.ResumeTiming();
    plat::test::SoundRender(out.data(), plat::kSoundOutputFrames);
    benchmark::DoNotOptimize(out.data());
  }
  for (plat::SoundBuffer* b : buffers) b->Release();
  plat::SoundRelease();
  plat::test::SoundUseNullDevice(false);
}
BENCHMARK(BM_MixAllSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
