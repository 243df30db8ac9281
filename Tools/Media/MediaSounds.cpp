// The game's sounds, synthesised: plucks, chimes, clicks and soft noise, each tuned to its
// slot. Every file is mono 16-bit PCM WAV at 22,050 Hz, so the game's frequency ratios (0.3 to
// 2.72) stay within what a sound device plays.
#include "Tools/Media/MediaSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/Media/MediaDraw.h"

namespace {

constexpr int kRate = 22050;

enum Voice { PLUCK, CHIME, CLICK, NOISE };

struct Note {
  double start;  // seconds
  double freq;   // Hz (for NOISE, the centre of its band)
  double length;
  Voice voice;
  double gain;
};

struct SoundRecipe {
  int number;
  std::vector<Note> notes;
};

// Equal-tempered pitch from a MIDI note number.
double Pitch(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The table: which slot hears what (see the game's sound table for the events).
const std::vector<SoundRecipe>& Recipes() {
  static const std::vector<SoundRecipe> recipes = {
      // Game over: lost falls in minor steps, won climbs a major arpeggio, any other end rests
      // on an open fifth.
      {1060,
       {{0, Pitch(69), 0.7, PLUCK, 0.8},
        {0.22, Pitch(65), 0.7, PLUCK, 0.8},
        {0.44, Pitch(62), 1.1, CHIME, 0.7}}},
      {1061,
       {{0, Pitch(72), 0.6, CHIME, 0.7},
        {0.14, Pitch(76), 0.6, CHIME, 0.7},
        {0.28, Pitch(79), 0.6, CHIME, 0.7},
        {0.42, Pitch(84), 1.2, CHIME, 0.8}}},
      {1062, {{0, Pitch(67), 0.9, CHIME, 0.7}, {0.2, Pitch(74), 1.0, CHIME, 0.6}}},
      // Pick-up and rotation: a light wooden tick.
      {1063, {{0, 1800, 0.06, CLICK, 0.8}, {0.0, Pitch(84), 0.08, PLUCK, 0.25}}},
      // A tile arrives in a hand or core: three clacks of tile on tile, each a little lower.
      {1064, {{0, 1400, 0.09, CLICK, 0.9}, {0, Pitch(76), 0.12, PLUCK, 0.3}}},
      {1065, {{0, 1150, 0.10, CLICK, 0.9}, {0, Pitch(72), 0.13, PLUCK, 0.3}}},
      {1066, {{0, 950, 0.11, CLICK, 0.9}, {0, Pitch(69), 0.14, PLUCK, 0.3}}},
      // A connection: a pluck at A4 that the game chords at ratios 1.0, 1.4, 1.7 and 1.5.
      {1067, {{0, Pitch(69), 0.9, PLUCK, 0.9}}},
      // A stone note: a high chime that the game lowers to 0.30 .. 0.42 of its pitch.
      {1068, {{0, Pitch(96), 0.9, CHIME, 0.9}}},
      // Turn start rises, turn end falls, both soft.
      {1069, {{0, Pitch(76), 0.4, CHIME, 0.6}, {0.12, Pitch(83), 0.7, CHIME, 0.6}}},
      {1070, {{0, Pitch(71), 0.4, PLUCK, 0.5}, {0.12, Pitch(64), 0.6, PLUCK, 0.5}}},
      // Toolkit: button pressed, short, highlight, click.
      {1080, {{0, 2200, 0.05, CLICK, 0.8}, {0, Pitch(79), 0.12, PLUCK, 0.35}}},
      {1081, {{0, 2600, 0.03, CLICK, 0.6}}},
      {1082, {{0, 3000, 0.12, NOISE, 0.25}}},
      {1083, {{0, 1700, 0.04, CLICK, 0.8}}},
      // Network: log in rises, log out falls, players come and go, a request rings twice,
      // a connection opens on a major chord or fails on a low, sour pair, a forced log-out knocks.
      {1090,
       {{0, Pitch(67), 0.4, CHIME, 0.6},
        {0.1, Pitch(71), 0.4, CHIME, 0.6},
        {0.2, Pitch(74), 0.8, CHIME, 0.6}}},
      {1091,
       {{0, Pitch(74), 0.4, CHIME, 0.6},
        {0.1, Pitch(71), 0.4, CHIME, 0.6},
        {0.2, Pitch(67), 0.8, CHIME, 0.6}}},
      {1092, {{0, Pitch(81), 0.5, PLUCK, 0.6}}},
      {1093, {{0, Pitch(69), 0.5, PLUCK, 0.5}}},
      {1094, {{0, Pitch(88), 0.5, CHIME, 0.7}, {0.25, Pitch(88), 0.8, CHIME, 0.7}}},
      {1095,
       {{0, Pitch(72), 1.0, CHIME, 0.5},
        {0.03, Pitch(76), 1.0, CHIME, 0.5},
        {0.06, Pitch(79), 1.1, CHIME, 0.5}}},
      {1096,
       {{0, Pitch(58), 0.6, PLUCK, 0.7},
        {0.18, Pitch(57), 0.9, PLUCK, 0.7},
        {0, 400, 0.5, NOISE, 0.2}}},
      {1097,
       {{0, 700, 0.08, CLICK, 0.9},
        {0, Pitch(52), 0.5, PLUCK, 0.6},
        {0.25, 650, 0.08, CLICK, 0.9},
        {0.25, Pitch(50), 0.7, PLUCK, 0.6}}},
  };
  return recipes;
}

// Partials at or above the Nyquist frequency would fold back as tones foreign to the note.
double Audible(double freq) { return freq < 0.45 * kRate ? 1.0 : 0.0; }

void AddNote(std::vector<double>& out, const Note& n, MediaRandom& rnd) {
  size_t first = static_cast<size_t>(n.start * kRate);
  size_t count = static_cast<size_t>(n.length * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0);
  double low = 0, band = 0;  // state of the noise filter
  for (size_t i = 0; i < count; i++) {
    double t = static_cast<double>(i) / kRate;
    double attack = std::min(1.0, t / 0.004);
    double release = std::min(1.0, (n.length - t) / 0.02);  // never ends on a step
    double v = 0;
    switch (n.voice) {
      case PLUCK:  // a few harmonics, the higher dying sooner
        for (int h = 1; h <= 5; h++) {
          v += Audible(n.freq * h) * std::sin(2 * M_PI * n.freq * h * t) *
               std::exp(-t * (4.0 + 3.0 * h)) / (h * h * 0.6 + 0.4);
        }
        break;
      case CHIME: {  // a bell's inharmonic partials, long and clear
        const double partial[3][3] = {{1.0, 1.0, 2.8}, {2.76, 0.45, 5.0}, {5.40, 0.2, 9.0}};
        for (const auto& p : partial) {
          v += Audible(n.freq * p[0]) * p[1] * std::sin(2 * M_PI * n.freq * p[0] * t) *
               std::exp(-t * p[2]);
        }
        break;
      }
      case CLICK:  // a band of noise, over in a few milliseconds, with a body tone
      case NOISE: {
        double white = rnd.Next() * 2 - 1;
        double f = 2 * std::sin(M_PI * std::min(n.freq, kRate / 6.0) / kRate);
        low += f * band;
        band += f * (white - low - 0.5 * band);
        double env =
            n.voice == CLICK ? std::exp(-t * 90.0) : std::sin(M_PI * std::min(1.0, t / n.length));
        v = band * env;
        if (n.voice == CLICK)
          v += 0.6 * std::sin(2 * M_PI * n.freq * 0.5 * t) * std::exp(-t * 60.0);
        break;
      }
    }
    out[first + i] += n.gain * v * attack * release;
  }
}

bool WriteWav(const std::string& path, const std::vector<double>& samples) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) fputc((v >> (8 * i)) & 0xff, f);
  };
  auto u16 = [&](uint16_t v) {
    fputc(v & 0xff, f);
    fputc(v >> 8, f);
  };
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  fwrite("RIFF", 1, 4, f);
  u32(4 + 8 + 18 + 8 + data);
  fwrite("WAVEfmt ", 1, 8, f);
  // An 18-byte format with an empty extension, the whole WAVEFORMATEX a reader may take.
  u32(18);
  u16(1);  // PCM
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  u16(0);
  fwrite("data", 1, 4, f);
  u32(data);
  for (double s : samples) {
    long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return fclose(f) == 0;
}

}  // namespace

bool MediaSynthesiseSounds(const std::string& dir) {
  bool ok = true;
  for (const SoundRecipe& r : Recipes()) {
    MediaRandom rnd{static_cast<unsigned>(r.number)};
    std::vector<double> samples;
    for (const Note& n : r.notes) AddNote(samples, n, rnd);
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    double loudest = 0;
    for (const Note& n : r.notes) loudest = std::max(loudest, n.gain);
    for (double& s : samples) s *= 0.7 * loudest / peak;  // the loudest note sets the level
    ok = WriteWav(dir + "/" + std::to_string(r.number) + ".dat", samples) && ok;
  }
  return ok;
}
