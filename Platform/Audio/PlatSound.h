// Sound buffers shaped after DirectSound's, over one SDL audio device and a mixer of our own.
// Each buffer is one voice: Play starts it from its first byte (restarting it when it already
// plays), it plays once, at the buffer's own frequency (resampled to the device's rate) and
// volume, and every playing voice is summed into the output with saturation. The audio
// thread's lock is taken only in here.
//
// Buffers outlive the device: after SoundRelease they stay valid, silent and refuse to play,
// and SoundBuffer::Release frees them in any order, before or after the device goes.
#pragma once
#include <cstdint>

namespace plat {

// Result codes (negative: failure), with the values DirectSound callers compare against.
enum : int32_t {
  SOUND_OK = 0,
  SOUND_ERR_ALLOCATED = int32_t(0x8878000A),
  SOUND_ERR_CONTROLUNAVAIL = int32_t(0x8878001E),
  SOUND_ERR_INVALIDPARAM = int32_t(0x80070057),
  SOUND_ERR_INVALIDCALL = int32_t(0x88780032),
  SOUND_ERR_BADFORMAT = int32_t(0x88780064),
  SOUND_ERR_NODRIVER = int32_t(0x88780078),
  SOUND_ERR_OUTOFMEMORY = int32_t(0x8007000E),
};
// The documented text of a code, or nullptr for a code the layer does not know.
const char* SoundResultText(int32_t result);

// Buffer capabilities asked for at creation.
enum : uint32_t {
  SOUND_BUFFER_PRIMARY = 0x1,
  SOUND_BUFFER_STATIC = 0x2,
  SOUND_BUFFER_CTRL3D = 0x10,
  SOUND_BUFFER_CTRLFREQUENCY = 0x20,
  SOUND_BUFFER_CTRLVOLUME = 0x80,
  SOUND_BUFFER_GLOBALFOCUS = 0x8000,
  SOUND_BUFFER_GETCURRENTPOSITION2 = 0x10000,
};

enum : uint32_t { SOUND_COOP_EXCLUSIVE = 3 };
enum : uint32_t { SOUND_STATUS_PLAYING = 0x1 };

// The PCM format of a buffer, as in a WAVE file's format chunk.
struct WaveFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t avgBytes = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  uint16_t cbSize = 0;
};
constexpr uint16_t WAVE_FORMAT_PCM = 1;

constexpr int32_t SOUND_VOLUME_MIN = -10000;  // hundredths of a decibel: silence
constexpr int32_t SOUND_VOLUME_MAX = 0;
constexpr uint32_t SOUND_FREQUENCY_ORIGINAL = 0;  // the buffer's own rate
constexpr uint32_t SOUND_FREQUENCY_MIN = 100;
constexpr uint32_t SOUND_FREQUENCY_MAX = 200000;
// Buffers that can exist at once; the game holds 47, one more while a sample file loads.
constexpr int kSoundMaxBuffers = 64;
// The device's output: stereo float frames at this rate, handed over this many at a time
// (10.7 ms, so a sound starts within the frame that asked for it).
constexpr uint32_t kSoundOutputRate = 48000;
constexpr uint32_t kSoundOutputFrames = 512;

struct SoundVoice;

class SoundBuffer {
 public:
  // Static buffers come back as one part; p2 is null and n2 0 unless the range wraps.
  int32_t Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2);
  int32_t Unlock();
  int32_t SetCurrentPosition(uint32_t byteOffset);
  // Plays once from the current position; a buffer that is already playing goes on from it.
  int32_t Play();
  // SOUND_STATUS_PLAYING while the voice plays.
  int32_t GetStatus(uint32_t* status);
  int32_t SetVolume(int32_t hundredthsDb);
  int32_t GetVolume(int32_t* hundredthsDb);
  int32_t SetFrequency(uint32_t hz);
  int32_t GetFrequency(uint32_t* hz);
  // The primary buffer's output format (stored; the device keeps its own output format).
  int32_t SetFormat(const WaveFormat& format);
  void Release();

 private:
  friend int32_t SoundCreateBuffer(const WaveFormat&, uint32_t, uint32_t, SoundBuffer**);
  SoundBuffer() = default;
  ~SoundBuffer();
  SoundVoice* voice_ = nullptr;
};

// Opens the default audio output (SDL's audio subsystem and one device); SOUND_ERR_ALLOCATED
// when it is already open, SOUND_ERR_NODRIVER when there is no usable device.
int32_t SoundCreate();
bool SoundIsCreated();
// Exclusive or not, the device is shared with nothing else here; kept for the caller's order.
int32_t SoundSetCooperativeLevel(uint64_t window, uint32_t level);
int32_t SoundCompact();
// Closes the device; every buffer falls silent and stays valid until released.
void SoundRelease();
// A primary buffer takes no format and no size; a secondary one needs 8- or 16-bit PCM, one or
// two channels, a rate within the frequency range and a size of whole frames.
int32_t SoundCreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags,
                          SoundBuffer** out);

namespace test {
// While on, SoundCreate opens no SDL device: the mixer runs only when a test calls
// SoundRender, at kSoundOutputRate.
void SoundUseNullDevice(bool on);
// Mixes frames stereo float frames (left, right) into out, as the audio thread would.
void SoundRender(float* out, uint32_t frames);
}  // namespace test

}  // namespace plat
