// The advertisement panel's fourteen cards, two pictures each: the cover of one of the maker's
// other games (a motif on its colours) and a glimpse of its play (the motif repeated).
#include <cmath>
#include <string>

#include "Tools/Media/MediaDraw.h"
#include "Tools/Media/MediaPictures.h"

namespace {

// Colour channels run from 0 to 1. The background blends both colours, and the motif is drawn in
// the second.
struct Card {
  MediaRgb back, motif;
  int shape;  // 0 ring, 1 star, 2 hexagon, 3 wave, 4 square, 5 triangle, 6 crescent
};

constexpr int kOwnFrames = 10;

// The position in the table is the advertisement's number, which sets its file names and the seed
// of its scatter, so reordering cards changes both.
constexpr Card kCards[14] = {
    {{0.12, 0.22, 0.35}, {0.95, 0.80, 0.40}, 1}, {{0.30, 0.12, 0.14}, {0.95, 0.70, 0.55}, 0},
    {{0.10, 0.28, 0.22}, {0.80, 0.95, 0.70}, 2}, {{0.22, 0.16, 0.32}, {0.85, 0.75, 0.95}, 3},
    {{0.33, 0.24, 0.10}, {0.98, 0.90, 0.60}, 4}, {{0.10, 0.20, 0.28}, {0.60, 0.85, 0.95}, 5},
    {{0.26, 0.10, 0.22}, {0.95, 0.65, 0.80}, 6}, {{0.16, 0.26, 0.12}, {0.90, 0.95, 0.55}, 0},
    {{0.14, 0.14, 0.18}, {0.90, 0.90, 0.95}, 1}, {{0.30, 0.18, 0.08}, {0.95, 0.75, 0.45}, 2},
    {{0.08, 0.22, 0.30}, {0.55, 0.95, 0.90}, 3}, {{0.28, 0.08, 0.10}, {0.98, 0.85, 0.55}, 4},
    {{0.18, 0.22, 0.28}, {0.80, 0.88, 0.98}, 5}, {{0.22, 0.26, 0.14}, {0.95, 0.85, 0.70}, 6},
};

// Builds a path about (cx, cy) and fills it with the source colour the caller has set; r is the
// nominal radius.
void Shape(cairo_t* cr, int shape, double cx, double cy, double r) {
  cairo_new_path(cr);
  switch (shape) {
    case 0:
      MediaCircle(cr, cx, cy, r);
      // Under the even-odd rule the inner circle becomes a hole, leaving a ring 0.45 r wide.
      MediaCircle(cr, cx, cy, r * 0.55);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      break;
    case 1:
    case 2:
    case 5: {
      int points = shape == 1 ? 10 : shape == 2 ? 6 : 3;
      for (int i = 0; i < points; i++) {
        // Starts at the top, since y grows downwards. The star's ten points alternate between r
        // and 0.45 r: at r = 46 the odd ones lie 20.7 from the centre.
        double a = -M_PI / 2 + i * 2 * M_PI / points;
        double rr = (shape == 1 && i % 2) ? r * 0.45 : r;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
      }
      cairo_close_path(cr);
      break;
    }
    case 3:
      cairo_move_to(cr, cx - r, cy);
      // The limit is slightly over 1 so that rounding in the 0.05 steps cannot drop the end point.
      // The second loop runs back 0.35 r lower, which closes the wave into a band.
      for (double t = -1; t <= 1.001; t += 0.05)
        cairo_line_to(cr, cx + t * r, cy - std::sin(t * M_PI) * r * 0.5);
      for (double t = 1; t >= -1.001; t -= 0.05)
        cairo_line_to(cr, cx + t * r, cy - std::sin(t * M_PI) * r * 0.5 + r * 0.35);
      cairo_close_path(cr);
      break;
    case 4:
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, M_PI / 4);
      MediaRoundRect(cr, -r * 0.7, -r * 0.7, r * 1.4, r * 1.4, r * 0.15);
      // The path survives the restore, because cairo keeps it outside the saved state; the fill
      // below still sees the turned square.
      cairo_restore(cr);
      break;
    default:
      MediaCircle(cr, cx, cy, r);
      // Without a new sub-path, cairo would join the two circles with a straight line. The
      // even-odd rule then leaves out the area they share.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + r * 0.45, cy - r * 0.2, r * 0.85, 0, 2 * M_PI);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      break;
  }
  cairo_fill(cr);
  // Callers draw several shapes on one context, so the default rule is put back for whatever
  // follows.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

bool Picture(const std::string& dir, int ad, int picture) {
  const Card& c = kCards[ad];
  cairo_t* cr = MediaCanvas(256, 144, false);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 256, 144);
  // A quarter of the way to the motif, at the top left corner: card 0's red is 0.12 + 0.83 * 0.25
  // = 0.3275.
  MediaRgb light = MediaMix(c.back, c.motif, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.back.r, c.back.g, c.back.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  if (picture == 0) {
    MediaSoftGlow(cr, 128, 72, 110, 70, c.motif, 0.25);
    MediaSetColour(cr, c.motif);
    Shape(cr, c.shape, 128, 72, 46);
  } else {
    // Seeded from the advertisement's number, so the scatter is repeatable and differs between
    // cards.
    MediaRandom rnd{static_cast<unsigned>(ad * 7 + 3)};
    for (int i = 0; i < 18; i++) {
      MediaSetColour(cr, c.motif, 0.35 + 0.6 * rnd.Next());
      // Cycles through the card's own shape and the next two, wrapping at 7: shape 6 gives 6, 0,
      // 1. Centres fall within 16 to 240 across and 14 to 130 down, with radii from 8 to 22.
      Shape(cr, (c.shape + i % 3) % 7, 16 + rnd.Next() * 224, 14 + rnd.Next() * 116,
            8 + rnd.Next() * 14);
    }
  }
  // The panel lays no frame over advertisement 10's pictures: they carry their own, a rim of
  // sea glass.
  if (ad == kOwnFrames) {
    // The two outlines lie 8 pixels apart on all sides, and even-odd fills just the rim between
    // them.
    MediaRoundRect(cr, 1, 1, 254, 142, 10);
    MediaRoundRect(cr, 9, 9, 238, 126, 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    MediaSetColour(cr, MediaMix(c.motif, {1, 1, 1}, 0.3));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
  // Two numbers per advertisement: number 10 gets 1320.dat and 1321.dat. The contents are PNG data
  // despite the extension.
  return MediaSave(cr, dir + "/" + std::to_string(1300 + 2 * ad + picture) + ".dat");
}

}  // namespace

bool MediaPaintAds(const std::string& dir) {
  bool ok = true;
  for (int ad = 0; ad < 14; ad++) {
    // Picture stands before ok so that a failed file does not stop the remaining ones from being
    // painted.
    for (int pic = 0; pic < 2; pic++) ok = Picture(dir, ad, pic) && ok;
  }
  return ok;
}
