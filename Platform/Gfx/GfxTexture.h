// The D3DX-shaped texture creation the engine calls: empty textures, and textures loaded from
// an image file decoded by its content (PNG, JPEG, TGA, BMP), kept at the image's own size.
#pragma once
#include "Platform/Gfx/Gfx.h"

namespace plat::gfx {

// "Use the default" for sizes, mip levels and filters.
constexpr uint32_t kDefault = 0xFFFFFFFFu;

struct ImageInfo {
  uint32_t width, height, depth, mipLevels, format, resourceType, imageFileFormat;
};
// ImageInfo::imageFileFormat: Direct3D's numbers for the four formats read.
enum : uint32_t { IFF_BMP = 0, IFF_JPG = 1, IFF_TGA = 2, IFF_PNG = 3 };

// A texture of width x height (kErrInvalidCall when either is 0 or kDefault). As D3DX does, a
// side above the device's limit is brought down to it, so the caller reads the real size back.
// One level is made whatever levels asks for: only level 0 is ever filled.
Result CreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, uint32_t format, uint32_t pool, Texture** out);

// Loads the image file into a new texture of the asked format (A8R8G8B8 or X8R8G8B8; alpha 255
// where the image has none). width and height must be kDefault or 0 (the image's own size);
// filters and colour key are accepted and ignored, as no resampling is done. Files that cannot
// be read give kErrNotFound, images that cannot be decoded or are larger than the device takes
// give kXErrInvalidData; nothing is allocated for them.
Result CreateTextureFromFileEx(Device* device, const char* file, uint32_t width, uint32_t height,
                               uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                               uint32_t filter, uint32_t mipFilter, Colour colourKey,
                               ImageInfo* info, void* palette, Texture** out);

}  // namespace plat::gfx
