// The menus' pictures: the title button picture, the UI skin atlas (every region where the
// skin's tables place a look), the title picture, the lobby panel atlas and the advertisement
// panel atlas. Corners stay inside the slicing borders the skin gives each look.
#include <cmath>

#include "Tools/Media/MediaDraw.h"
#include "Tools/Media/MediaPictures.h"

namespace mc = media_colour;

namespace {

// A dark walnut board with a brass rim: the one look of windows and buttons. Rims are thick
// in the atlas because the slicing shrinks an edge slice to a few virtual units.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r, double rim, MediaRgb top,
           MediaRgb bottom, MediaRgb rimColour, double alpha = 1.0) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  MediaRoundRect(cr, x + rim / 2, y + rim / 2, w - rim, h - rim, r);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, rim);
  MediaSetColour(cr, rimColour, alpha);
  cairo_stroke(cr);
}

void Shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
  for (int i = 0; i < 10; i++) {
    double g = spread * (1 - i / 10.0);
    MediaRoundRect(cr, x - g, y - g + spread * 0.3, w + 2 * g, h + 2 * g, r + g);
    MediaSetColour(cr, mc::kInk, 0.05);
    cairo_fill(cr);
  }
}

const MediaRgb kWalnutTop = {0.30, 0.20, 0.14};
const MediaRgb kWalnutBottom = {0.19, 0.12, 0.08};

void Arrow(cairo_t* cr, double cx, double cy, double s, bool up) {
  cairo_move_to(cr, cx - s, cy + (up ? s * 0.55 : -s * 0.55));
  cairo_line_to(cr, cx + s, cy + (up ? s * 0.55 : -s * 0.55));
  cairo_line_to(cr, cx, cy + (up ? -s * 0.6 : s * 0.6));
  cairo_close_path(cr);
  MediaSetColour(cr, mc::kCream);
  cairo_fill(cr);
}

// Drawn in units of a 1024-texel square and stored at 512: the toolkit samples it with no
// mipmaps, and the slicing shrinks an edge of a look to a few virtual units, so a finer atlas
// would only skip over its rims at 640 x 480.
bool Buttons(const std::string& dir) {
  cairo_t* cr = MediaCanvas(512, 512, true);
  cairo_scale(cr, 0.5, 0.5);
  // Window panel: the body from (34, 30) to (478, 452), in its soft shadow. Back1 takes it
  // whole; Back2, TitleBack and the drop-down list's top, middle and bottom cut it at
  // slightly different lines, and each of them still ends in the rim or the shadow below it.
  Shadow(cr, 34, 30, 444, 422, 34, 22);
  Plate(cr, 34, 30, 444, 422, 34, 18, kWalnutTop, kWalnutBottom, mc::kBrass, 0.96);
  MediaRoundRect(cr, 58, 54, 396, 374, 20);
  cairo_set_line_width(cr, 1.5);
  MediaSetColour(cr, mc::kBrass, 0.35);
  cairo_stroke(cr);
  // Back3: a bar (fields, headings), corners inside its 18-pixel vertical border.
  Plate(cr, 4, 519, 502, 116, 13, 10, mc::kFeltDark, mc::kFelt, mc::kBrass, 0.95);
  // The drop-down list's selected row.
  MediaRoundRect(cr, 6, 732, 504, 148, 16);
  MediaSetColour(cr, mc::kBrass, 0.45);
  cairo_fill(cr);
  // Main: normal, mouse over, pressed (also the check box's checked look), disabled (also its
  // unchecked look); the scroll buttons use the mouse-over row. Polished brass with a walnut
  // rim: most texts on it are dark (the menus, the popups), the player screens' are light, so
  // the face stays in the middle of the scale, a little to the light side.
  const double rows[4][2] = {{5, 127}, {132, 255}, {260, 383}, {388, 511}};
  const MediaRgb brassTop = MediaMix(mc::kBrass, mc::kCream, 0.15);
  const MediaRgb brassBottom = MediaMix(mc::kBrass, kWalnutBottom, 0.25);
  for (int i = 0; i < 4; i++) {
    double y = rows[i][0] + 5, h = rows[i][1] - rows[i][0] - 10;
    MediaRgb top = brassTop, bottom = brassBottom, rim = kWalnutBottom;
    if (i == 1) {
      top = MediaMix(brassTop, mc::kCream, 0.5);
      bottom = MediaMix(brassBottom, mc::kCream, 0.35);
      rim = MediaMix(kWalnutBottom, mc::kBrass, 0.3);
    } else if (i == 2) {
      top = brassBottom;
      bottom = MediaMix(mc::kBrass, mc::kCream, 0.15);
      rim = kWalnutTop;
    } else if (i == 3) {
      top = {0.62, 0.60, 0.57};
      bottom = {0.52, 0.50, 0.47};
      rim = {0.36, 0.34, 0.31};
    }
    Plate(cr, 518, y, 500, h, 20, 10, top, bottom, rim);
  }
  // Panel: the list panel's normal, mouse-over and pressed looks on the right, its disabled
  // look on the left below the list's selected row, so that the scroll arrows alone hold the
  // right's last row and no look of a button takes them in.
  const double panel[4][4] = {
      {518, 515, 639, 500}, {518, 640, 769, 500}, {518, 770, 900, 500}, {6, 899, 1023, 498}};
  for (int i = 0; i < 4; i++) {
    double y = panel[i][1] + 5, h = panel[i][2] - panel[i][1] - 10;
    MediaRgb rim = i == 1   ? MediaMix(mc::kBrass, mc::kCream, 0.5)
                   : i == 2 ? mc::kCream
                            : mc::kBrass;
    if (i == 3) rim = {0.48, 0.46, 0.43};
    // The selected row (the mouse-over look) and the pressed one stand out by a warmer, lighter
    // cloth, not by their rim alone, which a list's thin rows all but hide.
    const double warm = i == 1 ? 0.35 : i == 2 ? 0.25 : 0;
    Plate(cr, panel[i][0], y, panel[i][3], h, 22, 8, MediaMix(mc::kFeltDark, mc::kBrass, warm),
          MediaMix(mc::kFelt, mc::kBrass, warm), rim, 0.95);
  }
  Plate(cr, 778, 904, 116, 114, 18, 8, kWalnutTop, kWalnutBottom, mc::kBrass);
  Arrow(cr, 836, 961, 30, true);
  Plate(cr, 902, 903, 114, 113, 18, 8, kWalnutTop, kWalnutBottom, mc::kBrass);
  Arrow(cr, 959, 960, 30, false);
  return MediaSave(cr, dir + "/0101.dat");
}

void Tessera(cairo_t* cr, double x, double y, double size) {
  // The maker's mark: four small squares, one of them brass.
  double g = size * 0.1, q = (size - g) / 2;
  for (int i = 0; i < 4; i++) {
    MediaRoundRect(cr, x + (i % 2) * (q + g), y + (i / 2) * (q + g), q, q, q * 0.2);
    MediaSetColour(cr, i == 1 ? mc::kBrass : mc::kCream);
    cairo_fill(cr);
  }
}

bool TitleButton(const std::string& dir) {
  cairo_t* cr = MediaCanvas(512, 512, true);
  // Bg, stretched whole over the menus' 384 x 84 title banner: drawn in the banner's own
  // proportions and stretched into the upper half, so the name keeps its shape on screen.
  const double bannerH = 504.0 * 84.0 / 384.0;
  cairo_save(cr);
  cairo_translate(cr, 4, 4);
  cairo_scale(cr, 1, 248 / bannerH);
  Plate(cr, 0, 0, 504, bannerH, 18, 4, kWalnutTop, kWalnutBottom, mc::kBrass);
  MediaSoftGlow(cr, 252, bannerH / 2, 200, 40, mc::kBrass, 0.18);
  for (int d = 2; d >= 0; d -= 2) {
    MediaText(cr, "TESSARON", 252 + d, 72 + d, 60, 1, true, d ? mc::kInk : mc::kCream, d ? 0.6 : 1);
  }
  MediaText(cr, "a game of circles and catalysts", 252, 98, 16, 1, false, mc::kBrass);
  cairo_restore(cr);
  // QvLogo: the maker's name beside its mark.
  Tessera(cr, 40, 320, 120);
  MediaText(cr, "QUORVANE", 182, 398, 46, 0, true, mc::kCream);
  MediaText(cr, "GAMES", 188, 446, 30, 0, false, mc::kBrass);
  return MediaSave(cr, dir + "/0100.dat");
}

// The title picture fills its whole rectangle, so it looks the same whether the player screens
// load it with its alpha channel or without.
bool TitlePicture(const std::string& dir) {
  // Shown 300 x 90; drawn at 3.2 times that.
  cairo_t* cr = MediaCanvas(960, 288, true);
  cairo_rectangle(cr, 0, 0, 960, 288);
  MediaSetColour(cr, mc::kBrass);
  cairo_fill(cr);
  MediaWood(cr, 6, 6, 948, 276, 41);
  int tiles[4] = {13, 0, 2, 21};
  for (int i = 0; i < 4; i++) MediaDrawTile(cr, tiles[i], 480 - 2 * 80 + i * 80 + 4, 16, 72);
  for (int d = 4; d >= 0; d -= 4) {
    MediaText(cr, "TESSARON", 480 + d, 206 + d, 108, 1, true, d ? mc::kInk : mc::kCream,
              d ? 0.6 : 1);
  }
  MediaText(cr, "a game of circles and catalysts", 480, 260, 31, 1, false, mc::kBrass);
  return MediaSave(cr, dir + "/1020.dat");
}

void Person(cairo_t* cr, double cx, double cy, double s, MediaRgb c) {
  MediaCircle(cr, cx, cy - s * 0.55, s * 0.3);
  MediaSetColour(cr, c);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + s * 0.55, s * 0.55, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
}

bool LobbyPanel(const std::string& dir) {
  cairo_t* cr = MediaCanvas(512, 512, true);
  Plate(cr, 4, 8, 248, 112, 20, 4, kWalnutTop, kWalnutBottom, mc::kBrass, 0.92);  // status bar
  Plate(cr, 8, 140, 240, 104, 22, 4, kWalnutTop, kWalnutBottom, mc::kBrass);      // button
  Plate(cr, 8, 268, 240, 104, 22, 4, MediaMix(kWalnutTop, mc::kBrass, 0.35),
        MediaMix(kWalnutBottom, mc::kBrass, 0.25), mc::kCream);  // under the mouse
  // The boxes: stretched to boxes of every width, so their corners stay small and their rim
  // close to the edge, where the request box's icon and flag sit (3 units from its top).
  Plate(cr, 258, 2, 252, 252, 10, 4, kWalnutTop, kWalnutBottom, mc::kBrass, 0.96);
  Person(cr, 50, 448, 44, mc::kBrass);  // players online
  Person(cr, 80, 452, 50, mc::kCream);
  const char* platforms[3] = {"W", "M", "I"};
  for (int i = 0; i < 3; i++) {
    double x = 128 + i * 128;
    Plate(cr, x + 12, 396, 104, 104, 20, 4, mc::kFeltDark, mc::kFelt, mc::kBrass);
    MediaText(cr, platforms[i], x + 64, 470, 64, 1, true, mc::kCream);
  }
  return MediaSave(cr, dir + "/1050.dat");
}

bool AdPanel(const std::string& dir) {
  cairo_t* cr = MediaCanvas(1024, 1024, true);
  // The strip is drawn over the whole Ad button after the two pictures, so only its rim and a
  // band for the title are painted; drawn in the button's virtual units (504.8 x 99.99) so its
  // rim comes out even on the screen.
  cairo_save(cr);
  cairo_scale(cr, 1024 / 504.8, 127 / 99.99);
  MediaRoundRect(cr, 3, 3, 498.8, 20, 8);
  MediaSetColour(cr, kWalnutBottom, 0.8);
  cairo_fill(cr);
  MediaRoundRect(cr, 1.5, 1.5, 501.8, 96.99, 10);
  cairo_set_line_width(cr, 3);
  MediaSetColour(cr, mc::kBrass);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The frame at the panel's left: the maker's mark.
  Plate(cr, 93, 158, 328, 330, 30, 8, mc::kFeltDark, mc::kFelt, mc::kBrass);
  Tessera(cr, 177, 200, 160);
  MediaText(cr, "MORE GAMES", 257, 440, 38, 1, true, mc::kCream);
  // The frame laid over each picture: a rim with a clear middle, drawn in the picture's
  // virtual units (126.2 x 69.992) as well.
  cairo_translate(cr, 0.7815 * 1024, 0.156 * 1024);
  cairo_scale(cr, (0.968 - 0.7815) * 1024 / 126.2, (0.279 - 0.156) * 1024 / 69.992);
  MediaRoundRect(cr, 0.5, 0.5, 125.2, 69, 4);
  MediaRoundRect(cr, 4, 4, 118.2, 62, 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  MediaSetColour(cr, mc::kBrass);
  cairo_fill(cr);
  return MediaSave(cr, dir + "/1330.dat");
}

}  // namespace

bool MediaPaintSkin(const std::string& dir) {
  bool ok = Buttons(dir);
  ok = TitleButton(dir) && ok;
  ok = TitlePicture(dir) && ok;
  ok = LobbyPanel(dir) && ok;
  ok = AdPanel(dir) && ok;
  return ok;
}
