// The flag atlas: 16 x 16 square cells, the flag of country i in column i mod 16, row i / 16,
// each flag stretched over its whole cell (the game draws the cells at a flag's proportions).
#include <librsvg/rsvg.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Tools/Media/MediaDraw.h"
#include "Tools/Media/MediaPictures.h"

namespace {

constexpr int kCell = 64;
constexpr int kCells = 16;

bool DrawFlag(cairo_t* cr, const std::string& file, int index) {
  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(file.c_str(), &error);
  if (!svg) {
    fprintf(stderr, "%s: %s\n", file.c_str(), error ? error->message : "cannot read");
    if (error) g_error_free(error);
    return false;
  }
  double x = (index % kCells) * kCell, y = (index / kCells) * kCell;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1.0, 4.0 / 3.0);  // a 4 : 3 flag over a square cell
  RsvgRectangle viewport = {0, 0, kCell, kCell * 0.75};
  bool ok = rsvg_handle_render_document(svg, cr, &viewport, &error);
  cairo_restore(cr);
  if (!ok) {
    fprintf(stderr, "%s: %s\n", file.c_str(), error ? error->message : "cannot draw");
    if (error) g_error_free(error);
  }
  g_object_unref(svg);
  cairo_rectangle(cr, x + 0.5, y + 0.5, kCell - 1, kCell - 1);
  cairo_set_line_width(cr, 1);
  MediaSetColour(cr, media_colour::kInk, 0.45);
  cairo_stroke(cr);
  return ok;
}

}  // namespace

bool MediaPaintFlags(const std::string& dir, const std::string& flagsDir) {
  std::ifstream list(flagsDir + "/countries.tsv");
  if (!list) {
    fprintf(stderr, "cannot read %s/countries.tsv\n", flagsDir.c_str());
    return false;
  }
  cairo_t* cr = MediaCanvas(kCell * kCells, kCell * kCells, true);
  bool ok = true;
  int expected = 0;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream row(line);
    int index = -1;
    std::string code;
    row >> index >> code;
    if (index != expected || code.empty() || index >= kCells * kCells) {
      fprintf(stderr, "countries.tsv: bad row %d: %s\n", expected, line.c_str());
      ok = false;
      break;
    }
    ok = DrawFlag(cr, flagsDir + "/" + code + ".svg", index) && ok;
    expected++;
  }
  return MediaSave(cr, dir + "/1051.dat") && ok;
}
