/*
 * Keeps zero-filled pixels in one tightly packed vector, sized by the format's bytes per pixel,
 * and lends them out under a flag that Unlock must clear before the next Lock.
 */
#include "Platform/Gfx/GfxPixels.h"

namespace plat::gfx {

uint32_t FormatBytesPerPixel(uint32_t format) {
  switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
      return 4;
    case FMT_R8G8B8:
      return 3;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
      return 2;
    default:
      return 0;
  }
}

PixelStore::PixelStore(const SurfaceDesc& desc)
    : desc_(desc), bytes_(size_t(desc.width) * desc.height * FormatBytesPerPixel(desc.format)) {}

Result PixelStore::Lock(LockedRect* locked) {
  // An unlisted format has 0 bytes per pixel, so its store is empty and is refused here.
  if (!locked || locked_ || bytes_.empty()) return kErrInvalidCall;
  locked_ = true;
  locked->pitch = int32_t(desc_.width * FormatBytesPerPixel(desc_.format));
  locked->bits = bytes_.data();
  return kOk;
}

Result PixelStore::Unlock() {
  if (!locked_) return kErrInvalidCall;
  locked_ = false;
  return kOk;
}

}  // namespace plat::gfx
