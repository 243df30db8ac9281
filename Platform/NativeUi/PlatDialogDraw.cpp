// The dialog's look: a light grey face, raised push buttons that sink while held or checked,
// etched group frames, white list fields with their drop arrow, the focus drawn as a dotted
// frame, disabled controls greyed. Text is the UI font drawn through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/NativeUi/PlatDialogModel.h"
#include "Platform/PlatCodePage.h"

namespace plat {
namespace {
constexpr uint32_t kFace = 0xFFF0F0F0, kLight = 0xFFFFFFFF, kShadow = 0xFFA0A0A0,
                   kDark = 0xFF696969, kText = 0xFF000000, kGreyText = 0xFFA0A0A0,
                   kField = 0xFFFFFFFF, kPicked = 0xFF0078D7, kPickedText = 0xFFFFFFFF,
                   kChecked = 0xFFD8D8D8, kBackdrop = 0xFF202830;
constexpr int kFontPixels = 12;
constexpr uint32_t kPictureMaxSide = 4096;
// The UI font the build puts beside the program, else the system's copy of the same face.
const char* const kFontFiles[] = {"Data/0102.dat",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

struct Canvas {
  uint32_t* px;
  int w, h;
  int clipRight = 1 << 30;  // text is not drawn from here rightwards
  void Fill(int x, int y, int rw, int rh, uint32_t c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + rw, w), y1 = std::min(y + rh, h);
    for (int j = y0; j < y1; j++)
      for (int i = x0; i < x1; i++) px[j * w + i] = c;
  }
  void Blend(int x, int y, uint32_t c, int alpha) {
    if (x < 0 || y < 0 || x >= w || x >= clipRight || y >= h || alpha <= 0) return;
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

// The index of the key letter in the shown text, -1 for none.
int KeyIndex(const DlgControl& c) {
  if (!c.key) return -1;
  for (int i = 0; c.text[i]; i++)
    if (c.text[i] == c.key || c.text[i] == c.key - 'a' + 'A') return i;
  return -1;
}

void Picture(Canvas* c, const DlgControl& ctl) {
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, kBackdrop);
  FILE* f = fopen(ctl.text, "rb");
  if (!f) return;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(f);
  gfx::DecodedImage img;
  if (!gfx::ImageDecode(bytes.data(), bytes.size(), kPictureMaxSide, &img)) return;
  // Scaled to fit, keeping its shape, centred.
  double scale = std::min(static_cast<double>(ctl.w) / img.width,
                          static_cast<double>(ctl.h) / img.height);
  int dw = static_cast<int>(img.width * scale), dh = static_cast<int>(img.height * scale);
  int ox = ctl.x + (ctl.w - dw) / 2, oy = ctl.y + (ctl.h - dh) / 2;
  for (int j = 0; j < dh; j++) {
    for (int i = 0; i < dw; i++) {
      uint32_t sx = std::min(static_cast<uint32_t>(i / scale), img.width - 1);
      uint32_t sy = std::min(static_cast<uint32_t>(j / scale), img.height - 1);
      const uint8_t* p = &img.bgra[(sy * img.width + sx) * 4];
      uint32_t colour = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      c->Blend(ox + i, oy + j, colour, p[3]);
    }
  }
}

void Button(Canvas* c, Text* t, const Dialog& d, const DlgControl& ctl, int index) {
  const bool sunk = d.pressed == index || (ctl.kind == kDlgRadio && ctl.checked);
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, sunk && ctl.kind == kDlgRadio ? kChecked : kFace);
  if (ctl.kind == kDlgDefaultButton) {
    c->Frame(ctl.x, ctl.y, ctl.w, ctl.h, kText, kText);
    c->Frame(ctl.x + 1, ctl.y + 1, ctl.w - 2, ctl.h - 2, sunk ? kDark : kLight,
             sunk ? kLight : kDark);
  } else {
    c->Frame(ctl.x, ctl.y, ctl.w, ctl.h, sunk ? kDark : kLight, sunk ? kLight : kDark);
    c->Frame(ctl.x + 1, ctl.y + 1, ctl.w - 2, ctl.h - 2, sunk ? kShadow : kFace,
             sunk ? kFace : kShadow);
  }
  const int shift = sunk ? 1 : 0;
  t->Centred(c, ctl.x + shift, ctl.y + shift, ctl.w, ctl.h, ctl.text,
             ctl.enabled ? kText : kGreyText, KeyIndex(ctl));
  if (d.focus == index) c->Dotted(ctl.x + 3, ctl.y + 3, ctl.w - 6, ctl.h - 6);
}

void List(Canvas* c, Text* t, const Dialog& d, const DlgControl& ctl, int index) {
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, ctl.enabled ? kField : kFace);
  c->Frame(ctl.x, ctl.y, ctl.w, ctl.h, kShadow, kLight);
  c->Frame(ctl.x + 1, ctl.y + 1, ctl.w - 2, ctl.h - 2, kDark, kFace);
  const int arrow = ctl.h - 4;
  const int ax = ctl.x + ctl.w - 2 - arrow;
  c->Fill(ax, ctl.y + 2, arrow, arrow, kFace);
  c->Frame(ax, ctl.y + 2, arrow, arrow, kLight, kDark);
  for (int r = 0; r < 4; r++)
    c->Fill(ax + arrow / 2 - 3 + r, ctl.y + arrow / 2 + r, 7 - 2 * r, 1,
            ctl.enabled ? kText : kGreyText);
  const int textTop = ctl.y + (ctl.h - t->LineHeight()) / 2;
  if (ctl.selection >= 0) {
    const bool focused = d.focus == index && d.openList != index;
    if (focused) c->Fill(ctl.x + 3, ctl.y + 3, ax - ctl.x - 4, ctl.h - 6, kPicked);
    c->clipRight = ax - 1;
    t->Line(c, ctl.x + 5, textTop, ctl.rowText[ctl.selection],
            !ctl.enabled ? kGreyText : focused ? kPickedText : kText, -1);
    c->clipRight = 1 << 30;
  }
}

void Dropped(Canvas* c, Text* t, const Dialog& d) {
  const DlgControl& ctl = d.controls[d.openList];
  int x, y, w, h;
  DlgDropRect(d, ctl, &x, &y, &w, &h);
  c->Fill(x, y, w, h, kField);
  c->Frame(x, y, w, h, kText, kText);
  const int shown = h / kDlgListRowHeight;
  // The rows around the one picked, when they do not all fit.
  int first = std::clamp(d.hoverRow - shown / 2, 0, std::max(0, ctl.rows - shown));
  for (int r = 0; r < shown && first + r < ctl.rows; r++) {
    const int row = first + r, top = y + r * kDlgListRowHeight;
    const bool hot = row == d.hoverRow;
    if (hot) c->Fill(x + 1, top, w - 2, kDlgListRowHeight, kPicked);
    t->Line(c, x + 4, top + (kDlgListRowHeight - t->LineHeight()) / 2, ctl.rowText[row],
            hot ? kPickedText : kText, -1);
  }
}
}  // namespace

bool DlgPainter::Open() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  library_ = lib;
  for (const char* file : kFontFiles) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file, 0, &face) != 0) continue;
    if (FT_Set_Pixel_Sizes(face, 0, kFontPixels) == 0) {
      face_ = face;
      return true;
    }
    FT_Done_Face(face);
  }
  return false;
}

DlgPainter::~DlgPainter() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void DlgPainter::Paint(const Dialog& d, uint32_t* pixels) {
  Canvas c{pixels, d.width, d.height};
  Text t(static_cast<FT_Face>(face_));
  c.Fill(0, 0, d.width, d.height, kFace);
  for (int i = 0; i < d.count; i++) {
    const DlgControl& ctl = d.controls[i];
    const uint32_t ink = ctl.enabled ? kText : kGreyText;
    switch (ctl.kind) {
      case kDlgPicture:
        Picture(&c, ctl);
        break;
      case kDlgText:
        t.Line(&c, ctl.x, ctl.y, ctl.text, ink, -1);
        break;
      case kDlgTextCentred:
        t.Centred(&c, ctl.x, ctl.y, ctl.w, ctl.h, ctl.text, ink, -1);
        break;
      case kDlgGroup: {
        const int mid = ctl.y + t.LineHeight() / 2;
        c.Frame(ctl.x, mid, ctl.w, ctl.h - (mid - ctl.y), kShadow, kLight);
        c.Frame(ctl.x + 1, mid + 1, ctl.w - 2, ctl.h - (mid - ctl.y) - 2, kLight, kShadow);
        c.Fill(ctl.x + 6, ctl.y, t.Width(ctl.text) + 4, t.LineHeight(), kFace);
        t.Line(&c, ctl.x + 8, ctl.y, ctl.text, ink, -1);
        break;
      }
      case kDlgButton:
      case kDlgDefaultButton:
      case kDlgRadio:
        Button(&c, &t, d, ctl, i);
        break;
      case kDlgList:
        List(&c, &t, d, ctl, i);
        break;
    }
  }
  if (d.openList >= 0) Dropped(&c, &t, d);
  c.Frame(0, 0, d.width, d.height, kLight, kDark);
}

}  // namespace plat
