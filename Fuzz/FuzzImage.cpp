// A picture file through the texture loader's decoders (the kind found from the content).
#include "Fuzz/FuzzTarget.h"
#include "Platform/Gfx/GfxImage.h"

namespace {
// The side the decoders are asked to keep to: the game's largest pictures are 1024 wide.
constexpr uint32_t kMaxSide = 1024;
}  // namespace

TESS_FUZZ_TARGET(image) {
  plat::gfx::DecodedImage image;
  if (!plat::gfx::ImageDecode(data, size, kMaxSide, &image)) {
    FUZZ_REQUIRE(image.bgra.empty(), "a refused image left pixels");
    return 0;
  }
  FUZZ_REQUIRE(image.width >= 1 && image.width <= kMaxSide && image.height >= 1 &&
                   image.height <= kMaxSide,
               "a decoded image outside the sides asked for");
  FUZZ_REQUIRE(image.bgra.size() == size_t(image.width) * image.height * 4,
               "a decoded image's pixels do not fill its size");
  FUZZ_REQUIRE(image.kind == plat::gfx::ImageSniff(data, size), "decoded as another kind");
  return 0;
}
