/*
 * Plays PCM buffers by mixing them into one stereo float stream on SDL's audio thread. SoundCreate
 * opens the device, SoundCreateBuffer enters a voice in the shared table, and the callback mixes
 * the voices there that are playing and not locked. The main thread changes what the mixer uses
 * under AudioLock. Each voice belongs to its SoundBuffer: SoundRelease only takes voices out of
 * the table, and the buffers are still to be released by their holders. With the null device no
 * SDL device is opened and test::SoundRender draws the mix instead.
 */
#include "Platform/Audio/PlatSound.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <new>

namespace plat {

// One buffer's state, shared between its SoundBuffer and the mixer while attached. A primary voice
// has no data and no frames, so it cannot be locked or played.
struct SoundVoice {
  WaveFormat format;
  uint32_t flags = 0;
  uint8_t* data = nullptr;
  uint32_t bytes = 0;
  uint32_t frames = 0;
  bool attached = false;  // in the device's voice table
  bool locked = false;    // the owner is writing: not mixed
  bool playing = false;
  // The high half is the frame index and the low half the fraction: frame 2.5 is 0x280000000.
  uint64_t position = 0;  // in source frames, 32.32 fixed point
  uint32_t frequency = SOUND_FREQUENCY_ORIGINAL;
  int32_t volume = SOUND_VOLUME_MAX;
  float gain = 1.0f;
  WaveFormat primaryFormat;
};

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_created = false;
bool g_nullDevice = false;
SoundVoice* g_voices[kSoundMaxBuffers] = {};

// Holds the audio thread off the voice table while the main thread changes a voice.
class AudioLock {
 public:
  AudioLock() {
    // Without a device there is no audio thread to hold off, so the lock does nothing.
    if (g_device) SDL_LockAudioDevice(g_device);
  }
  ~AudioLock() {
    if (g_device) SDL_UnlockAudioDevice(g_device);
  }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};

// Hundredths of a decibel to an amplitude factor: the divisor is 20 times 100, so -600 gives 10 to
// the -0.3, about 0.5. The minimum is true silence, not merely a very small factor.
float GainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= SOUND_VOLUME_MIN) return 0.0f;
  return float(std::pow(10.0, hundredthsDb / 2000.0));
}

// The frame must be below v.frames. CheckFormat admits one or two channels, which is what keeps
// the index into s in range.
void ReadFrame(const SoundVoice& v, uint32_t frame, float* left, float* right) {
  const uint8_t* p = v.data + size_t(frame) * v.format.blockAlign;
  float s[2] = {0.0f, 0.0f};
  for (uint16_t c = 0; c < v.format.channels; ++c) {
    if (v.format.bits == 8) {
      // 8-bit samples are unsigned around 128: 0 gives -1.0 and 128 gives silence.
      s[c] = (int(p[c]) - 128) / 128.0f;
    } else {
      // Put together byte by byte as little-endian, so the host's byte order does not matter.
      int16_t x = int16_t(uint16_t(p[2 * c]) | uint16_t(p[2 * c + 1]) << 8);
      s[c] = x / 32768.0f;
    }
  }
  *left = s[0];
  *right = v.format.channels == 2 ? s[1] : s[0];
}

// Linear interpolation between neighbouring source frames; the last frame holds its value.
void MixVoice(SoundVoice& v, float* out, uint32_t frames) {
  uint32_t rate = v.frequency != SOUND_FREQUENCY_ORIGINAL ? v.frequency : v.format.rate;
  // Source frames per output frame in 32.32: a source at half the output rate steps 0x80000000, so
  // each of its frames spans two output frames.
  uint64_t step = (uint64_t(rate) << 32) / kSoundOutputRate;
  for (uint32_t i = 0; i < frames; ++i) {
    uint64_t index = v.position >> 32;
    // At the end the voice stops and rewinds, so the next Play starts from the beginning; the rest
    // of the output gets nothing from it.
    if (index >= v.frames) {
      v.playing = false;
      v.position = 0;
      return;
    }
    uint32_t frame = uint32_t(index);
    uint32_t next = frame + 1 < v.frames ? frame + 1 : frame;
    float t = float(v.position & 0xffffffffu) * (1.0f / 4294967296.0f);
    float l0, r0, l1, r1;
    ReadFrame(v, frame, &l0, &r0);
    ReadFrame(v, next, &l1, &r1);
    // Added, not stored, since other voices share the output.
    out[2 * i] += v.gain * (l0 + (l1 - l0) * t);
    out[2 * i + 1] += v.gain * (r0 + (r1 - r0) * t);
    v.position += step;
  }
}

// The caller holds the audio lock (SDL holds it around its callback).
void Mix(float* out, uint32_t frames) {
  memset(out, 0, sizeof(float) * 2 * frames);
  // A locked voice is passed over without moving its position, so it goes on where it was after
  // Unlock.
  for (SoundVoice* v : g_voices)
    if (v && v->playing && !v->locked) MixVoice(*v, out, frames);
  // Clamped only after all voices are summed: two at 0.8 make 1.6, which becomes 1.0.
  for (uint32_t i = 0; i < 2 * frames; ++i) {
    if (out[i] > 1.0f) out[i] = 1.0f;
    if (out[i] < -1.0f) out[i] = -1.0f;
  }
}

void SDLCALL AudioCallback(void*, Uint8* stream, int len) {
  // SDL gives the length in bytes, and a stereo float frame takes 8: 4096 bytes are 512 frames.
  Mix(reinterpret_cast<float*>(stream), uint32_t(len) / (2 * sizeof(float)));
}

// The block size must match the other fields, 4 bytes for 16-bit stereo, and the data must hold at
// least one whole frame; ReadFrame and the frame count rely on both.
int32_t CheckFormat(const WaveFormat& f, uint32_t bytes) {
  if (f.tag != WAVE_FORMAT_PCM || (f.channels != 1 && f.channels != 2) ||
      (f.bits != 8 && f.bits != 16) || f.rate < SOUND_FREQUENCY_MIN ||
      f.rate > SOUND_FREQUENCY_MAX || f.blockAlign != f.channels * f.bits / 8)
    return SOUND_ERR_BADFORMAT;
  if (bytes < f.blockAlign) return SOUND_ERR_INVALIDPARAM;
  return SOUND_OK;
}

// Once this returns the mixer can no longer reach the voice, so its owner may free it.
void Detach(SoundVoice* v) {
  AudioLock lock;
  for (SoundVoice*& slot : g_voices)
    if (slot == v) slot = nullptr;
  v->attached = false;
  v->playing = false;
}
}  // namespace

const char* SoundResultText(int32_t result) {
  switch (result) {
    case SOUND_OK: return "The request completed successfully.";
    case SOUND_ERR_ALLOCATED: return "The request failed because resources were already in use.";
    case SOUND_ERR_CONTROLUNAVAIL:
      return "The buffer control requested by the caller is not available.";
    case SOUND_ERR_INVALIDPARAM: return "An invalid parameter was passed to the function.";
    case SOUND_ERR_INVALIDCALL: return "This function is not valid for the current state.";
    case SOUND_ERR_BADFORMAT: return "The specified wave format is not supported.";
    case SOUND_ERR_NODRIVER: return "No sound driver is available for use.";
    case SOUND_ERR_OUTOFMEMORY: return "Not enough memory to complete the request.";
    // An unknown code gives null, so the caller needs its own text for it.
    default: return nullptr;
  }
}

int32_t SoundCreate() {
  if (g_created) return SOUND_ERR_ALLOCATED;
  if (!g_nullDevice) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SOUND_ERR_NODRIVER;
    SDL_AudioSpec want = {};
    want.freq = int(kSoundOutputRate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = uint16_t(kSoundOutputFrames);
    want.callback = AudioCallback;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware takes.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_device) {
      // Undoes the init above, so a failed create can simply be tried again.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return SOUND_ERR_NODRIVER;
    }
    // SDL opens a device paused; the callback starts running here.
    SDL_PauseAudioDevice(g_device, 0);
  }
  g_created = true;
  return SOUND_OK;
}

bool SoundIsCreated() { return g_created; }

int32_t SoundSetCooperativeLevel(uint64_t, uint32_t) {
  return g_created ? SOUND_OK : SOUND_ERR_INVALIDCALL;
}

int32_t SoundCompact() { return g_created ? SOUND_OK : SOUND_ERR_INVALIDCALL; }

void SoundRelease() {
  if (!g_created) return;
  {
    // The block ends the lock before the device is closed, because the unlock still needs the open
    // device.
    AudioLock lock;
    for (SoundVoice*& v : g_voices) {
      if (!v) continue;
      v->attached = false;
      v->playing = false;
      v = nullptr;
    }
  }
  if (g_device) {
    SDL_CloseAudioDevice(g_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // From here on AudioLock does nothing, so buffers that outlive the release can still be used and
  // deleted.
  g_device = 0;
  g_created = false;
}

int32_t SoundCreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags,
                          SoundBuffer** out) {
  if (!out) return SOUND_ERR_INVALIDPARAM;
  *out = nullptr;
  if (!g_created) return SOUND_ERR_INVALIDCALL;
  bool primary = flags & SOUND_BUFFER_PRIMARY;
  // A primary buffer holds no samples, so its format and size are not checked.
  if (!primary) {
    int32_t check = CheckFormat(format, bytes);
    if (check != SOUND_OK) return check;
  }
  SoundVoice* v = new (std::nothrow) SoundVoice;
  uint8_t* data = primary ? nullptr : new (std::nothrow) uint8_t[bytes]();
  SoundBuffer* buffer = new (std::nothrow) SoundBuffer;
  if (!v || (!primary && !data) || !buffer) {
    delete v;
    delete[] data;
    delete buffer;
    return SOUND_ERR_OUTOFMEMORY;
  }
  v->flags = flags;
  if (!primary) {
    v->format = format;
    v->data = data;
    v->bytes = bytes;
    // A partial frame at the end is left out: 10 bytes of 4-byte frames count as 2 frames.
    v->frames = bytes / format.blockAlign;
  }
  // The buffer owns the voice and its data from here on.
  buffer->voice_ = v;
  AudioLock lock;
  for (SoundVoice*& slot : g_voices)
    if (!slot) {
      slot = v;
      v->attached = true;
      *out = buffer;
      return SOUND_OK;
    }
  // The table is full. Deleting the buffer frees the voice and data too, and as the voice was
  // never attached, the destructor does not take the lock again.
  delete buffer;
  return SOUND_ERR_OUTOFMEMORY;
}

SoundBuffer::~SoundBuffer() {
  if (!voice_) return;
  // Out of the table before the data goes, or the mixer could read freed memory.
  if (voice_->attached) Detach(voice_);
  delete[] voice_->data;
  delete voice_;
}

// The buffer is gone after this call, and the pointer must not be used again.
void SoundBuffer::Release() { delete this; }

int32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
                          uint32_t* n2) {
  SoundVoice& v = *voice_;
  // Checked first so that the subtraction below cannot wrap below zero.
  if (!p1 || !n1 || !v.data || offset >= v.bytes || bytes == 0 || bytes > v.bytes)
    return SOUND_ERR_INVALIDPARAM;
  if (v.locked) return SOUND_ERR_INVALIDCALL;
  {
    // Held only to set the flag; after that the mixer skips the voice and the caller can write
    // without blocking the audio thread.
    AudioLock lock;
    v.locked = true;
  }
  // The range wraps round the buffer: with 100 bytes, offset 80 and a request for 50, the first
  // part is 20 bytes at 80 and the second 30 bytes from the start.
  uint32_t first = v.bytes - offset < bytes ? v.bytes - offset : bytes;
  *p1 = v.data + offset;
  *n1 = first;
  if (p2) *p2 = first < bytes ? v.data : nullptr;
  if (n2) *n2 = bytes - first;
  return SOUND_OK;
}

int32_t SoundBuffer::Unlock() {
  if (!voice_->locked) return SOUND_ERR_INVALIDCALL;
  AudioLock lock;
  voice_->locked = false;
  return SOUND_OK;
}

int32_t SoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  SoundVoice& v = *voice_;
  if (!v.data) return SOUND_ERR_INVALIDCALL;
  if (byteOffset >= v.bytes) return SOUND_ERR_INVALIDPARAM;
  AudioLock lock;
  // Rounded down to a whole frame: byte 10 of 4-byte frames is frame 2, with no fraction.
  v.position = uint64_t(byteOffset / v.format.blockAlign) << 32;
  return SOUND_OK;
}

// Starts from the current position without rewinding. A buffer that outlived SoundRelease is no
// longer attached and cannot play.
int32_t SoundBuffer::Play() {
  SoundVoice& v = *voice_;
  if (!v.data) return SOUND_ERR_INVALIDCALL;
  if (!v.attached) return SOUND_ERR_NODRIVER;
  AudioLock lock;
  v.playing = true;
  return SOUND_OK;
}

int32_t SoundBuffer::GetStatus(uint32_t* status) {
  if (!status) return SOUND_ERR_INVALIDPARAM;
  // The mixer clears playing on the audio thread when a voice runs out.
  AudioLock lock;
  *status = voice_->playing ? uint32_t(SOUND_STATUS_PLAYING) : 0u;
  return SOUND_OK;
}

int32_t SoundBuffer::SetVolume(int32_t hundredthsDb) {
  SoundVoice& v = *voice_;
  if (!(v.flags & SOUND_BUFFER_CTRLVOLUME)) return SOUND_ERR_CONTROLUNAVAIL;
  if (hundredthsDb < SOUND_VOLUME_MIN || hundredthsDb > SOUND_VOLUME_MAX)
    return SOUND_ERR_INVALIDPARAM;
  // Worked out before the lock, so the audio thread is not held up by the power function.
  float gain = GainOf(hundredthsDb);
  AudioLock lock;
  v.volume = hundredthsDb;
  v.gain = gain;
  return SOUND_OK;
}

int32_t SoundBuffer::GetVolume(int32_t* hundredthsDb) {
  if (!hundredthsDb) return SOUND_ERR_INVALIDPARAM;
  if (!(voice_->flags & SOUND_BUFFER_CTRLVOLUME)) return SOUND_ERR_CONTROLUNAVAIL;
  *hundredthsDb = voice_->volume;
  return SOUND_OK;
}

int32_t SoundBuffer::SetFrequency(uint32_t hz) {
  SoundVoice& v = *voice_;
  if (!(v.flags & SOUND_BUFFER_CTRLFREQUENCY)) return SOUND_ERR_CONTROLUNAVAIL;
  // The original-rate value is let through by itself, whatever the range; MixVoice then uses the
  // format's own rate.
  if (hz != SOUND_FREQUENCY_ORIGINAL && (hz < SOUND_FREQUENCY_MIN || hz > SOUND_FREQUENCY_MAX))
    return SOUND_ERR_INVALIDPARAM;
  AudioLock lock;
  v.frequency = hz;
  return SOUND_OK;
}

int32_t SoundBuffer::GetFrequency(uint32_t* hz) {
  SoundVoice& v = *voice_;
  if (!hz) return SOUND_ERR_INVALIDPARAM;
  if (!(v.flags & SOUND_BUFFER_CTRLFREQUENCY)) return SOUND_ERR_CONTROLUNAVAIL;
  *hz = v.frequency != SOUND_FREQUENCY_ORIGINAL ? v.frequency : v.format.rate;
  return SOUND_OK;
}

int32_t SoundBuffer::SetFormat(const WaveFormat& format) {
  if (!(voice_->flags & SOUND_BUFFER_PRIMARY)) return SOUND_ERR_INVALIDCALL;
  if (format.tag != WAVE_FORMAT_PCM || format.channels == 0 || format.rate == 0)
    return SOUND_ERR_BADFORMAT;
  // Only recorded: the output keeps the format SoundCreate opened the device with.
  voice_->primaryFormat = format;
  return SOUND_OK;
}

namespace test {
// Read by SoundCreate, so it must be set before the create it is meant for.
void SoundUseNullDevice(bool on) { g_nullDevice = on; }

// Needs room for two floats per frame, and moves the playing voices on just as the callback does.
void SoundRender(float* out, uint32_t frames) {
  AudioLock lock;
  Mix(out, frames);
}
}  // namespace test

}  // namespace plat
