// The game screen's pictures: the lower panel, piles, frames, glows, the tile sheet, the
// stones, the held tile's shadow, the tutorial's continue button and the texture cursor.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Game/Rules/TessaronGameVars.h"
#include "Tools/Media/MediaDraw.h"
#include "Tools/Media/MediaPictures.h"

namespace mc = media_colour;

namespace {

// The lower panel is drawn over virtual (0, 380)-(640, 480); its recesses sit under the areas
// the game lays out there, so the hand, the cores and the stones rest in hollows of the board.
constexpr double kPanelScale = 1024.0 / 640.0;

void Recess(cairo_t* cr, double vx, double vy, double vw, double vh) {
  double x = vx * kPanelScale, y = (vy - 380) * kPanelScale;
  double w = vw * kPanelScale, h = vh * kPanelScale;
  MediaRoundRect(cr, x, y, w, h, 6);
  MediaSetColour(cr, mc::kFeltDark, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  MediaSetColour(cr, mc::kBrass, 0.35);
  cairo_stroke(cr);
}

bool LowerPanel(const std::string& dir) {
  cairo_t* cr = MediaCanvas(1024, 160, false);
  MediaWood(cr, 0, 0, 1024, 160, 11);
  MediaFelt(cr, 6, 10, 1012, 146, 12);
  cairo_set_line_width(cr, 2);
  MediaSetColour(cr, mc::kBrass, 0.6);
  cairo_rectangle(cr, 6, 10, 1012, 146);
  cairo_stroke(cr);
  Recess(cr, 16, 405, 318, 52);   // local hand
  Recess(cr, 258, 384, 84, 22);   // reserve stones
  Recess(cr, 495, 398, 137, 47);  // main core
  Recess(cr, 349, 413, 137, 62);  // local core
  Recess(cr, 349, 389, 137, 26);  // opponent's core
  // The menu button area (8, 386, 48, 12).
  MediaRoundRect(cr, 8 * kPanelScale, 6 * kPanelScale, 48 * kPanelScale, 12 * kPanelScale, 4);
  MediaSetColour(cr, mc::kTableDark, 0.9);
  cairo_fill(cr);
  MediaText(cr, "MENU", 32 * kPanelScale, 16 * kPanelScale, 13, 1, true, mc::kCream, 0.9);
  return MediaSave(cr, dir + "/1000.dat");
}

// A pile: eight tile edges stacked, the newest on top; the game shows the lower count / 8.
bool Pile(const std::string& dir) {
  cairo_t* cr = MediaCanvas(32, 128, true);
  for (int i = 0; i < 8; i++) {
    double y = i * 16;
    MediaRoundRect(cr, 1, y + 1, 30, 14, 3);
    MediaSetColour(cr, mc::kTileEdge);
    cairo_fill(cr);
    MediaRoundRect(cr, 2, y + 2, 28, 9, 2.5);
    MediaSetColour(cr, mc::kTileFace);
    cairo_fill(cr);
  }
  return MediaSave(cr, dir + "/1001.dat");
}

bool HelpBackground(const std::string& dir) {
  cairo_t* cr = MediaCanvas(832, 40, true);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 832, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.06, 0.05, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 0.12, 0.08, 0.06, 0.05, 0.72);
  cairo_pattern_add_color_stop_rgba(p, 0.88, 0.08, 0.06, 0.05, 0.72);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.06, 0.05, 0.0);
  MediaRoundRect(cr, 0, 2, 832, 36, 18);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return MediaSave(cr, dir + "/1002.dat");
}

// A frame with a clear middle, drawn over a hovered hand slot or pile.
bool HoverFrame(const std::string& dir) {
  cairo_t* cr = MediaCanvas(128, 128, true);
  for (int i = 0; i < 6; i++) {
    MediaRoundRect(cr, 3 + i, 3 + i, 122 - 2 * i, 122 - 2 * i, 10);
    cairo_set_line_width(cr, 1.5);
    MediaSetColour(cr, MediaMix(mc::kBrass, mc::kCream, 0.5), 0.9 - i * 0.14);
    cairo_stroke(cr);
  }
  return MediaSave(cr, dir + "/1003.dat");
}

// Glows are stored with their colour already darkened by their strength and the strength as
// alpha, so they look alike loaded with their own alpha, with an alpha from brightness, or
// without alpha and added to the picture.
bool Glow(const std::string& dir, const char* name, int w, int h, MediaRgb c, bool round) {
  cairo_surface_t* s = MediaNewSurface(w, h, true);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  double margin = round ? 0 : h * 0.3;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      double px = x + 0.5 - w / 2.0, py = y + 0.5 - h / 2.0;
      double f;
      if (round) {
        double d = std::sqrt(px * px / (w * w / 4.0) + py * py / (h * h / 4.0));
        f = d >= 1 ? 0 : (1 - d) * (1 - d);
      } else {
        // Strongest along the rim of the area, softer inside, fading out beyond it.
        double dx = std::fabs(px) - (w / 2.0 - margin), dy = std::fabs(py) - (h / 2.0 - margin);
        double out = std::sqrt(std::max(dx, 0.0) * std::max(dx, 0.0) +
                               std::max(dy, 0.0) * std::max(dy, 0.0)) /
                     margin;
        double in = std::min(std::max(dx, dy), 0.0) / margin;
        f = out > 0 ? (out >= 1 ? 0 : 0.9 * (1 - out) * (1 - out)) : 0.35 + 0.55 * std::exp(in * 3);
      }
      unsigned a = static_cast<unsigned>(f * 255 + 0.5);
      auto ch = [&](double v) { return static_cast<unsigned>(v * f * f * 255 + 0.5); };
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          (a << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
    }
  }
  cairo_surface_mark_dirty(s);
  return MediaWritePng(s, dir + "/" + name);
}

bool StoneHoverFrame(const std::string& dir) {
  cairo_t* cr = MediaCanvas(128, 128, true);
  for (int i = 0; i < 5; i++) {
    MediaCircle(cr, 64, 64, 60 - i * 1.5);
    cairo_set_line_width(cr, 1.5);
    MediaSetColour(cr, MediaMix(mc::kBrass, mc::kCream, 0.5), 0.9 - i * 0.17);
    cairo_stroke(cr);
  }
  return MediaSave(cr, dir + "/1005.dat");
}

bool TileSheet(const std::string& dir) {
  constexpr int kCell = 128;
  cairo_t* cr = MediaCanvas(8 * kCell, 6 * kCell, false);
  for (int t = 0; t < kNumPieces; t++) {
    MediaDrawTile(cr, t, (t % 8) * kCell, (t / 8) * kCell, kCell);
  }
  return MediaSave(cr, dir + "/1007.dat");
}

bool Shadow(const std::string& dir) {
  cairo_t* cr = MediaCanvas(128, 128, true);
  for (int i = 0; i < 12; i++) {
    MediaRoundRect(cr, 4 + i * 2, 4 + i * 2, 120 - i * 4, 120 - i * 4, 12);
    MediaSetColour(cr, mc::kInk, 0.07);
    cairo_fill(cr);
  }
  return MediaSave(cr, dir + "/1008.dat");
}

bool Stones(const std::string& dir) {
  cairo_t* cr = MediaCanvas(128, 64, true);
  MediaDrawStone(cr, 0, 32, 31, 29);
  MediaDrawStone(cr, 1, 96, 31, 29);
  return MediaSave(cr, dir + "/1009.dat");
}

// The tutorial's continue button, shown 110 x 32 in the colour (0.8, 0.8, 0.8), white under
// the pointer.
bool ContinueButton(const std::string& dir) {
  cairo_t* cr = MediaCanvas(440, 128, true);
  MediaRoundRect(cr, 5, 5, 430, 118, 26);
  MediaSetColour(cr, mc::kTableDark, 0.92);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 8);
  MediaSetColour(cr, mc::kBrass);
  cairo_stroke(cr);
  MediaText(cr, "CONTINUE", 220, 82, 52, 1, true, mc::kCream);
  return MediaSave(cr, dir + "/1011.dat");
}

// The texture cursor, drawn 14 x 20 with its hot spot at the top left; the picture is twice
// that so it stays smooth when the device scales it.
bool Cursor(const std::string& dir) {
  cairo_t* cr = MediaCanvas(28, 40, true);
  cairo_move_to(cr, 1.5, 1.5);
  cairo_line_to(cr, 1.5, 33);
  cairo_line_to(cr, 9, 26);
  cairo_line_to(cr, 14, 38);
  cairo_line_to(cr, 19, 36);
  cairo_line_to(cr, 14, 24.5);
  cairo_line_to(cr, 24, 24.5);
  cairo_close_path(cr);
  MediaSetColour(cr, mc::kCream);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  MediaSetColour(cr, mc::kInk);
  cairo_stroke(cr);
  return MediaSave(cr, dir + "/1030.dat");
}

}  // namespace

bool MediaPaintGame(const std::string& dir) {
  bool ok = LowerPanel(dir);
  ok = Pile(dir) && ok;
  ok = HelpBackground(dir) && ok;
  ok = HoverFrame(dir) && ok;
  // The game view places the menu button's glow by where this one's rim lies (0.3 of the
  // height in: kGlowRimX and kGlowRimY).
  ok = Glow(dir, "1004.dat", 256, 128, {1.0, 0.86, 0.55}, false) && ok;
  ok = StoneHoverFrame(dir) && ok;
  ok = TileSheet(dir) && ok;
  ok = Shadow(dir) && ok;
  ok = Stones(dir) && ok;
  ok = ContinueButton(dir) && ok;
  ok = Glow(dir, "1012.dat", 64, 64, {1.0, 0.95, 0.8}, true) && ok;
  ok = Glow(dir, "1204.dat", 64, 64, {1.0, 1.0, 1.0}, true) && ok;
  ok = Cursor(dir) && ok;
  return ok;
}
