/*
 * Loads the UI font through FreeType from the first listed file that opens and accepts the pixel
 * size, and releases it in the destructor.
 */
#include "Platform/NativeUi/PlatPaint.h"

namespace plat::paint {
namespace {
constexpr int kFontPixels = 12;
const char* const kFontFiles[] = {"Data/0102.dat",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}  // namespace

bool Font::Open() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  library_ = lib;
  for (const char* file : kFontFiles) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file, 0, &face) != 0) continue;
    if (FT_Set_Pixel_Sizes(face, 0, kFontPixels) == 0) {
      face_ = face;
      return true;
    }
    FT_Done_Face(face);
  }
  return false;
}

Font::~Font() {
  // The face goes first, because FT_Done_FreeType also destroys the faces still open in its
  // library.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

}  // namespace plat::paint
