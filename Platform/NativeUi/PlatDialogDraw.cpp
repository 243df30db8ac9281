// The dialog's look: a light grey face, raised push buttons that sink while held or checked,
// etched group frames, white list fields with their drop arrow, the focus drawn as a dotted
// frame, disabled controls greyed. Text is the UI font drawn through FreeType.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/NativeUi/PlatDialogModel.h"
#include "Platform/NativeUi/PlatPaint.h"

namespace plat {
namespace {
using namespace paint;
constexpr uint32_t kPictureMaxSide = 4096;

// The index of the key letter in the shown text, -1 for none.
int KeyIndex(const DlgControl& c) {
  // The key is kept in lower case, so both cases are compared: 's' also finds the 'S' of "Save".
  if (!c.key) return -1;
  for (int i = 0; c.text[i]; i++)
    if (c.text[i] == c.key || c.text[i] == c.key - 'a' + 'A') return i;
  return -1;
}

// The file's bytes (empty when it cannot be read).
std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path, "rb");
  if (!f) return bytes;
  uint8_t chunk[65536];
  // A read error ends the loop as the end of the file does, and what came before it is handed on
  // to the decoder.
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(f);
  return bytes;
}

void DrawPicture(Canvas* c, const DlgControl& ctl, const gfx::DecodedImage* picture) {
  // The whole rectangle is filled first, so the bands beside a picture of another shape, and a
  // picture that cannot be decoded, show the backdrop.
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, kBackdrop);
  if (!picture) return;
  const gfx::DecodedImage& img = *picture;
  // Scaled to fit, keeping its shape, centred.
  double scale = std::min(static_cast<double>(ctl.w) / img.width,
                          static_cast<double>(ctl.h) / img.height);
  // A 200 x 100 image in a 100 x 100 rectangle has scale 0.5, becomes 100 x 50 and starts 25
  // pixels down.
  int dw = static_cast<int>(img.width * scale), dh = static_cast<int>(img.height * scale);
  int ox = ctl.x + (ctl.w - dw) / 2, oy = ctl.y + (ctl.h - dh) / 2;
  for (int j = 0; j < dh; j++) {
    for (int i = 0; i < dw; i++) {
      // Each target pixel takes the nearest source pixel above and to the left; min keeps rounding
      // in the division from stepping past the last column or row.
      uint32_t sx = std::min(static_cast<uint32_t>(i / scale), img.width - 1);
      uint32_t sy = std::min(static_cast<uint32_t>(j / scale), img.height - 1);
      const uint8_t* p = &img.bgra[(sy * img.width + sx) * 4];
      // The bytes lie blue, green, red, alpha; the colour is made opaque and the alpha is handed
      // to Blend, so transparent parts show the backdrop.
      uint32_t colour = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      c->Blend(ox + i, oy + j, colour, p[3]);
    }
  }
}

void Button(Canvas* c, Text* t, const Dialog& d, const DlgControl& ctl, int index) {
  // Held buttons and the checked radio look pressed in: the two frame colours change places and
  // the text moves one pixel right and down.
  const bool sunk = d.pressed == index || (ctl.kind == kDlgRadio && ctl.checked);
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, sunk && ctl.kind == kDlgRadio ? kChecked : kFace);
  // The black outline takes the outer pixel, so the default button has room for one bevel where
  // the others have two.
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
  // The arrow's box is a square filling the field's height inside the 2 pixel frame at top and
  // bottom.
  const int arrow = ctl.h - 4;
  const int ax = ctl.x + ctl.w - 2 - arrow;
  c->Fill(ax, ctl.y + 2, arrow, arrow, kFace);
  c->Frame(ax, ctl.y + 2, arrow, arrow, kLight, kDark);
  // Rows 7, 5, 3 and 1 pixels wide, each starting one further in, make a triangle pointing down.
  for (int r = 0; r < 4; r++)
    c->Fill(ax + arrow / 2 - 3 + r, ctl.y + arrow / 2 + r, 7 - 2 * r, 1,
            ctl.enabled ? kText : kGreyText);
  const int textTop = ctl.y + (ctl.h - t->LineHeight()) / 2;
  if (ctl.selection >= 0) {
    // While the list is dropped the highlight belongs to its rows, so the field shows none.
    const bool focused = d.focus == index && d.openList != index;
    if (focused) c->Fill(ctl.x + 3, ctl.y + 3, ax - ctl.x - 4, ctl.h - 6, kPicked);
    // A long row text stops before the arrow's box; the limit is lifted again below, or it would
    // cut whatever is drawn next.
    c->clipRight = ax - 1;
    t->Line(c, ctl.x + 5, textTop, ctl.rowText[ctl.selection],
            !ctl.enabled ? kGreyText : focused ? kPickedText : kText, -1);
    c->clipRight = 1 << 30;
  }
}

uint32_t StaticBackground(const Dialog& d, const DlgControl& ctl) {
  // The dialog's callback may give a control its own background; without one it is the dialog's.
  return d.staticColour ? d.staticColour(d, ctl) : d.background;
}

void Static(Canvas* c, Text* t, const Dialog& d, const DlgControl& ctl, uint32_t ink) {
  c->Fill(ctl.x, ctl.y, ctl.w, ctl.h, StaticBackground(d, ctl));
  // A text wider than the control gives an x left of it: 120 pixels centred in 100 start at -10
  // and lose both ends, and a right-aligned one loses its start.
  c->Clip(ctl.x, ctl.y, ctl.w, ctl.h);
  const int width = t->Width(ctl.text);
  const int x = ctl.align == 1 ? ctl.x + (ctl.w - width) / 2
                : ctl.align == 2 ? ctl.x + ctl.w - width
                                 : ctl.x;
  t->Line(c, x, ctl.y + (ctl.h - t->LineHeight()) / 2, ctl.text, ink, -1);
  c->Unclip();
}

void ScrollArrow(Canvas* c, int x, int y, int size, int dx, int dy) {
  c->Fill(x, y, size, size, kFace);
  c->Frame(x, y, size, size, kLight, kDark);
  const int cx = x + size / 2, cy = y + size / 2;
  // With dy 1 the bars run from cy - 2, 7 wide, to cy + 1, 1 wide; with dy -1 from cy + 3 up to
  // cy. dx turns the same shape on its side.
  for (int r = 0; r < 4; r++) {
    if (dy)
      c->Fill(cx - 3 + r, cy + dy * (r - 2) + (dy < 0 ? 1 : 0), 7 - 2 * r, 1, kText);
    else
      c->Fill(cx + dx * (r - 2) + (dx < 0 ? 1 : 0), cy - 3 + r, 1, 7 - 2 * r, kText);
  }
}

// The scroll bar's track with its thumb: at, of the whole, and how much shows.
void ScrollTrack(Canvas* c, int x, int y, int w, int h, bool vertical, int at, int whole,
                 int shown) {
  c->Fill(x, y, w, h, kChecked);
  const int length = vertical ? h : w;
  // No thumb when all of it shows or the track is too short for the smallest one.
  if (whole <= shown || length < 8) return;
  // The thumb's share of the track is the share that shows, with at least 8 pixels. For a track of
  // 100 with 10 of 40 lines showing it is 25 long; at the last position, 30, it starts at 75 and
  // ends with the track.
  const int thumb = std::max(8, length * shown / whole);
  const int pos = (length - thumb) * at / std::max(1, whole - shown);
  if (vertical) {
    c->Fill(x, y + pos, w, thumb, kFace);
    c->Frame(x, y + pos, w, thumb, kLight, kDark);
  } else {
    c->Fill(x + pos, y, thumb, h, kFace);
    c->Frame(x + pos, y, thumb, h, kLight, kDark);
  }
}

void Edit(Canvas* c, Text* t, const Dialog& d, DlgControl* ctl, int index) {
  c->Fill(ctl->x, ctl->y, ctl->w, ctl->h, kField);
  c->Frame(ctl->x, ctl->y, ctl->w, ctl->h, kShadow, kLight);
  c->Frame(ctl->x + 1, ctl->y + 1, ctl->w - 2, ctl->h - 2, kDark, kFace);
  int x, y, w, h;
  DlgEditView(*ctl, &x, &y, &w, &h);
  const int lineHeight = std::max(1, t->LineHeight());
  // Painting also measures: these four fields are what DlgEditScroll clamps by and the page keys
  // count with, so they are renewed here in full, hidden lines included.
  ctl->visibleLines = h / lineHeight;
  // The text keeps 2 pixels of margin on both sides.
  ctl->viewWidth = w - 4;
  ctl->lines = 0;
  ctl->widest = 0;
  c->Clip(x, y, w, h);
  // The test is <= so that an empty body counts as one line and a final '\n' gives an empty last
  // one: "a\nb\n" has 3 lines.
  for (size_t at = 0; at <= ctl->body.size();) {
    size_t end = ctl->body.find('\n', at);
    if (end == std::string::npos) end = ctl->body.size();
    std::string line = ctl->body.substr(at, end - at);
    // Lines that end in "\r\n" would otherwise draw the '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ctl->widest = std::max(ctl->widest, t->Width(line.c_str()));
    const int row = ctl->lines - ctl->scrollLine;
    // One row more than fits whole is drawn; the clip cuts it, so the last line shows in part
    // instead of leaving a gap.
    if (row >= 0 && row <= ctl->visibleLines)
      t->Line(c, x + 2 - ctl->scrollX, y + row * lineHeight, line.c_str(), kText, -1);
    ctl->lines++;
    at = end + 1;
  }
  c->Unclip();
  // A step of nothing brings the position back within a text that has become shorter. The bars
  // below show it at once, the text at the next painting.
  DlgEditScroll(ctl, 0, 0);
  const int bar = kDlgScrollBar;
  ScrollArrow(c, x + w, y, bar, 0, -1);
  ScrollArrow(c, x + w, y + h - bar, bar, 0, 1);
  ScrollTrack(c, x + w, y + bar, bar, h - 2 * bar, true, ctl->scrollLine, ctl->lines,
              ctl->visibleLines);
  ScrollArrow(c, x, y + h, bar, -1, 0);
  ScrollArrow(c, x + w - bar, y + h, bar, 1, 0);
  ScrollTrack(c, x + bar, y + h, w - 2 * bar, bar, false, ctl->scrollX, ctl->widest,
              ctl->viewWidth);
  c->Fill(x + w, y + h, bar, bar, kFace);
  if (d.focus == index) c->Dotted(x, y, w, h);
}

void Message(Canvas* c, Text* t, const DlgControl& ctl, uint32_t ink) {
  c->Clip(ctl.x, ctl.y, ctl.w, ctl.h);
  int top = ctl.y;
  // Lines are cut as in Edit, so empty ones keep their height; those below the rectangle are
  // clipped.
  for (size_t at = 0; at <= ctl.body.size(); top += t->LineHeight()) {
    size_t end = ctl.body.find('\n', at);
    if (end == std::string::npos) end = ctl.body.size();
    t->Line(c, ctl.x, top, ctl.body.substr(at, end - at).c_str(), ink, -1);
    at = end + 1;
  }
  c->Unclip();
}

// Fills what inside() takes of the rectangle, each pixel by the share of its 4 x 4 samples
// inside, so that the edges are smooth; inside() sees the rectangle as 0..1 both ways.
template <class Inside>
void Shape(Canvas* c, const DlgControl& ctl, uint32_t colour, Inside inside) {
  for (int j = 0; j < ctl.h; j++) {
    for (int i = 0; i < ctl.w; i++) {
      int hits = 0;
      // k % 4 is the sample's column and k / 4 its row, each taken at the middle of its quarter
      // pixel. All 16 inside give 255, 8 give 127.
      for (int k = 0; k < 16; k++)
        hits += inside((i + (k % 4 + 0.5) / 4) / ctl.w, (j + (k / 4 + 0.5) / 4) / ctl.h);
      c->Blend(ctl.x + i, ctl.y + j, colour, hits * 255 / 16);
    }
  }
}

// A red disc with a white cross.
void ErrorSign(Canvas* c, const DlgControl& ctl) {
  auto disc = [](double r) {
    // r is captured by value because this function is used after the call of disc that made it has
    // returned.
    return [r](double x, double y) {
      return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) < r * r;
    };
  };
  // The darker disc is a little larger and stays visible as a rim round the brighter one.
  Shape(c, ctl, 0xFFC42B1C, disc(0.48));
  Shape(c, ctl, 0xFFE81123, disc(0.44));
  Shape(c, ctl, kLight, [](double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5;
    const bool near = dx * dx + dy * dy < 0.24 * 0.24;
    // Two bands along the diagonals make the cross; the circle of radius 0.24 ends its arms well
    // inside the disc.
    return near && (std::abs(dx - dy) < 0.1 || std::abs(dx + dy) < 0.1);
  });
}

// A yellow triangle with a black rim and a black exclamation mark.
void WarningSign(Canvas* c, const DlgControl& ctl) {
  auto triangle = [](double grow) {
    return [grow](double x, double y) {
      // Half the width grows with y from the tip at 0.04: at 0.95 it is 0.91 * 0.55, about 0.5, so
      // the base spans the rectangle. grow moves the sides out and the base down, and the black
      // one drawn first becomes the rim.
      return y < 0.95 + grow * 0.5 && std::abs(x - 0.5) < (y - 0.04 + grow) * 0.55;
    };
  };
  Shape(c, ctl, kText, triangle(0.06));
  Shape(c, ctl, 0xFFFFC83D, triangle(0.0));
  Shape(c, ctl, kText, [](double x, double y) {
    const double dx = x - 0.5, dot = y - 0.8;
    // The first part is the stroke, the second the round dot under it at y 0.8.
    return (std::abs(dx) < 0.055 && y > 0.33 && y < 0.68) || dx * dx + dot * dot < 0.065 * 0.065;
  });
}

// Must be called with a list open, as openList is used as an index unchecked.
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

// Has to succeed before Paint, which draws its text with this font's face.
bool DlgPainter::Open() { return font_.Open(); }

// Paintings follow each other many times a second, so a decoded picture is kept under its path and
// a later change of the file is not seen. A failure is not kept, and the next painting tries
// again. The pointer holds until the next call, which may move or drop pictures.
const gfx::DecodedImage* DlgPainter::Picture(const char* path) {
  for (const KeptPicture& p : pictures_)
    if (p.path == path) return &p.image;
  const std::vector<uint8_t> bytes = ReadAll(path);
  gfx::DecodedImage img;
  if (!gfx::ImageDecode(bytes.data(), bytes.size(), kPictureMaxSide, &img)) return nullptr;
  // When as many are kept as a dialog can have controls, the oldest makes room.
  if (pictures_.size() == size_t(kDlgMaxItems)) pictures_.erase(pictures_.begin());
  pictures_.push_back(KeptPicture{path, std::move(img)});
  return &pictures_.back().image;
}

// pixels must hold width times height values. Controls are drawn in template order, later ones
// over earlier ones. The dialog is not const because Edit stores its measures and scroll position
// in the control.
void DlgPainter::Paint(Dialog& d, uint32_t* pixels) {
  Canvas c{pixels, d.width, d.height};
  Text t(font_.face());
  c.Fill(0, 0, d.width, d.height, d.background);
  for (int i = 0; i < d.count; i++) {
    DlgControl& ctl = d.controls[i];
    const uint32_t ink = ctl.enabled ? kText : kGreyText;
    switch (ctl.kind) {
      case kDlgPicture:
        // A picture not given one shows nothing.
        if (ctl.text[0]) DrawPicture(&c, ctl, Picture(ctl.text));
        break;
      case kDlgText:
        t.Line(&c, ctl.x, ctl.y, ctl.text, ink, -1);
        break;
      case kDlgTextCentred:
        t.Centred(&c, ctl.x, ctl.y, ctl.w, ctl.h, ctl.text, ink, -1);
        break;
      case kDlgGroup: {
        // The frame's top edge runs through the middle of the caption: with y 10 and a line height
        // of 16 it lies at 18, and the frame is 8 lower than the control is high.
        const int mid = ctl.y + t.LineHeight() / 2;
        c.Frame(ctl.x, mid, ctl.w, ctl.h - (mid - ctl.y), kShadow, kLight);
        // The same frame one pixel further in with its colours exchanged makes the line look
        // etched.
        c.Frame(ctl.x + 1, mid + 1, ctl.w - 2, ctl.h - (mid - ctl.y) - 2, kLight, kShadow);
        // Breaks the frame behind the caption, with 2 pixels to spare on both sides of the text.
        c.Fill(ctl.x + 6, ctl.y, t.Width(ctl.text) + 4, t.LineHeight(), StaticBackground(d, ctl));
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
      case kDlgStatic:
        Static(&c, &t, d, ctl, ink);
        break;
      case kDlgEdit:
        Edit(&c, &t, d, &ctl, i);
        break;
      case kDlgMessage:
        Message(&c, &t, ctl, ink);
        break;
      case kDlgWarningSign:
        WarningSign(&c, ctl);
        break;
      case kDlgErrorSign:
        ErrorSign(&c, ctl);
        break;
    }
  }
  // After all the controls, so that the dropped rows cover those below the list.
  if (d.openList >= 0) Dropped(&c, &t, d);
  if (d.framed) c.Frame(0, 0, d.width, d.height, kLight, kDark);
}

}  // namespace plat
