// The DirectSound back end: the device, WAVE loading into static buffers and the result check.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBytes.h"
#include "Engine/Sound/EngSound.h"
#include "Engine/Sound/EngSoundOptions.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/Audio/PlatWave.h"

namespace {
// Held while a sample file's format is in force; stays null when the set-up ran without a sample
// file.
plat::SoundBuffer* s_primary = nullptr;
bool s_setUp = false;

constexpr u32 kFormatBytes = 18;  // the full format record; a PCM file may give only 16

// Clearing the pointer makes a repeated call harmless, and a set-up without a primary buffer can
// be released the same way.
void ReleasePrimary() {
  if (s_primary) s_primary->Release();
  s_primary = nullptr;
}

// The format chunk, at most its own size of it; fields it does not hold stay zero.
bool ReadFormat(plat::WaveFile& wave, const plat::RiffChunk& chunk, plat::WaveFormat* format) {
  u8 raw[kFormatBytes] = {};
  u32 want = chunk.size < kFormatBytes ? chunk.size : kFormatBytes;
  // A 40-byte chunk is read up to 18 bytes, a 16-byte one whole with cbSize left 0, and a 14-byte
  // one is refused because the PCM fields would be incomplete.
  if (want < 16 || wave.Read(chunk, raw, want) != want) return false;
  EngByteReader r(raw, sizeof raw);
  // Each read moves the reader on, so the order of these lines is the layout of the record and
  // must not change.
  format->tag = r.U16LE();
  format->channels = r.U16LE();
  format->rate = r.U32LE();
  format->avgBytes = r.U32LE();
  format->blockAlign = r.U16LE();
  format->bits = r.U16LE();
  format->cbSize = r.U16LE();
  return true;
}

// Walks into the WAVE form, then into its format chunk, and stops at the first step that fails.
// The final Ascend leaves the format chunk, so that the caller can go on to look for the data
// chunk inside the same riff, which is why riff is handed back. Zero channels or a zero rate are
// refused along with non-PCM data.
bool LoadFormat(plat::WaveFile& wave, const char* file, plat::RiffChunk* riff,
                plat::WaveFormat* format) {
  plat::RiffChunk fmt;
  if (!wave.Descend(riff, nullptr, plat::FourCc('W', 'A', 'V', 'E'), true) ||
      !wave.Descend(&fmt, riff, plat::FourCc('f', 'm', 't', ' '), false) ||
      !ReadFormat(wave, fmt, format) || format->tag != plat::WAVE_FORMAT_PCM ||
      format->channels == 0 || format->rate == 0 || !wave.Ascend(fmt)) {
    DebugError("LoadSoundFromFileDX", "Invalid format in %s", file);
    return false;
  }
  return true;
}

// Volume control is requested for every sound because SetVolume depends on it. The other flags
// follow the options at the moment of loading, so changing an option affects sounds loaded later
// and leaves existing buffers as they are.
u32 BufferFlags(bool want3d) {
  u32 flags = plat::SOUND_BUFFER_STATIC | plat::SOUND_BUFFER_CTRLVOLUME;
  if (g_EngSoundOptions.frequencyControl) flags |= plat::SOUND_BUFFER_CTRLFREQUENCY;
  if (g_EngSoundOptions.getCurrentPosition2) flags |= plat::SOUND_BUFFER_GETCURRENTPOSITION2;
  if (want3d) flags |= plat::SOUND_BUFFER_CTRL3D;
  if (g_EngSoundOptions.globalFocus) flags |= plat::SOUND_BUFFER_GLOBALFOCUS;
  return flags;
}

// Copies the data chunk into the locked buffer. The buffer stays the caller's, who has to release
// it when this returns false.
bool FillBuffer(plat::WaveFile& wave, const plat::RiffChunk& data, plat::SoundBuffer* buffer,
                const char* file) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  u32 n1 = 0, n2 = 0;
  // A lock may hand the range back in two pieces, the second being null when one piece covers it.
  if (!EngSoundCheckResult("IDirectSoundBuffer_Lock",
                           buffer->Lock(0, data.size, &p1, &n1, &p2, &n2), "LoadSoundFromFileDX"))
    return false;
  // The result is kept until after Unlock, so a short read does not leave the buffer locked.
  bool whole = wave.Read(data, p1, n1) == n1 && (!p2 || wave.Read(data, p2, n2) == n2);
  buffer->Unlock();
  if (!whole) DebugError("LoadSoundFromFileDX", "Invalid format in %s", file);
  return whole;
}
}  // namespace

bool EngSoundIsSetUp() { return s_setUp; }

bool EngSoundCheckResult(const char* call, i32 result, const char* where) {
  if (result >= 0) return true;
  const char* text = plat::SoundResultText(result);
  char unknown[64];
  if (!text) {
    // A result of -1 without a text is logged as "Unknown Error (-1) (0xffffffff)".
    snprintf(unknown, sizeof unknown, "Unknown Error (%d) (0x%x)", result, u32(result));
    text = unknown;
  }
  DebugError(where, "%s - %s", call, text);
  return false;
}

// Creates the device if there is none, sets the cooperative level and, when a sample file is
// named, gives the primary buffer that file's format. s_setUp turns true at the two successful
// ends, so a failed attempt does not count as set up.
bool EngSoundInit_DX9() {
  const char* where = "EngSoundInit_DX9";
  if (s_setUp) return true;
  if (!plat::SoundIsCreated() &&
      !EngSoundCheckResult("DirectSoundCreate", plat::SoundCreate(), where))
    return false;
  u64 window = g_EngMainWindow ? g_EngMainWindow->systemWindow : 0;
  if (!EngSoundCheckResult("IDirectSound8_SetCooperativeLevel",
                           plat::SoundSetCooperativeLevel(window, plat::SOUND_COOP_EXCLUSIVE),
                           where))
    return false;
  // Without a sample file there is no format to impose, so no primary buffer is made.
  if (!g_EngSoundOptions.sampleFile[0]) {
    s_setUp = true;
    return true;
  }
  // A DirectSound primary buffer is created without a format or size of its own; its format is set
  // afterwards.
  plat::WaveFormat none;
  if (!EngSoundCheckResult("(primary)CreateSoundBuffer",
                           plat::SoundCreateBuffer(none, 0, plat::SOUND_BUFFER_PRIMARY, &s_primary),
                           where)) {
    plat::SoundRelease();
    return false;
  }
  // Receives the format alone and holds no buffer, so its destructor has nothing to free.
  EngSound sample;
  bool read = LoadSoundFromFileDX(&sample, g_EngSoundOptions.sampleFile, false, true);
  if (!read ||
      !EngSoundCheckResult("(primary)SetFormat", s_primary->SetFormat(sample.format), where)) {
    // The primary buffer goes before the device it was made from.
    ReleasePrimary();
    plat::SoundRelease();
    return false;
  }
  s_setUp = true;
  return true;
}

void EngSoundRelease_DX9() {
  ReleasePrimary();
  plat::SoundRelease();
  s_setUp = false;
}

bool LoadSoundFromFileDX(EngSound* sound, const char* file, bool want3d, bool formatOnly) {
  const char* where = "LoadSoundFromFileDX";
  if (!plat::SoundIsCreated()) return false;
  // The old buffer goes before the file is opened, so a failed load leaves the sound empty instead
  // of still holding the previous one.
  sound->Destroy();
  plat::WaveFile wave;
  if (!wave.Open(file)) {
    DebugError(where, "Can not open wafefile %s", file);
    return false;
  }
  plat::RiffChunk riff;
  plat::WaveFormat format;
  if (!LoadFormat(wave, file, &riff, &format)) return false;
  sound->format = format;
  if (formatOnly) return true;
  plat::RiffChunk data;
  if (!wave.Descend(&data, &riff, plat::FourCc('d', 'a', 't', 'a'), false)) {
    DebugError(where, "Invalid format in %s", file);
    return false;
  }
  plat::SoundBuffer* buffer = nullptr;
  if (!EngSoundCheckResult("IDirectSound8_CreateSoundBuffer",
                           plat::SoundCreateBuffer(format, data.size, BufferFlags(want3d), &buffer),
                           where))
    return false;
  // The sound does not own the buffer until it is filled, so a failure has to release it here.
  if (!FillBuffer(wave, data, buffer, file)) {
    buffer->Release();
    return false;
  }
  sound->buffer = buffer;
  // The layer positions nothing in space; a 3-D request keeps the plain buffer, as on a
  // device without 3-D control.
  if (want3d)
    EngSoundCheckResult("QueryInterface(3d sound buffer)", plat::SOUND_ERR_CONTROLUNAVAIL, where);
  // For example 44100 bytes at 88200 bytes a second last 0.5 seconds; a file that states no byte
  // rate gets 0 instead of a division by zero.
  sound->duration = format.avgBytes ? f32(data.size) / f32(format.avgBytes) : 0.0f;
  // Reset first, so that a rate from an earlier load does not survive when frequency control is
  // off.
  sound->baseFrequency = 0;
  if (g_EngSoundOptions.frequencyControl)
    EngSoundCheckResult("IDirectSoundBuffer_GetFrequency",
                        buffer->GetFrequency(&sound->baseFrequency), where);
  // From the point where the sound takes the buffer, failed calls are logged but the load still
  // succeeds.
  EngSoundCheckResult("IDirectSound8_Compact", plat::SoundCompact(), where);
  return true;
}
