#include "Platform/Gfx/GfxTexture.h"

#include <cstdio>
#include <cstring>

#include "Platform/Gfx/GfxImage.h"

namespace plat::gfx {

namespace {

// The largest side the device takes (0 when it cannot say).
uint32_t MaxSide(Device* device, Result* r) {
  Caps caps{};
  *r = device->GetDeviceCaps(&caps);
  if (*r != kOk) return 0;
  return caps.maxTextureWidth < caps.maxTextureHeight ? caps.maxTextureWidth
                                                      : caps.maxTextureHeight;
}

// The whole file, when it is no larger than an image of the largest side can be stored in (the
// raw pixels of a 32-bit image, plus room for headers, a colour map and ancillary data).
bool ReadFile(const char* name, uint32_t maxSide, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  const uint64_t limit = uint64_t(maxSide) * maxSide * 4 + (1u << 20);
  bool ok = fseek(f, 0, SEEK_END) == 0;
  long size = ok ? ftell(f) : -1;
  ok = ok && size > 0 && uint64_t(size) <= limit && fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(size_t(size));
    ok = fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  }
  fclose(f);
  return ok;
}

uint16_t Pack16(const uint8_t* p, uint32_t format) {
  uint32_t b = p[0], g = p[1], r = p[2], a = p[3];
  switch (format) {
    case FMT_R5G6B5:
      return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    case FMT_X1R5G5B5:
      a = 255;
      [[fallthrough]];
    case FMT_A1R5G5B5:
      return uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    case FMT_X4R4G4B4:
      a = 255;
      [[fallthrough]];
    default:
      return uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
  }
}

// Writes B, G, R, A pixels into a locked level of the texture's own format.
bool WritePixels(const DecodedImage& image, uint32_t format, const LockedRect& locked) {
  const uint8_t* src = image.bgra.data();
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch);
    for (uint32_t x = 0; x < image.width; ++x, src += 4) {
      switch (format) {
        case FMT_A8R8G8B8:
        case FMT_X8R8G8B8:
          memcpy(row + x * 4, src, 4);
          if (format == FMT_X8R8G8B8) row[x * 4 + 3] = 255;
          break;
        case FMT_R8G8B8:
          memcpy(row + x * 3, src, 3);
          break;
        case FMT_R5G6B5:
        case FMT_X1R5G5B5:
        case FMT_A1R5G5B5:
        case FMT_A4R4G4B4:
        case FMT_X4R4G4B4: {
          uint16_t v = Pack16(src, format);
          memcpy(row + x * 2, &v, 2);
          break;
        }
        default:
          return false;
      }
    }
  }
  return true;
}

uint32_t FileFormat(ImageKind kind) {
  switch (kind) {
    case ImageKind::kBmp:
      return IFF_BMP;
    case ImageKind::kJpeg:
      return IFF_JPG;
    case ImageKind::kTga:
      return IFF_TGA;
    default:
      return IFF_PNG;
  }
}

}  // namespace

Result CreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t, uint32_t usage,
                     uint32_t format, uint32_t pool, Texture** out) {
  if (!device || !out || width == 0 || height == 0 || width == kDefault || height == kDefault)
    return kErrInvalidCall;
  Result r;
  uint32_t maxSide = MaxSide(device, &r);
  if (r != kOk) return r;
  // As D3DX does, a size the device cannot make is brought within its limits; the caller
  // reads the real size back.
  if (width > maxSide) width = maxSide;
  if (height > maxSide) height = maxSide;
  return device->CreateTexture(width, height, 1, usage, format, pool, out, nullptr);
}

Result CreateTextureFromFileEx(Device* device, const char* file, uint32_t width, uint32_t height,
                               uint32_t, uint32_t usage, uint32_t format, uint32_t pool,
                               uint32_t, uint32_t, Colour, ImageInfo* info, void*,
                               Texture** out) {
  if (!device || !file || !out) return kErrInvalidCall;
  if ((width != 0 && width != kDefault) || (height != 0 && height != kDefault))
    return kErrInvalidCall;
  Result r;
  uint32_t maxSide = MaxSide(device, &r);
  if (r != kOk) return r;
  std::vector<uint8_t> bytes;
  if (!ReadFile(file, maxSide, &bytes)) return kErrNotFound;
  DecodedImage image;
  if (!ImageDecode(bytes.data(), bytes.size(), maxSide, &image)) return kXErrInvalidData;
  bytes = {};
  Texture* texture = nullptr;
  r = device->CreateTexture(image.width, image.height, 1, usage, format, pool, &texture, nullptr);
  if (r != kOk) return r;
  // The texture may have come in another format than asked: its pixels are written in its own.
  SurfaceDesc desc{};
  LockedRect locked{};
  r = texture->GetLevelDesc(0, &desc);
  if (r == kOk) r = texture->LockRect(0, &locked, nullptr, 0);
  if (r == kOk) {
    bool written = WritePixels(image, desc.format, locked);
    r = texture->UnlockRect(0);
    if (!written) r = kErrNotAvailable;
  }
  if (r != kOk) {
    texture->Release();
    return r;
  }
  if (info)
    *info = ImageInfo{image.width, image.height, 1, 1,
                      image.hasAlpha ? uint32_t(FMT_A8R8G8B8) : uint32_t(FMT_X8R8G8B8),
                      RTYPE_TEXTURE, FileFormat(image.kind)};
  *out = texture;
  return kOk;
}

}  // namespace plat::gfx
