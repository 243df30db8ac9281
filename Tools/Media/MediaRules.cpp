// The rules document: the text source laid out on A4 pages with Cairo's PDF surface, headings,
// paragraphs and bullets wrapped to the column, and figures drawn with the game's own tiles.
#include "Tools/Media/MediaRules.h"

#include <cairo-pdf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/Media/MediaDraw.h"

namespace {

// Reads the source line by line, picks a layout from the line's opening characters and draws it
// straight into the PDF. Page carries the context and a cursor y, the top of the next free line;
// Wrap and Figure ask Need for room, which may turn the page, then draw and move y down. Sizes are
// in points, so the text column is 595 - 2 * 64 = 467 wide.
constexpr double kPageW = 595.0, kPageH = 842.0, kMargin = 64.0;
constexpr double kBody = 11.0, kLead = 15.5;

struct Page {
  cairo_t* cr;
  double y = kMargin;
  int number = 1;

  void Need(double h) {
    // Content ends at 842 - 64 = 778; the caller moves y itself.
    if (y + h <= kPageH - kMargin) return;
    Footer();
    cairo_show_page(cr);
    number++;
    y = kMargin;
  }
  void Footer() {
    MediaText(cr, std::to_string(number).c_str(), kPageW / 2, kPageH - 36, 9, 1, false,
              media_colour::kTableDark);
  }
};

void Wrap(Page& p, const std::string& text, double indent, double size, bool bold) {
  std::istringstream words(text);
  std::string word, line;
  double width = kPageW - 2 * kMargin - indent;
  auto flush = [&] {
    p.Need(kLead);
    MediaText(p.cr, line.c_str(), kMargin + indent, p.y + size, size, 0, bold, media_colour::kInk);
    // The step grows with the type: 15.5 at size 11, 31 at size 22.
    p.y += kLead * size / kBody;
    line.clear();
  };
  while (words >> word) {
    std::string trial = line.empty() ? word : line + " " + word;
    // An empty line is not flushed, so a word wider than the column gets its own line and runs
    // past the margin.
    if (!line.empty() && MediaTextWidth(p.cr, trial.c_str(), size, bold) > width) {
      flush();
      line = word;
    } else {
      line = trial;
    }
  }
  if (!line.empty()) flush();
}

void Figure(Page& p, const std::string& args, bool stones) {
  constexpr double kTile = 58, kGap = 14;
  p.Need(kTile + 16);
  std::istringstream in(args);
  std::vector<int> tiles;
  for (int t; in >> t;) tiles.push_back(t);
  double count = stones ? 2 : tiles.size();
  // Centres the row: three tiles take 3 * 58 + 2 * 14 = 202, so x starts at 196.5.
  double x = (kPageW - (count * kTile + (count - 1) * kGap)) / 2;
  // A tile number outside 0 to 47 draws nothing but keeps its place.
  for (size_t i = 0; i < count; i++, x += kTile + kGap) {
    if (stones) {
      MediaDrawStone(p.cr, static_cast<int>(i), x + kTile / 2, p.y + 4 + kTile / 2, kTile * 0.4);
    } else if (tiles[i] >= 0 && tiles[i] < 48) {
      MediaDrawTile(p.cr, tiles[i], x, p.y + 4, kTile);
    }
  }
  p.y += kTile + 16;
}

}  // namespace

bool MediaWriteRules(const std::string& source, const std::string& pdf) {
  std::ifstream in(source);
  if (!in) {
    fprintf(stderr, "cannot read %s\n", source.c_str());
    return false;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), kPageW, kPageH);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Tessaron: the rules");
  Page page{cairo_create(surface)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      page.y += kLead * 0.5;
    } else if (line.rfind("## ", 0) == 0) {
      // Room for the heading and a line of body text, so a one-line heading does not end a page
      // alone.
      page.Need(kLead * 4);
      page.y += kLead * 0.6;
      Wrap(page, line.substr(3), 0, 14, true);
      page.y += 3;
    } else if (line.rfind("# ", 0) == 0) {
      Wrap(page, line.substr(2), 0, 22, true);
      page.y += kLead * 0.5;
    } else if (line.rfind("- ", 0) == 0) {
      // Turns the page before the bullet is drawn, so Wrap's own check cannot part it from its
      // text.
      page.Need(kLead);
      MediaText(page.cr, "\xE2\x80\xA2", kMargin + 6, page.y + kBody, kBody, 0, false,
                media_colour::kInk);
      Wrap(page, line.substr(2), 20, kBody, false);
    } else if (line.rfind("@tiles", 0) == 0) {
      Figure(page, line.substr(6), false);
    } else if (line == "@stones") {
      Figure(page, "", true);
    } else {
      Wrap(page, line, 0, kBody, false);
    }
  }
  // Need numbers only the pages it closes.
  page.Footer();
  cairo_destroy(page.cr);
  cairo_surface_finish(surface);
  // Read after finishing, which writes the rest of the file and can still fail.
  cairo_status_t st = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (st != CAIRO_STATUS_SUCCESS) {
    fprintf(stderr, "cannot write %s: %s\n", pdf.c_str(), cairo_status_to_string(st));
    return false;
  }
  return true;
}
