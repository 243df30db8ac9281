/*
 * Draws the game's media with cairo: surfaces and PNG output, basic shapes, wood and felt
 * textures, and the tiles, catalysts and stones built from them. A picture starts with
 * MediaCanvas, is painted through the context, and ends with MediaSave, which consumes that
 * context. MediaRoundRect and MediaCircle merely add to the current path, so the caller chooses
 * the fill or stroke and can combine outlines. The textures take their irregularity from a seeded
 * MediaRandom, which makes them repeatable.
 */
#include "Tools/Media/MediaDraw.h"

#include <cmath>
#include <cstdio>

#include "Game/Rules/TessaronGameVars.h"

namespace mc = media_colour;

// A linear congruential step whose unsigned overflow is intended. The low 8 bits, the least random
// ones, are dropped, and the other 24 are divided by 2^24, so the result is at least 0 and below
// 1. State 3 becomes 3310558080, which gives about 0.7708.
double MediaRandom::Next() {
  state = state * 1103515245u + 12345u;
  return static_cast<double>((state >> 8) & 0xffffff) / 16777216.0;
}

void MediaSetColour(cairo_t* cr, MediaRgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range overshoot both
// colours.
MediaRgb MediaMix(MediaRgb a, MediaRgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Four quarter arcs, clockwise from the top right; cairo adds the straight sides between them. r
// should be at most half the shorter side, or the arcs overlap.
void MediaRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void MediaCircle(cairo_t* cr, double cx, double cy, double r) {
  // Keeps cairo from drawing a line from the previous point to the start of the arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

cairo_surface_t* MediaNewSurface(int w, int h, bool alpha) {
  return cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
}

// Takes over the caller's reference to the surface and releases it whether or not the write
// succeeds.
bool MediaWritePng(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    fprintf(stderr, "could not write %s: %s\n", path.c_str(), cairo_status_to_string(st));
    return false;
  }
  return true;
}

// The caller owns the context and gives it up through MediaSave or cairo_destroy.
cairo_t* MediaCanvas(int w, int h, bool alpha) {
  cairo_surface_t* s = MediaNewSurface(w, h, alpha);
  cairo_t* cr = cairo_create(s);
  cairo_surface_destroy(s);  // the context keeps it
  return cr;
}

bool MediaSave(cairo_t* cr, const std::string& path) {
  // The context may hold the last reference to its surface, so another is taken before the context
  // goes; MediaWritePng releases it. cr must not be used afterwards.
  cairo_surface_t* s = cairo_surface_reference(cairo_get_target(cr));
  cairo_destroy(cr);
  return MediaWritePng(s, path);
}

// Shades the path already on the context, so the caller lays down the outline first. The gradient
// starts from a small circle up and to the left of the centre, which places the highlight there.
void MediaDome(cairo_t* cr, double cx, double cy, double r, MediaRgb lit, MediaRgb base,
               MediaRgb shade) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx - r * 0.33, cy - r * 0.35, r * 0.08, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(p, 0.52, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(p, 1, shade.r, shade.g, shade.b);
  cairo_set_source(cr, p);
  // Keeps the path so that the caller can stroke a rim along the same edge.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void MediaWood(cairo_t* cr, double x, double y, double w, double h, unsigned seed) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // Grain lines wave above and below their own height, and the clip keeps them inside the
  // rectangle.
  cairo_clip(cr);
  MediaSetColour(cr, mc::kTable);
  cairo_paint(cr);
  // Long, faint grain lines across the width.
  MediaRandom rnd{seed};
  // The gap to the next line is drawn afresh each time, from 2 up to 7 units.
  for (double gy = y; gy < y + h; gy += 2.0 + rnd.Next() * 5.0) {
    // One number sets both the colour and the stretch of the wave: below 0.5 the line is dark, and
    // the larger the value, the longer the wave.
    double shade = rnd.Next();
    MediaSetColour(cr, shade < 0.5 ? mc::kTableDark : MediaMix(mc::kTable, mc::kBrass, 0.35),
                   0.10 + 0.12 * rnd.Next());
    cairo_set_line_width(cr, 0.8 + rnd.Next() * 2.0);
    double wave = 1.0 + rnd.Next() * 3.0;
    double phase = rnd.Next() * 6.28;
    cairo_move_to(cr, x, gy);
    for (double gx = x; gx <= x + w; gx += 16) {
      cairo_line_to(cr, gx, gy + wave * std::sin(phase + gx / (40.0 + 60.0 * shade)));
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void MediaFelt(cairo_t* cr, double x, double y, double w, double h, unsigned seed) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
  cairo_pattern_add_color_stop_rgb(p, 0, mc::kFelt.r, mc::kFelt.g, mc::kFelt.b);
  cairo_pattern_add_color_stop_rgb(p, 1, mc::kFeltDark.r, mc::kFeltDark.g, mc::kFeltDark.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  MediaRandom rnd{seed};
  // One speck for each 90 square units: an area of 256 by 144 gets 409.
  int specks = static_cast<int>(w * h / 90);
  for (int i = 0; i < specks; i++) {
    MediaSetColour(cr, rnd.Next() < 0.5 ? mc::kFeltDark : mc::kCream, 0.05);
    cairo_rectangle(cr, x + rnd.Next() * w, y + rnd.Next() * h, 1.5, 1.5);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void MediaSoftGlow(cairo_t* cr, double cx, double cy, double rx, double ry, MediaRgb c, double a) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Scaling turns the unit circle into the ellipse, so the gradient follows its shape. Both radii
  // must be non-zero, since cairo rejects a scale of 0 and puts the context in an error state.
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, a * 0.55);
  // Reaches full transparency exactly at the rim, so the glow has no visible edge.
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// size is the side of a tile, and the marks scale with it. A partType other than the three handled
// here draws nothing.
void MediaDrawCatalyst(cairo_t* cr, int partType, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_set_line_width(cr, size * 0.008);
  if (partType == PART_TAKE_ONE) {
    MediaCircle(cr, cx, cy, size * 0.1);
    MediaSetColour(cr, mc::kTakeOne);
    cairo_fill_preserve(cr);
    MediaSetColour(cr, mc::kInk, 0.8);
    cairo_stroke(cr);
  } else if (partType == PART_TAKE_TWO) {
    double d = size * kMediaTwoDotOffset;
    // Puts one dot up and to the left of the centre and the other down and to the right, at equal
    // distances.
    for (int k = -1; k <= 1; k += 2) {
      MediaCircle(cr, cx + k * d, cy + k * d, size * 0.07);
      MediaSetColour(cr, mc::kTakeTwo);
      cairo_fill_preserve(cr);
      MediaSetColour(cr, mc::kInk, 0.8);
      cairo_stroke(cr);
    }
  } else if (partType == PART_EXTRA_MOVE) {
    double arm = size * 0.13, half = size * 0.034;
    cairo_translate(cr, cx, cy);
    // The upright cross below is turned into a diagonal one. At size 100 each bar is 26 long and
    // 6.8 wide.
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -arm, -half, 2 * arm, 2 * half);
    cairo_rectangle(cr, -half, -arm, 2 * half, 2 * arm);
    // The bars overlap in the middle; the winding rule fills that square, where even-odd would
    // leave a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    MediaSetColour(cr, mc::kExtraMove);
    cairo_fill(cr);
    // The outline is traced again as a single twelve-cornered path, because stroking the two
    // rectangles would draw their edges across the centre.
    cairo_move_to(cr, -arm, -half);
    cairo_line_to(cr, -half, -half);
    cairo_line_to(cr, -half, -arm);
    cairo_line_to(cr, half, -arm);
    cairo_line_to(cr, half, -half);
    cairo_line_to(cr, arm, -half);
    cairo_line_to(cr, arm, half);
    cairo_line_to(cr, half, half);
    cairo_line_to(cr, half, arm);
    cairo_line_to(cr, -half, arm);
    cairo_line_to(cr, -half, half);
    cairo_line_to(cr, -arm, half);
    cairo_close_path(cr);
    MediaSetColour(cr, mc::kInk, 0.8);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

namespace {

// The circle set here serves twice: MediaDome fills it and keeps it, and the stroke then draws the
// rim on it.
void DrawTessaron(cairo_t* cr, bool black, double cx, double cy, double r, double size) {
  MediaCircle(cr, cx, cy, r);
  if (black) {
    MediaDome(cr, cx, cy, r, {0.30, 0.28, 0.27}, mc::kBlack, {0.05, 0.05, 0.05});
  } else {
    MediaDome(cr, cx, cy, r, {1.0, 1.0, 0.98}, mc::kWhite, {0.86, 0.83, 0.76});
  }
  cairo_set_line_width(cr, size * 0.012);
  MediaSetColour(cr, black ? MediaRgb{0.45, 0.42, 0.38} : mc::kInk, 0.9);
  cairo_stroke(cr);
}

}  // namespace

void MediaDrawTile(cairo_t* cr, int tile, double x, double y, double size) {
  // tile is used as an index unchecked. A non-zero def[0] means one large piece with its colour in
  // def[1]; zero means four corner parts in def[1] to def[4].
  const i32* def = PieceDef[tile];
  cairo_save(cr);
  // Face with a bevelled edge; the tile fills its square so neighbours meet on the board.
  double e = size * 0.035;
  MediaSetColour(cr, mc::kTileEdge);
  // Painted over the full square first; the faces laid on top are inset, so this colour remains as
  // the border. At size 100 the first face is 93 wide and the plain one 86.
  cairo_rectangle(cr, x, y, size, size);
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_linear(x, y, x + size, y + size);
  MediaRgb hi = MediaMix(mc::kTileFace, mc::kCream, 0.18);
  MediaRgb lo = MediaMix(mc::kTileFace, mc::kTileEdge, 0.25);
  cairo_pattern_add_color_stop_rgb(face, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(face, 1, lo.r, lo.g, lo.b);
  MediaRoundRect(cr, x + e, y + e, size - 2 * e, size - 2 * e, size * 0.04);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // Plain face in the middle of each quarter, so the marks sit on one even colour.
  MediaSetColour(cr, mc::kTileFace);
  MediaRoundRect(cr, x + e * 2, y + e * 2, size - 4 * e, size - 4 * e, size * 0.03);
  cairo_fill(cr);
  if (def[0] != 0) {
    bool black = def[1] == PART_BLACK;
    DrawTessaron(cr, black, x + size / 2, y + size / 2, size * kMediaBigRadius, size);
    // Kinds 1 and 3 carry the single-dot catalyst, and other non-zero kinds the cross.
    int catalyst = (def[0] == 1 || def[0] == 3) ? PART_TAKE_ONE : PART_EXTRA_MOVE;
    // A disc in the opposite colour sets the catalyst off from the piece beneath it.
    MediaCircle(cr, x + size / 2, y + size / 2, size * 0.13);
    MediaSetColour(cr, black ? mc::kWhite : mc::kBlack, 0.9);
    cairo_fill(cr);
    // Drawn at 1.2 times the corner scale: the dot's radius of 0.12 size stays inside the 0.13
    // disc, while the cross's arms of 0.156 reach past it.
    MediaDrawCatalyst(cr, catalyst, x + size / 2, y + size / 2, size * 1.2);
  } else {
    for (int c = 0; c < 4; c++) {
      // Corner centres are fractions of the tile's side, in the same order as the parts in def.
      double cx = x + kMediaCornerCentre[c][0] * size, cy = y + kMediaCornerCentre[c][1] * size;
      int type = def[1 + c];
      if (type == PART_BLACK || type == PART_WHITE) {
        DrawTessaron(cr, type == PART_BLACK, cx, cy, size * kMediaTessaronRadius, size);
      } else {
        MediaDrawCatalyst(cr, type, cx, cy, size);
      }
    }
  }
  cairo_restore(cr);
}

void MediaDrawStone(cairo_t* cr, int player, double cx, double cy, double r) {
  MediaRgb c = player == 0 ? media_colour::kStone0 : media_colour::kStone1;
  cairo_save(cr);
  // Shadow, dome, rim; player 1's stone carries a ring so the two differ without colour too.
  MediaSoftGlow(cr, cx + r * 0.08, cy + r * 0.12, r * 1.05, r * 1.05, mc::kInk, 0.45);
  // The body stops at 0.9 r while the gradient runs to r. The rim stroke is centred on this edge
  // and reaches 0.93 r.
  MediaCircle(cr, cx, cy, r * 0.9);
  MediaDome(cr, cx, cy, r, MediaMix(c, {1, 1, 1}, 0.6), c, MediaMix(c, mc::kInk, 0.45));
  cairo_set_line_width(cr, r * 0.06);
  MediaSetColour(cr, mc::kInk, 0.85);
  cairo_stroke(cr);
  if (player == 1) {
    // With its line width of 0.12 r, the ring covers 0.39 r to 0.51 r.
    MediaCircle(cr, cx, cy, r * 0.45);
    cairo_set_line_width(cr, r * 0.12);
    MediaSetColour(cr, mc::kInk, 0.7);
    cairo_stroke(cr);
  } else {
    MediaCircle(cr, cx, cy, r * 0.22);
    MediaSetColour(cr, mc::kInk, 0.7);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// y is the baseline. align is 1 for text centred on x, 2 for text ending at x, and other values
// start at x.
void MediaText(cairo_t* cr, const char* text, double x, double y, double size, int align, bool bold,
               MediaRgb c, double alpha) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  // Uses the advance, not the inked width, so spaces at the ends count. With x = 100 and an
  // advance of 40, the text starts at 100, 80 or 60 for align 0, 1 or 2.
  double left = x - (align == 1 ? ext.x_advance / 2 : align == 2 ? ext.x_advance : 0);
  cairo_move_to(cr, left, y);
  MediaSetColour(cr, c, alpha);
  cairo_show_text(cr, text);
  cairo_restore(cr);
}

// Has to select the same face, weight and size as MediaText, or layouts measured here would not
// match the drawn text. The save and restore keep the caller's font settings.
double MediaTextWidth(cairo_t* cr, const char* text, double size, bool bold) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_restore(cr);
  return ext.x_advance;
}
