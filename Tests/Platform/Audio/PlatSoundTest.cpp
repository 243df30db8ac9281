/*
 * Checks the sound mixer's output sample by sample, its refusals, and its lifetime rules. The
 * Mixer tests select a null device and pull frames themselves with test::SoundRender, so a voice
 * moves on only when a test renders and the results are exact. The SoundLifetime test also uses
 * the null device but never renders, while the SoundDevice tests go through SDL's own drivers,
 * named in the environment before SoundCreate. Sound state is shared by the whole process, so a
 * test that creates the device has to release it before the next one starts.
 */
#include "Platform/Audio/PlatSound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/PlatTime.h"
#include "Tests/Support/TestSupport.h"

namespace plat {
namespace {

// The mixer without a device: the test renders what the audio thread would.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The null device has to be chosen before SoundCreate, which opens whatever is selected at
    // that moment.
    test::SoundUseNullDevice(true);
    ASSERT_EQ(SoundCreate(), SOUND_OK);
  }
  void TearDown() override {
    // Everything in buffers_ is released once here, so a test that releases a buffer itself must
    // also take it out of the list.
    for (SoundBuffer* b : buffers_) b->Release();
    SoundRelease();
    test::SoundUseNullDevice(false);
  }
  // A 16-bit buffer holding the samples, with volume and frequency control.
  SoundBuffer* Make(const std::vector<int16_t>& samples, uint16_t channels = 1,
                    uint32_t rate = kSoundOutputRate) {
    WaveFormat f;
    f.tag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.rate = rate;
    f.bits = 16;
    // Both sizes follow from the format: 16-bit mono at 30000 Hz has a blockAlign of 2 and an
    // avgBytes of 60000.
    f.blockAlign = uint16_t(2 * channels);
    f.avgBytes = rate * f.blockAlign;
    SoundBuffer* b = nullptr;
    uint32_t bytes = uint32_t(samples.size() * 2);
    EXPECT_EQ(SoundCreateBuffer(
                  f, bytes,
                  SOUND_BUFFER_STATIC | SOUND_BUFFER_CTRLVOLUME | SOUND_BUFFER_CTRLFREQUENCY, &b),
              SOUND_OK);
    // The failure is already recorded above; returning early keeps a null out of buffers_, whose
    // entries TearDown calls Release on.
    if (!b) return nullptr;
    void *p1, *p2;
    uint32_t n1, n2;
    // A lock of the whole buffer from offset 0 cannot wrap, so it comes back as one part and p2 is
    // null.
    EXPECT_EQ(b->Lock(0, bytes, &p1, &n1, &p2, &n2), SOUND_OK);
    memcpy(p1, samples.data(), n1);
    EXPECT_EQ(n1, bytes);
    EXPECT_EQ(p2, nullptr);
    b->Unlock();
    buffers_.push_back(b);
    return b;
  }
  // The left channel of the next frames.
  std::vector<float> Left(uint32_t frames) {
    // Rendered frames are interleaved stereo, two floats each with the left at the even index.
    // Each call carries on where the last one stopped, so successive calls read successive
    // stretches of a voice.
    std::vector<float> out(2 * frames);
    test::SoundRender(out.data(), frames);
    std::vector<float> left;
    for (uint32_t i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
  }
  std::vector<SoundBuffer*> buffers_;
};

// Expected values are written in thousands of a 16-bit sample: Scaled({1, 2}) stands for samples
// 1000 and 2000 over the full scale of 32768.
constexpr float kStep = 1000.0f / 32768.0f;
std::vector<float> Scaled(std::vector<float> v) {
  for (float& x : v) x *= kStep;
  return v;
}
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
  // The size check ends this helper before the loop can index past the end of want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "frame " << i;
}

TEST_F(Mixer, PlaysOnceAtItsOwnRateThenFallsSilent) {
  SoundBuffer* b = Make({1000, 2000, 3000, 4000});
  ASSERT_EQ(b->Play(), SOUND_OK);
  ExpectNear(Left(6), Scaled({1, 2, 3, 4, 0, 0}));
  // Starting from 1 shows that GetStatus really wrote the 0.
  uint32_t status = 1;
  ASSERT_EQ(b->GetStatus(&status), SOUND_OK);
  EXPECT_EQ(status, 0u);
  ExpectNear(Left(3), {0, 0, 0});
}

TEST_F(Mixer, RewindAndPlayRestartsAVoiceThatIsPlaying) {
  SoundBuffer* b = Make({1000, 2000, 3000, 4000, 5000});
  b->Play();
  ExpectNear(Left(3), Scaled({1, 2, 3}));
  ASSERT_EQ(b->SetCurrentPosition(0), SOUND_OK);
  ASSERT_EQ(b->Play(), SOUND_OK);
  ExpectNear(Left(6), Scaled({1, 2, 3, 4, 5, 0}));
  // A finished voice plays again from its start.
  b->Play();
  ExpectNear(Left(2), Scaled({1, 2}));
}

TEST_F(Mixer, FrequencyResamplesLinearly) {
  // The source position moves by the ratio of the rates. At half rate it goes 0, 0.5, 1 and on to
  // 3.5; the last has no following sample to blend with, so 7 is held for a second frame before
  // the silence.
  SoundBuffer* b = Make({1000, 3000, 5000, 7000});
  // Half the output rate: every source frame lasts two output frames, with the midpoints.
  ASSERT_EQ(b->SetFrequency(kSoundOutputRate / 2), SOUND_OK);
  b->Play();
  ExpectNear(Left(9), Scaled({1, 2, 3, 4, 5, 6, 7, 7, 0}));
  // Twice the rate skips every other frame; 0 is the buffer's own rate again.
  uint32_t hz = 0;
  ASSERT_EQ(b->SetFrequency(2 * kSoundOutputRate), SOUND_OK);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 2 * kSoundOutputRate);
  b->Play();
  // With a step of 2 only source frames 0 and 2 are read, giving 1 and 5, and the next position is
  // past the end.
  ExpectNear(Left(3), Scaled({1, 5, 0}));
  ASSERT_EQ(b->SetFrequency(SOUND_FREQUENCY_ORIGINAL), SOUND_OK);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, kSoundOutputRate);
  // A 1.6 ratio of a 30 kHz buffer is the output rate: one source frame per output frame.
  SoundBuffer* c = Make({1000, 2000, 3000}, 1, 30000);
  ASSERT_EQ(c->SetFrequency(uint32_t(30000 * 1.6)), SOUND_OK);
  c->Play();
  ExpectNear(Left(4), Scaled({1, 2, 3, 0}));
}

TEST_F(Mixer, VolumeIsHundredthsOfADecibel) {
  // The gain is 10 to the power volume / 2000, so -2000 gives 0.1 and -602 about one half. For
  // -10000 the formula would give 0.00001, which the tolerance below cannot tell from the expected
  // 0.
  struct Case {
    int32_t volume;
    float gain;
  } cases[] = {{0, 1.0f}, {-602, 0.50004f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}};
  // Each pass renders one frame of the two, so the next volume is set on a voice that has not
  // ended; the rewind starts every pass at the first frame.
  SoundBuffer* b = Make({16000, 16000});
  for (const Case& c : cases) {
    ASSERT_EQ(b->SetVolume(c.volume), SOUND_OK);
    b->SetCurrentPosition(0);
    b->Play();
    EXPECT_NEAR(Left(1)[0], c.gain * 16000 / 32768.0f, 1e-5) << c.volume;
    int32_t back = 1;
    b->GetVolume(&back);
    EXPECT_EQ(back, c.volume);
  }
  // The accepted range is -10000 to 0, and these two values lie just outside it.
  EXPECT_EQ(b->SetVolume(1), SOUND_ERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), SOUND_ERR_INVALIDPARAM);
}

TEST_F(Mixer, VoicesAreSummedAndTheSumSaturates) {
  // Two stereo frames: left 8192 and right 24576, then left -24576 and right 0. The second frame's
  // left sum is -1.5, held at -1.
  SoundBuffer* a = Make({8192, 24576, -24576, 0}, 2, kSoundOutputRate);
  SoundBuffer* b = Make({8192, 24576, -24576, 0}, 2, kSoundOutputRate);
  a->Play();
  b->Play();
  std::vector<float> out(6);
  test::SoundRender(out.data(), 3);
  EXPECT_NEAR(out[0], 0.5f, 1e-6);  // 0.25 + 0.25
  EXPECT_EQ(out[1], 1.0f);          // 0.75 + 0.75, held at full scale
  EXPECT_EQ(out[2], -1.0f);
  EXPECT_EQ(out[3], 0.0f);
  EXPECT_EQ(out[4], 0.0f);  // both ended
  EXPECT_EQ(out[5], 0.0f);
}

TEST_F(Mixer, EightBitAndStereoChannels) {
  WaveFormat f;
  f.tag = WAVE_FORMAT_PCM;
  f.channels = 2;
  f.rate = kSoundOutputRate;
  f.bits = 8;
  f.blockAlign = 2;
  SoundBuffer* b = nullptr;
  ASSERT_EQ(SoundCreateBuffer(f, 4, SOUND_BUFFER_STATIC, &b), SOUND_OK);
  buffers_.push_back(b);
  void *p1, *p2;
  uint32_t n1, n2;
  // The buffer is 4 bytes, so a lock of 4 from offset 2 gives bytes 2 and 3 first, then 0 and 1.
  // What goes in through p2 is therefore the frame that plays first.
  ASSERT_EQ(b->Lock(2, 4, &p1, &n1, &p2, &n2), SOUND_OK);  // wraps: two parts
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 2u);
  const uint8_t first[] = {0, 255}, second[] = {192, 128};
  memcpy(p1, first, 2);
  memcpy(p2, second, 2);
  b->Unlock();
  b->Play();
  std::vector<float> out(4);
  test::SoundRender(out.data(), 2);
  // Eight-bit samples are unsigned and map as (value - 128) / 128: 192 gives 0.5, 0 gives -1 and
  // 255 gives 127/128.
  EXPECT_EQ(out[0], 0.5f);  // 192
  EXPECT_EQ(out[1], 0.0f);  // 128 is the middle
  EXPECT_EQ(out[2], -1.0f);
  EXPECT_NEAR(out[3], 127 / 128.0f, 1e-6);
  // Without the controls asked for, the buffer refuses them.
  EXPECT_EQ(b->SetVolume(0), SOUND_ERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetFrequency(22050), SOUND_ERR_CONTROLUNAVAIL);
}

TEST_F(Mixer, LockedBuffersAreNotMixed) {
  SoundBuffer* b = Make({1000, 2000, 3000});
  b->Play();
  void *p1, *p2;
  uint32_t n1, n2;
  ASSERT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2), SOUND_OK);
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2), SOUND_ERR_INVALIDCALL);
  // The locked voice is silent but does not advance, which is why all three samples still follow
  // after Unlock.
  ExpectNear(Left(1), {0});
  b->Unlock();
  ExpectNear(Left(3), Scaled({1, 2, 3}));
}

TEST_F(Mixer, RefusesFormatsItCannotPlay) {
  // The first row is a playable format and the later ones break one rule each. The last has a
  // valid format but only 2 bytes, less than one 4-byte frame, so the size is refused rather than
  // the format.
  struct Case {
    uint16_t tag, channels, bits, blockAlign;
    uint32_t rate, bytes;
    int32_t result;
  } cases[] = {
      {1, 1, 16, 2, 22050, 4, SOUND_OK},
      {3, 1, 16, 2, 22050, 4, SOUND_ERR_BADFORMAT},
      {1, 0, 16, 0, 22050, 4, SOUND_ERR_BADFORMAT},
      {1, 3, 16, 6, 22050, 6, SOUND_ERR_BADFORMAT},
      {1, 1, 24, 3, 22050, 6, SOUND_ERR_BADFORMAT},
      {1, 1, 16, 4, 22050, 4, SOUND_ERR_BADFORMAT},
      {1, 1, 16, 2, 0, 4, SOUND_ERR_BADFORMAT},
      {1, 1, 16, 2, 400000, 4, SOUND_ERR_BADFORMAT},
      {1, 2, 16, 4, 22050, 2, SOUND_ERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    WaveFormat f;
    f.tag = c.tag;
    f.channels = c.channels;
    f.bits = c.bits;
    f.blockAlign = c.blockAlign;
    f.rate = c.rate;
    SoundBuffer* b = nullptr;
    EXPECT_EQ(SoundCreateBuffer(f, c.bytes, SOUND_BUFFER_STATIC, &b), c.result)
        << c.tag << " " << c.channels << " " << c.bits << " " << c.rate;
    if (b) b->Release();
  }
}

TEST_F(Mixer, TheBufferTableHasItsLimit) {
  std::vector<SoundBuffer*> made;
  // Make already puts each buffer in buffers_, which owns it; made only holds copies of the
  // pointers.
  for (int i = 0; i < kSoundMaxBuffers; ++i) made.push_back(Make({1}));
  // Filled by position: tag, channels, rate, avgBytes (22050 * 2 = 44100), blockAlign, bits.
  WaveFormat f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  SoundBuffer* extra = nullptr;
  EXPECT_EQ(SoundCreateBuffer(f, 2, 0, &extra), SOUND_ERR_OUTOFMEMORY);
  EXPECT_EQ(extra, nullptr);
  // A released buffer gives its place back.
  buffers_.front()->Release();
  // Taken out of the list so that TearDown does not release it a second time.
  buffers_.erase(buffers_.begin());
  ASSERT_EQ(SoundCreateBuffer(f, 2, 0, &extra), SOUND_OK);
  buffers_.push_back(extra);
}

// Buffers stay valid after the device has gone: silent, refusing to play, freed in any order.
TEST(SoundLifetime, BuffersOutliveTheDeviceInAnyOrder) {
  test::SoundUseNullDevice(true);
  ASSERT_EQ(SoundCreate(), SOUND_OK);
  EXPECT_EQ(SoundCreate(), SOUND_ERR_ALLOCATED);
  WaveFormat f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  SoundBuffer *a = nullptr, *b = nullptr, *c = nullptr;
  ASSERT_EQ(SoundCreateBuffer(f, 8, SOUND_BUFFER_CTRLVOLUME, &a), SOUND_OK);
  ASSERT_EQ(SoundCreateBuffer(f, 8, SOUND_BUFFER_CTRLVOLUME, &b), SOUND_OK);
  ASSERT_EQ(SoundCreateBuffer(f, 8, SOUND_BUFFER_CTRLVOLUME, &c), SOUND_OK);
  b->Release();
  // This voice is playing when the device goes, so the status of 0 below shows that SoundRelease
  // stopped it.
  a->Play();
  SoundRelease();
  EXPECT_FALSE(SoundIsCreated());
  uint32_t status = 1;
  a->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(a->Play(), SOUND_ERR_NODRIVER);
  // Setting the volume still works without a device, unlike Play.
  EXPECT_EQ(a->SetVolume(-100), SOUND_OK);
  SoundBuffer* late = nullptr;
  EXPECT_EQ(SoundCreateBuffer(f, 8, 0, &late), SOUND_ERR_INVALIDCALL);
  c->Release();
  a->Release();
  test::SoundUseNullDevice(false);
}

using tess::test::ScopedEnv;

TEST(SoundDevice, NoAudioDriverMeansNoDevice) {
  // SDL reads the driver's name when its audio starts, so the variable must be set before
  // SoundCreate.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EQ(SoundCreate(), SOUND_ERR_NODRIVER);
  EXPECT_FALSE(SoundIsCreated());
  EXPECT_STREQ(SoundResultText(SOUND_ERR_NODRIVER), "No sound driver is available for use.");
}

// The disk driver writes what the audio thread mixed: the played buffer reaches the output.
TEST(SoundDevice, TheDiskDriverRecordsWhatWasPlayed) {
  tess::test::TempDir dir;
  std::string out = dir.file("out.raw");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", out.c_str());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  ASSERT_EQ(SoundCreate(), SOUND_OK);
  WaveFormat f = {WAVE_FORMAT_PCM, 1, 24000, 48000, 2, 16, 0};
  SoundBuffer* b = nullptr;
  const uint32_t frames = 2400;  // 0.1 s
  ASSERT_EQ(SoundCreateBuffer(f, frames * 2, SOUND_BUFFER_STATIC | SOUND_BUFFER_CTRLVOLUME, &b),
            SOUND_OK);
  void *p1, *p2;
  uint32_t n1, n2;
  ASSERT_EQ(b->Lock(0, frames * 2, &p1, &n1, &p2, &n2), SOUND_OK);
  auto* s = static_cast<int16_t*>(p1);
  // 16384 is 0.5 of full scale, and the volume of -602 halves it to the 0.25 looked for in the
  // file.
  for (uint32_t i = 0; i < frames; ++i) s[i] = 16384;
  b->Unlock();
  ASSERT_EQ(b->SetVolume(-602), SOUND_OK);
  ASSERT_EQ(b->Play(), SOUND_OK);
  uint32_t status = SOUND_STATUS_PLAYING;
  // The wait is bounded at 400 polls of 5 ms, about 2 seconds, in case the voice never ends.
  for (int i = 0; i < 400 && status == SOUND_STATUS_PLAYING; ++i) {
    SDL_Delay(5);
    b->GetStatus(&status);
  }
  EXPECT_EQ(status, 0u) << "the audio thread played the buffer to its end";
  // The device is closed before the file is read, so the audio thread is no longer writing to it.
  SoundRelease();
  b->Release();
  std::string raw = tess::test::ReadFile(out);
  ASSERT_GE(raw.size(), 2 * frames * 2 * sizeof(float));
  std::vector<float> samples(raw.size() / sizeof(float));
  memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  // Only samples near 0.25 count, so silence written before or after the sound does not matter.
  size_t loud = 0;
  for (float x : samples)
    if (std::fabs(x - 0.25f) < 1e-3f) loud++;
  // 0.1 s at 24 kHz resampled to 48 kHz, both channels: 9,600 samples at half of 0.5.
  EXPECT_NEAR(double(loud), 2.0 * 2 * frames, 4.0);
}

// The main thread changes, rewrites and releases voices while SDL's audio thread mixes them.
TEST(SoundDevice, VoicesChangeWhileTheAudioThreadMixes) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ASSERT_EQ(SoundCreate(), SOUND_OK);
  WaveFormat f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  const uint32_t flags = SOUND_BUFFER_STATIC | SOUND_BUFFER_CTRLVOLUME | SOUND_BUFFER_CTRLFREQUENCY;
  std::vector<SoundBuffer*> live;
  uint32_t start = SDL_GetTicks();
  // The loop runs for 200 ms of real time, so the number of rounds depends on the machine.
  for (int round = 0; SDL_GetTicks() - start < 200; ++round) {
    SoundBuffer* b = nullptr;
    ASSERT_EQ(SoundCreateBuffer(f, 2000, flags, &b), SOUND_OK);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_EQ(b->Lock(0, 2000, &p1, &n1, &p2, &n2), SOUND_OK);
    memset(p1, round & 0xff, n1);
    b->Unlock();
    // Frequencies run from 5000 to 53853 Hz, so voices are resampled both up and down.
    b->SetFrequency(uint32_t(5000 + 997 * (round % 50)));
    b->SetVolume(-(round % 10000));
    b->Play();
    live.push_back(b);
    // At most 40 buffers are kept; the oldest is released whether or not it is still playing.
    if (live.size() > 40) {
      live.front()->Release();
      live.erase(live.begin());
    }
    // The choice moves through the list: round 5 rewinds the newest of six, round 40 the oldest of
    // forty.
    live[size_t(round) % live.size()]->SetCurrentPosition(0);
  }
  // The device closes while recent voices may still be playing, and their buffers are released
  // afterwards.
  SoundRelease();
  for (SoundBuffer* b : live) b->Release();
}

TEST(SoundDevice, TheDummyDriverOpensAndCloses) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ASSERT_EQ(SoundCreate(), SOUND_OK);
  EXPECT_EQ(SoundSetCooperativeLevel(0, SOUND_COOP_EXCLUSIVE), SOUND_OK);
  EXPECT_EQ(SoundCompact(), SOUND_OK);
  SoundRelease();
  // The same call that succeeded above is refused once the device has been released.
  EXPECT_EQ(SoundSetCooperativeLevel(0, SOUND_COOP_EXCLUSIVE), SOUND_ERR_INVALIDCALL);
}

}  // namespace
}  // namespace plat
