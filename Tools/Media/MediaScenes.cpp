// Pictures of the game itself: the graphics screen's preview and the splash picture behind
// the player screens (one picture cut into four quarters), both drawn with the real tiles.
#include <cmath>

#include "Tools/Media/MediaDraw.h"
#include "Tools/Media/MediaPictures.h"
#include "Tools/Media/MediaScene.h"

namespace mc = media_colour;

namespace {

void DrawBoard(cairo_t* cr, double cx, double cy, double cell) {
  for (const MediaPlaced& p : kMediaBoard) {
    double x = cx + p.col * cell, y = cy + p.row * cell;
    MediaSoftGlow(cr, x + cell * 0.56, y + cell * 0.6, cell * 0.75, cell * 0.75, mc::kInk, 0.35);
  }
  for (const MediaPlaced& p : kMediaBoard) {
    double x = cx + p.col * cell, y = cy + p.row * cell;
    cairo_save(cr);
    cairo_translate(cr, x + cell / 2, y + cell / 2);
    cairo_rotate(cr, p.rotation * M_PI / 2);
    MediaDrawTile(cr, p.tile, -cell / 2, -cell / 2, cell);
    cairo_restore(cr);
  }
  // Each stone where two circles of its group meet across a tile edge.
  MediaDrawStone(cr, 0, cx + cell * 1.0, cy + cell * 0.75, cell * 0.2);
  MediaDrawStone(cr, 1, cx + cell * 0.0, cy + cell * 0.75, cell * 0.2);
}

void Vignette(cairo_t* cr, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.3, w / 2, h / 2,
                                                   std::max(w, h) * 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.7);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Darkens towards the borders until they are black, so that the square picture melts into the
// black behind the player screens instead of standing on it as a box.
void FadeToBlackEdges(cairo_t* cr, double size) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(size / 2, size / 2, size * 0.24, size / 2, size / 2, size * 0.5);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.55, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 1);
  cairo_set_source(cr, p);  // beyond the outer circle the last stop goes on: black corners
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

bool Preview(const std::string& dir) {
  cairo_t* cr = MediaCanvas(540, 180, false);
  MediaWood(cr, 0, 0, 540, 180, 21);
  DrawBoard(cr, 250, 60, 44);
  Vignette(cr, 540, 180);
  return MediaSave(cr, dir + "/1010.dat");
}

bool Splash(const std::string& dir) {
  constexpr int kSize = 1024;
  cairo_surface_t* whole = MediaNewSurface(kSize, kSize, false);
  cairo_t* cr = cairo_create(whole);
  MediaWood(cr, 0, 0, kSize, kSize, 31);
  cairo_save(cr);
  cairo_translate(cr, kSize / 2.0, kSize / 2.0);
  cairo_rotate(cr, -0.18);
  DrawBoard(cr, -60, -60, 120);
  cairo_restore(cr);
  FadeToBlackEdges(cr, kSize);
  cairo_destroy(cr);
  bool ok = true;
  for (int q = 0; q < 4; q++) {
    cairo_t* part = MediaCanvas(kSize / 2, kSize / 2, false);
    cairo_set_source_surface(part, whole, -(q % 2) * kSize / 2.0, -(q / 2) * kSize / 2.0);
    cairo_paint(part);
    ok = MediaSave(part, dir + "/" + std::to_string(1200 + q) + ".dat") && ok;
  }
  cairo_surface_destroy(whole);
  return ok;
}

}  // namespace

bool MediaPaintScenes(const std::string& dir) {
  bool ok = Preview(dir);
  return Splash(dir) && ok;
}
