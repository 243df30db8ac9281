/*
 * Builds small wave files with chosen header fields, loads them through the engine and compares
 * the rendered samples, buffer settings and log lines with worked-out values. The sound system is
 * shared by the whole process: the fixture picks the null device before setting it up and gives
 * that device up after releasing it. Tests that need another set-up release or replace the system
 * themselves. Refusals are checked by their log text as well as by their result, so the log is
 * captured for the length of each test.
 */
#include "Engine/Sound/EngSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WavFixture.h"

namespace tess::test {
namespace {

// The engine's sound system on the mixer without a device, so that tests can render.
class EngSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::SoundUseNullDevice(true);
    // The 1 asks for frequency control, which the frequency test needs;
    // WithoutFrequencyControlTheBaseIsZero passes 0 there.
    ASSERT_TRUE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, nullptr));
  }
  void TearDown() override {
    EngSoundRelease();
    plat::test::SoundUseNullDevice(false);
  }
  std::string Write(const std::string& name, const WavFields& fields) {
    std::string path = dir_.file(name);
    WriteFile(path, MakeWav(fields));
    return path;
  }
  // The first rendered frame (left, right) of the sound played alone.
  std::vector<float> FirstFrame(EngSound& s) {
    // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(s.Play());
    std::vector<float> out(2);
    plat::test::SoundRender(out.data(), 1);
    return out;
  }
  TempDir dir_;
  LogCapture log_;
};

TEST_F(EngSoundTest, ReadsTheWaveFilesItShould) {
  struct Case {
    const char* name;
    WavFields fields;
    float left, right;  // the first frame as played
  };
  std::vector<uint8_t> mono16 = Pcm16({16384, 0, 0, 0});
  std::vector<uint8_t> stereo16 = Pcm16({16384, -8192, 0, 0});
  // 16-bit samples are divided by 32768: 16384 gives 0.5 and -8192 gives -0.25. 8-bit samples are
  // unsigned around 128: 192 gives (192 - 128) / 128 = 0.5 and 64 gives -0.5. Mono plays alike on
  // both sides.
  Case cases[] = {
      {"8-bit mono", {.rate = 11025, .bits = 8, .data = {192, 128, 128}}, 0.5f, 0.5f},
      {"8-bit stereo",
       {.channels = 2, .bits = 8, .data = {64, 255, 128, 128}},
       -0.5f,
       127 / 128.0f},
      {"16-bit mono", {.data = mono16}, 0.5f, 0.5f},
      {"16-bit stereo", {.channels = 2, .rate = 44100, .data = stereo16}, 0.5f, -0.25f},
      {"18-byte format", {.fmtSize = 18, .data = mono16}, 0.5f, 0.5f},
      {"extra chunks",
       {.chunkBeforeFmt = true, .oddChunkBeforeData = true, .data = mono16},
       0.5f,
       0.5f},
      {"odd-sized data",
       {.bits = 8, .oddChunkBeforeData = true, .data = {192, 128, 128}},
       0.5f,
       0.5f},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngSound s(Write("ok.wav", c.fields).c_str(), false);
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.format.channels, c.fields.channels);
    EXPECT_EQ(s.format.rate, c.fields.rate);
    EXPECT_EQ(s.format.bits, c.fields.bits);
    EXPECT_EQ(s.format.cbSize, 0);
    EXPECT_EQ(s.baseFrequency, c.fields.rate);
    // Data bytes over bytes per second: the 16-bit stereo case has 8 bytes at 44100 * 2 * 16 / 8 =
    // 176400 a second. With odd-sized data the padding byte must not count.
    EXPECT_FLOAT_EQ(s.duration, float(c.fields.data.size()) /
                                    float(c.fields.rate * c.fields.channels * c.fields.bits / 8));
    std::vector<float> frame = FirstFrame(s);
    EXPECT_NEAR(frame[0], c.left, 1e-6);
    EXPECT_NEAR(frame[1], c.right, 1e-6);
  }
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines()[0];
}

TEST_F(EngSoundTest, RefusesTheWaveFilesItShould) {
  std::vector<uint8_t> mono16 = Pcm16({1, 2, 3, 4});
  // Each case spoils one thing in an otherwise good file. A format chunk of 14 bytes ends before
  // the bits per sample, which PCM needs.
  struct Case {
    const char* name;
    WavFields fields;
  } cases[] = {
      {"not PCM", {.tag = 3, .data = mono16}},
      {"no channels", {.channels = 0, .data = mono16}},
      {"no rate", {.rate = 0, .data = mono16}},
      {"short format chunk", {.fmtSize = 14, .data = mono16}},
      {"data chunk longer than the file", {.data = mono16, .dataSizeExtra = 2}},
      {"file cut short", {.data = mono16, .cutBytes = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same path and expects the same texts, so lines left from the case before
    // would satisfy the checks.
    log_.Clear();
    std::string path = Write("bad.wav", c.fields);
    EngSound s(path.c_str(), false);
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_TRUE(log_.Contains("( LoadSoundFromFileDX )    Invalid format in " + path));
    EXPECT_TRUE(log_.Contains("( EngSound::EngSound )    Could not load sound"));
    // A sound that failed to load can still be called: Play reports the lack of a buffer and
    // returns false.
    EXPECT_FALSE(s.Play());
    EXPECT_TRUE(log_.Contains("( EngSound::PlayDX )    Sound called but no buffer present"));
  }
  // Not a RIFF file at all, and no file.
  WriteFile(dir_.file("text.wav"), "hello, this is no sound");
  EngSound text(dir_.file("text.wav").c_str(), false);
  EXPECT_FALSE(text.loaded);
  log_.Clear();
  EngSound missing(dir_.file("none.wav").c_str(), false);
  EXPECT_TRUE(log_.Contains("( EngSound::EngSound )    Filename does not exist <" +
                            dir_.file("none.wav") + ">"));
  EngSound unnamed("", false);
  EXPECT_TRUE(log_.Contains("( EngSound::EngSound )    No filename"));
  // The constructor looks for the file first and has its own message for a missing one.
  // LoadFromFile goes straight to the loader, which reports that it can't open it.
  EngSound s;
  EXPECT_FALSE(s.LoadFromFile(dir_.file("none.wav").c_str(), false));
  EXPECT_TRUE(
      log_.Contains("( LoadSoundFromFileDX )    Can not open wafefile " + dir_.file("none.wav")));
}

// The value is 2000 * log10(volume), cut towards zero: 0.3 gives -1045.76 and so -1045. Volumes
// above 1 count as 1, and -10000 is the floor, which also covers zero and negative volumes, where
// the logarithm has no value.
TEST(EngSoundVolume, HundredthsOfADecibel) {
  struct Case {
    f32 volume;
    i32 db;
  } cases[] = {{1.0f, 0},           {2.0f, 0},      {0.5f, -602},
               {0.3f, -1045},       {0.1f, -2000},  {0.00001f, -10000},
               {0.000001f, -10000}, {0.0f, -10000}, {-1.0f, -10000}};
  for (const Case& c : cases) EXPECT_EQ(EngSoundVolumeToHundredthsDb(c.volume), c.db) << c.volume;
}

TEST_F(EngSoundTest, VolumeFrequencyAndRestart) {
  EngSound s(Write("tone.wav", {.data = Pcm16({16384, 8192, 4096, 2048})}).c_str(), false);
  ASSERT_TRUE(s.loaded);
  s.SetVolume(0.5f);
  i32 db = 1;
  s.buffer->GetVolume(&db);
  EXPECT_EQ(db, -602);
  u32 hz = 0;
  s.SetFrequencyRatio(2.0f);
  s.buffer->GetFrequency(&hz);
  EXPECT_EQ(hz, 44100u);
  // The ratio applies to the file's own rate, not to the current one: 0.3 * 22050 = 6615, where
  // the doubled rate would give 13230.
  s.SetFrequencyRatio(0.3f);
  s.buffer->GetFrequency(&hz);
  EXPECT_EQ(hz, 6615u);
  s.SetFrequencyRatio(1.0f);
  s.buffer->GetFrequency(&hz);
  EXPECT_EQ(hz, 22050u);
  // Play rewinds: a sound half-way through starts again from its first sample.
  s.SetVolume(1.0f);
  // Brings the sound to 48000 samples a second, so each rendered frame takes one sample. The third
  // frame's left value, out[4], is then 4096 / 32768 = 0.125.
  s.SetFrequencyRatio(48000.0f / 22050.0f);
  ASSERT_TRUE(s.Play());
  std::vector<float> out(6);
  plat::test::SoundRender(out.data(), 3);
  EXPECT_NEAR(out[4], 0.125f, 1e-6);
  EXPECT_NEAR(FirstFrame(s)[0], 0.5f, 1e-6);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(EngSoundTest, SetUpOptionsAndTheirFailures) {
  // The same system again does nothing.
  EXPECT_TRUE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, nullptr));
  EXPECT_TRUE(EngSoundIsSetUp());
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_FALSE(EngSoundInit(ENG_SOUND_SYSTEM_NONE, 0, 1, 0, nullptr));
  EXPECT_TRUE(log_.Contains("( EngSoundInit )    Sound parameters not setup"));
  // A name of exactly the limit's length is already too long.
  std::string longName(ENG_SOUND_MAX_SAMPLE_FILENAME, 'a');
  EXPECT_FALSE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, longName.c_str()));
  EXPECT_TRUE(log_.Contains("( EngSoundInit )    Sample sound filename too long"));
  // The two refusals above leave the running system alone, whereas the unknown system number below
  // takes it down.
  EXPECT_TRUE(EngSoundIsSetUp());
  EXPECT_FALSE(EngSoundInit(2, 0, 1, 0, nullptr));
  EXPECT_TRUE(log_.Contains("( EngSoundUpdate )    Unknown sound system 2"));
  EXPECT_FALSE(EngSoundIsSetUp());
  // A sample file gives the primary buffer its format.
  std::string sample = Write("sample.wav", {.channels = 2, .rate = 44100, .data = Pcm16({0, 0})});
  EXPECT_TRUE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, sample.c_str()));
  EXPECT_TRUE(EngSoundIsSetUp());
  // Set-up for a system that is already running does nothing, so it is released to make the next
  // call open the file.
  EngSoundRelease();
  log_.Clear();
  EXPECT_FALSE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, dir_.file("no.wav").c_str()));
  EXPECT_TRUE(log_.Contains("Can not open wafefile"));
  EXPECT_FALSE(EngSoundIsSetUp());
  EXPECT_TRUE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 1, 0, nullptr));
}

TEST_F(EngSoundTest, WithoutFrequencyControlTheBaseIsZero) {
  // The fixture's system has frequency control, and a second set-up over it would be ignored.
  EngSoundRelease();
  ASSERT_TRUE(EngSoundInit(ENG_SOUND_SYSTEM_DIRECTSOUND, 0, 0, 0, nullptr));
  EngSound s(Write("tone.wav", {.data = Pcm16({1, 2})}).c_str(), false);
  ASSERT_TRUE(s.loaded);
  EXPECT_EQ(s.baseFrequency, 0u);
  s.SetFrequencyRatio(2.0f);
  EXPECT_TRUE(
      log_.Contains("( EngSound::SetFrequencyDX )    IDirectSoundBuffer_SetFrequency - "
                    "The buffer control requested by the caller is not available."));
}

TEST_F(EngSoundTest, SoundsMayGoAfterTheDeviceInAnyOrder) {
  std::string path = Write("tone.wav", {.data = Pcm16({1, 2})});
  EngSound a(path.c_str(), false), b(path.c_str(), false);
  ASSERT_TRUE(a.loaded && b.loaded);
  // One sound goes before the system and one after it. The late one is logged as not released, but
  // its buffer pointer is still cleared, so Play fails cleanly.
  a.Destroy();
  EngSoundRelease();
  b.Destroy();
  EXPECT_TRUE(log_.Contains("( EngSound::DestroyDX )    Sound was not released"));
  EXPECT_EQ(b.buffer, nullptr);
  EXPECT_FALSE(b.Play());
}

TEST(EngSoundResult, TextsOfFailedResults) {
  LogCapture log;
  // Results of zero and above count as success. A negative one without a text of its own is shown
  // as a number and in hexadecimal: -5 is 0xfffffffb in 32 bits.
  EXPECT_TRUE(EngSoundCheckResult("Call", 0, "Here"));
  EXPECT_TRUE(EngSoundCheckResult("Call", 1, "Here"));
  EXPECT_FALSE(EngSoundCheckResult("Call", plat::SOUND_ERR_BADFORMAT, "Here"));
  EXPECT_TRUE(log.Contains("( Here )    Call - The specified wave format is not supported."));
  EXPECT_FALSE(EngSoundCheckResult("Call", -5, "Here"));
  EXPECT_TRUE(log.Contains("( Here )    Call - Unknown Error (-5) (0xfffffffb)"));
}

}  // namespace
}  // namespace tess::test
