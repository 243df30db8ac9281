// A plot of sound files' waveforms, one panel per file with its name and length, for looking
// at what the synthesiser made.
#include "Tools/Media/MediaPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Tools/Media/MediaDraw.h"

namespace {

// Reads each WAV file into memory, reduces its samples to one vertical bar per pixel column, and
// lays the results out in a grid, three panels to a row. ReadWave fills a Wave with samples and
// rate, and the drawing loop uses them only after it has returned true. A file that cannot be read
// still takes its panel, with a message in it, and makes the final result false.
struct Wave {
  std::vector<int16_t> samples;
  uint32_t rate = 0;
};

uint32_t Le32(const unsigned char* p) {
  // The top byte is widened to unsigned first: as a promoted int, 128 or more shifted by 24 would
  // reach the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// Mono 16-bit PCM only: what the synthesiser writes.
bool ReadWave(const std::string& path, Wave& w) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) || memcmp(b.data() + 8, "WAVE", 4)) return false;
  bool pcm16 = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = Le32(&b[at + 4]);
    if (at + 8 + size > b.size()) return false;
    if (!memcmp(&b[at], "fmt ", 4) && size >= 16) {
      // A data chunk met before a format that passes here is skipped.
      pcm16 = b[at + 8] == 1 && b[at + 10] == 1 && b[at + 22] == 16;
      w.rate = Le32(&b[at + 12]);
    } else if (!memcmp(&b[at], "data", 4) && pcm16) {
      for (uint32_t i = 0; i + 1 < size; i += 2) {
        w.samples.push_back(static_cast<int16_t>(b[at + 8 + i] | b[at + 9 + i] << 8));
      }
      return w.rate > 0;
    }
    // Chunks are padded to an even length, so a 5-byte chunk moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

bool MediaPlotSounds(const std::string& out, const std::vector<std::string>& files) {
  constexpr int kPanelW = 400, kPanelH = 110, kColumns = 3;
  int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
  cairo_t* cr = MediaCanvas(kPanelW * kColumns, kPanelH * rows, false);
  cairo_set_source_rgb(cr, 0.97, 0.96, 0.93);
  cairo_paint(cr);
  bool ok = true;
  for (size_t i = 0; i < files.size(); i++) {
    double x = (i % kColumns) * kPanelW, y = (i / kColumns) * kPanelH;
    const std::string& f = files[i];
    std::string name = f.substr(f.find_last_of('/') + 1);
    Wave w;
    if (!ReadWave(f, w)) {
      fprintf(stderr, "cannot read %s as 16-bit mono PCM\n", f.c_str());
      MediaText(cr, (name + ": unreadable").c_str(), x + 8, y + 18, 12, 0, true, {0.7, 0.1, 0.1});
      ok = false;
      continue;
    }
    double mid = y + 62, half = 38, width = kPanelW - 16;
    cairo_set_line_width(cr, 1);
    MediaSetColour(cr, {0.75, 0.72, 0.66});
    cairo_rectangle(cr, x + 8.5, mid - half - 0.5, width, 2 * half + 1);
    cairo_stroke(cr);
    // One vertical bar per column from the lowest to the highest sample under it; the time
    // axis spans 1.5 s so the lengths compare across panels.
    double seconds = 1.5;
    MediaSetColour(cr, {0.10, 0.30, 0.45});
    for (int px = 0; px < width; px++) {
      // At 44100 Hz a column covers 1.5 * 44100 / 384, about 172 samples; width is a double, so
      // the division keeps its fraction.
      size_t a = static_cast<size_t>(px / width * seconds * w.rate);
      size_t b = static_cast<size_t>((px + 1) / width * seconds * w.rate);
      if (a >= w.samples.size()) break;
      b = std::min(b, w.samples.size());
      // Starting from 0 makes each bar touch the middle line, so silence still leaves a half-pixel
      // mark.
      int lo = 0, hi = 0;
      for (size_t k = a; k < b; k++)
        lo = std::min<int>(lo, w.samples[k]), hi = std::max<int>(hi, w.samples[k]);
      cairo_move_to(cr, x + 8.5 + px, mid - hi / 32768.0 * half);
      cairo_line_to(cr, x + 8.5 + px, mid - lo / 32768.0 * half + 0.5);
    }
    cairo_stroke(cr);
    char label[128];
    snprintf(label, sizeof label, "%s  %.2f s  %u Hz", name.c_str(),
             static_cast<double>(w.samples.size()) / w.rate, w.rate);
    MediaText(cr, label, x + 8, y + 17, 12, 0, true, media_colour::kInk);
  }
  // Saving comes first, so the picture is written even when a file failed.
  return MediaSave(cr, out) && ok;
}
