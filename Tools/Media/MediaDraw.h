// Drawing helpers shared by every picture of the game's media tool: the palette, shapes, the
// tile and the stone as the game shows them, text, and writing a surface as PNG.
#pragma once
#include <cairo.h>

#include <string>

struct MediaRgb {
  double r, g, b;
};

// One calm palette for every picture. The tessarons are told apart by brightness (near black,
// near white on a mid-tone face); the catalysts by shape first and by colours from a
// colour-blind-safe set; the two players' stones by hue and by their emblem.
namespace media_colour {
constexpr MediaRgb kTable = {0.33, 0.22, 0.15};  // walnut table
constexpr MediaRgb kTableDark = {0.20, 0.13, 0.09};
constexpr MediaRgb kFelt = {0.16, 0.25, 0.22};  // deep green-grey cloth
constexpr MediaRgb kFeltDark = {0.10, 0.16, 0.14};
constexpr MediaRgb kCream = {0.93, 0.89, 0.80};
constexpr MediaRgb kBrass = {0.80, 0.64, 0.33};
constexpr MediaRgb kInk = {0.12, 0.10, 0.09};
constexpr MediaRgb kTileFace = {0.72, 0.63, 0.48};
constexpr MediaRgb kTileEdge = {0.50, 0.41, 0.29};
constexpr MediaRgb kBlack = {0.10, 0.09, 0.09};
constexpr MediaRgb kWhite = {0.97, 0.95, 0.90};
constexpr MediaRgb kTakeOne = {0.00, 0.45, 0.70};    // blue: one dot
constexpr MediaRgb kTakeTwo = {0.84, 0.37, 0.00};    // vermilion: two dots
constexpr MediaRgb kExtraMove = {0.00, 0.62, 0.45};  // bluish green: cross
constexpr MediaRgb kStone0 = {0.90, 0.62, 0.00};     // amber, solid dome
constexpr MediaRgb kStone1 = {0.34, 0.71, 0.91};     // sky blue, ringed dome
}  // namespace media_colour

// Where the marks of a corner lie, as fractions of the tile's side from the tile's top-left:
// the centre of each corner's quarter, and the offset of the two dots from it.
constexpr double kMediaCornerCentre[4][2] = {
    {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
constexpr double kMediaTwoDotOffset = 0.09;
constexpr double kMediaTessaronRadius = 0.17;
constexpr double kMediaBigRadius = 0.44;

void MediaSetColour(cairo_t* cr, MediaRgb c, double alpha = 1.0);
MediaRgb MediaMix(MediaRgb a, MediaRgb b, double t);
void MediaRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void MediaCircle(cairo_t* cr, double cx, double cy, double r);
// A lit dome: the current path filled from lit (near the top left) through base to shade.
void MediaDome(cairo_t* cr, double cx, double cy, double r, MediaRgb lit, MediaRgb base,
               MediaRgb shade);

// Surfaces: opaque pictures are RGB, the others carry alpha. MediaWritePng writes the surface
// and destroys it; MediaCanvas and MediaSave do the same around a drawing context.
cairo_surface_t* MediaNewSurface(int w, int h, bool alpha);
bool MediaWritePng(cairo_surface_t* s, const std::string& path);
cairo_t* MediaCanvas(int w, int h, bool alpha);
bool MediaSave(cairo_t* cr, const std::string& path);

// Backgrounds.
void MediaWood(cairo_t* cr, double x, double y, double w, double h, unsigned seed);
void MediaFelt(cairo_t* cr, double x, double y, double w, double h, unsigned seed);
void MediaSoftGlow(cairo_t* cr, double cx, double cy, double rx, double ry, MediaRgb c, double a);

// The game's pieces.
void MediaDrawTile(cairo_t* cr, int tile, double x, double y, double size);
void MediaDrawCatalyst(cairo_t* cr, int partType, double cx, double cy, double size);
void MediaDrawStone(cairo_t* cr, int player, double cx, double cy, double r);

// Text in DejaVu Sans; align 0 left, 1 centre, 2 right; y is the baseline.
void MediaText(cairo_t* cr, const char* text, double x, double y, double size, int align, bool bold,
               MediaRgb c, double alpha = 1.0);
double MediaTextWidth(cairo_t* cr, const char* text, double size, bool bold);

// A small deterministic generator, so the pictures and sounds are the same on every build.
struct MediaRandom {
  unsigned state;
  double Next();  // 0..1
};
