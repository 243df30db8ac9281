// A preview of the UI skin as the toolkit draws it: texture buttons of the skin atlas cut into
// nine slices at the skin's borders and laid out at sizes the screens use, on a 640 x 480 and
// on a 1920 x 1080 screen, so the edges can be judged where the slicing shrinks them.
#include "Tools/Media/MediaSlices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Screens/Skin/TessaronMWinSkinAtlas.h"
#include "Tools/Media/MediaDraw.h"

namespace {

// A look of the skin's atlas table drawn at a size of the menu layouts.
struct SlicedLook {
  const char* name;
  const char* id;  // in the skin's atlas table
  int look;        // 0 normal, 1 mouse over, 2 pressed, 3 disabled
  double w, h;     // size drawn, virtual units
};

constexpr SlicedLook kLooks[] = {
    {"Back1 300x323", "Back1", 0, 300, 323},
    {"Back2 220x120", "Back2", 0, 220, 120},
    {"TitleBack 262x60", "TitleBack", 0, 262, 60},
    {"Back3 223x38", "Back3", 0, 223, 38},
    {"Main 140x35", "Main", 0, 140, 35},
    {"Main over 140x35", "Main", 1, 140, 35},
    {"Main pressed 100x30", "Main", 2, 100, 30},
    {"Main disabled 100x30", "Main", 3, 100, 30},
    {"Panel 301x323", "Panel", 0, 301, 323},
    {"Panel over 200x40", "Panel", 1, 200, 40},
};

void DrawPiece(cairo_t* cr, cairo_surface_t* atlas, double sx, double sy, double sw, double sh,
               double dx, double dy, double dw, double dh) {
  // Pieces meet on whole pixels, as the toolkit's quads share their edges, so no seam shows.
  double x0 = std::round(dx), y0 = std::round(dy);
  dw = std::round(dx + dw) - x0, dh = std::round(dy + dh) - y0, dx = x0, dy = y0;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_set_source_surface(cr, atlas, -sx, -sy);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawSliced(cairo_t* cr, cairo_surface_t* atlas, const SlicedLook& l, double x, double y,
                double scale) {
  const SkinNamedTexBut& n = *SkinFindNamed(l.id);
  const SkinLook& uv = n.look[l.look];
  const SkinDrawStyle& st = n.style;
  double aw = cairo_image_surface_get_width(atlas), ah = cairo_image_surface_get_height(atlas);
  double tx = uv.u0 * aw, ty = uv.v0 * ah, tw = (uv.u1 - uv.u0) * aw, th = (uv.v1 - uv.v0) * ah;
  double w = l.w * scale, h = l.h * scale, bx = st.pixelX * scale, by = st.pixelY * scale;
  const double su[4] = {0, st.uvX, 1 - st.uvX, 1}, sv[4] = {0, st.uvY, 1 - st.uvY, 1};
  const double dx[4] = {0, bx, w - bx, w}, dy[4] = {0, by, h - by, h};
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 3; c++) {
      DrawPiece(cr, atlas, tx + su[c] * tw, ty + sv[r] * th, (su[c + 1] - su[c]) * tw,
                (sv[r + 1] - sv[r]) * th, x + dx[c], y + dy[r], dx[c + 1] - dx[c],
                dy[r + 1] - dy[r]);
    }
  }
}

}  // namespace

bool MediaPreviewSlices(const std::string& out, const std::string& atlasFile) {
  cairo_surface_t* atlas = cairo_image_surface_create_from_png(atlasFile.c_str());
  if (cairo_surface_status(atlas) != CAIRO_STATUS_SUCCESS) {
    fprintf(stderr, "cannot read %s as PNG\n", atlasFile.c_str());
    cairo_surface_destroy(atlas);
    return false;
  }
  cairo_t* cr = MediaCanvas(1700, 2100, false);
  MediaWood(cr, 0, 0, 1700, 2100, 51);
  double y = 30;
  for (double scale : {1.0, 1080.0 / 480.0}) {
    double x = 20, rowH = 0;
    for (const SlicedLook& l : kLooks) {
      double w = l.w * scale, h = l.h * scale;
      if (x + w > 1680) x = 20, y += rowH + 40, rowH = 0;
      MediaText(cr, l.name, x, y - 8, 14, 0, true, media_colour::kCream);
      DrawSliced(cr, atlas, l, x, y, scale);
      x += std::max(w, MediaTextWidth(cr, l.name, 14, true)) + 30;
      rowH = rowH > h ? rowH : h;
    }
    y += rowH + 60;
  }
  cairo_surface_destroy(atlas);
  return MediaSave(cr, out);
}
