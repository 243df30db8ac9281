// The native controls' drawing tools, shared by the dialogs and the native windows: a canvas
// of 32-bit pixels (0xAARRGGBB) with fills, frames and blending, and the UI font through
// FreeType. Nothing outside the native UI sees them.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Platform/PlatCodePage.h"

namespace plat::paint {

constexpr uint32_t kFace = 0xFFF0F0F0, kLight = 0xFFFFFFFF, kShadow = 0xFFA0A0A0,
                   kDark = 0xFF696969, kText = 0xFF000000, kGreyText = 0xFFA0A0A0,
                   kField = 0xFFFFFFFF, kPicked = 0xFF0078D7, kPickedText = 0xFFFFFFFF,
                   kChecked = 0xFFD8D8D8, kBackdrop = 0xFF202830;

struct Canvas {
  uint32_t* px;
  int w, h;
  int clipLeft = 0, clipTop = 0;               // nothing is drawn left of or above these
  int clipRight = 1 << 30, clipBottom = 1 << 30;  // nor from these rightwards and downwards
  void Fill(int x, int y, int rw, int rh, uint32_t c) {
    int x0 = std::max({x, 0, clipLeft}), y0 = std::max({y, 0, clipTop});
    int x1 = std::min({x + rw, w, clipRight}), y1 = std::min({y + rh, h, clipBottom});
    for (int j = y0; j < y1; j++)
      for (int i = x0; i < x1; i++) px[j * w + i] = c;
  }
  void Blend(int x, int y, uint32_t c, int alpha) {
    if (x < std::max(0, clipLeft) || y < std::max(0, clipTop) || x >= w || x >= clipRight ||
        y >= h || y >= clipBottom || alpha <= 0)
      return;
    uint32_t& d = px[y * w + x];
    auto mix = [&](int shift) {
      int a = (c >> shift) & 0xFF, b = (d >> shift) & 0xFF;
      return static_cast<uint32_t>((a * alpha + b * (255 - alpha)) / 255) << shift;
    };
    d = 0xFF000000u | mix(16) | mix(8) | mix(0);
  }
  void Frame(int x, int y, int rw, int rh, uint32_t topLeft, uint32_t bottomRight) {
    Fill(x, y, rw, 1, topLeft);
    Fill(x, y, 1, rh, topLeft);
    Fill(x, y + rh - 1, rw, 1, bottomRight);
    Fill(x + rw - 1, y, 1, rh, bottomRight);
  }
  void Dotted(int x, int y, int rw, int rh) {
    for (int i = 0; i < rw; i += 2) {
      Fill(x + i, y, 1, 1, kText);
      Fill(x + i, y + rh - 1, 1, 1, kText);
    }
    for (int j = 0; j < rh; j += 2) {
      Fill(x, y + j, 1, 1, kText);
      Fill(x + rw - 1, y + j, 1, 1, kText);
    }
  }
  void Clip(int x, int y, int rw, int rh) {
    clipLeft = x, clipTop = y, clipRight = x + rw, clipBottom = y + rh;
  }
  void Unclip() { clipLeft = clipTop = 0, clipRight = clipBottom = 1 << 30; }
};

// The UI font at the controls' size: the copy the build puts beside the program, else the
// system's copy of the same face.
class Font {
 public:
  bool Open();  // false when no font could be loaded
  ~Font();
  FT_Face face() const { return static_cast<FT_Face>(face_); }

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

class Text {
 public:
  explicit Text(FT_Face face) : face_(face) {}
  int Width(const char* s) {
    int width = 0;
    for (; *s && *s != '\n'; s++)
      if (Load(*s)) width += static_cast<int>(face_->glyph->advance.x >> 6);
    return width;
  }
  // One line with its top-left corner at (x, top); underline: the index of the key letter.
  void Line(Canvas* c, int x, int top, const char* s, uint32_t colour, int underline) {
    const int baseline = top + static_cast<int>(face_->size->metrics.ascender >> 6);
    for (int i = 0; s[i] && s[i] != '\n'; i++) {
      if (!Load(s[i], FT_LOAD_RENDER)) continue;
      FT_GlyphSlot g = face_->glyph;
      for (unsigned r = 0; r < g->bitmap.rows; r++)
        for (unsigned k = 0; k < g->bitmap.width; k++)
          c->Blend(x + g->bitmap_left + static_cast<int>(k),
                   baseline - g->bitmap_top + static_cast<int>(r), colour,
                   g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + k]);
      const int advance = static_cast<int>(g->advance.x >> 6);
      if (i == underline) c->Fill(x, baseline + 2, advance, 1, colour);
      x += advance;
    }
  }
  int LineHeight() const { return static_cast<int>(face_->size->metrics.height >> 6); }
  // Centred in (x, y, w, h); lines split at '\n'.
  void Centred(Canvas* c, int x, int y, int w, int h, const char* s, uint32_t colour, int key) {
    int lines = 1;
    for (const char* p = s; *p; p++) lines += *p == '\n';
    int top = y + (h - lines * LineHeight()) / 2;
    for (const char* p = s;; top += LineHeight()) {
      Line(c, x + (w - Width(p)) / 2, top, p, colour, key - static_cast<int>(p - s));
      p = strchr(p, '\n');
      if (!p) break;
      p++;
    }
  }

 private:
  bool Load(char ch, FT_Int32 flags = FT_LOAD_DEFAULT) {
    uint32_t cp = Cp1252ToCodePoint(static_cast<uint8_t>(ch));
    return FT_Load_Char(face_, cp, flags) == 0;
  }
  FT_Face face_;
};

}  // namespace plat::paint
