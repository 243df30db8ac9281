#include "Platform/Gfx/GfxTexture.h"

#include <cstring>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/GfxPrefetch.h"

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

// Writes B, G, R, A pixels into a locked level of one of the other formats.
bool ConvertPixels(const uint8_t* src, uint32_t width, uint32_t height, uint32_t format,
                   const LockedRect& locked) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch);
    for (uint32_t x = 0; x < width; ++x, src += 4) {
      if (format == FMT_R8G8B8) {
        memcpy(row + x * 3, src, 3);
        continue;
      }
      uint16_t v = Pack16(src, format);
      memcpy(row + x * 2, &v, 2);
    }
  }
  return true;
}

bool Converts(uint32_t format) {
  switch (format) {
    case FMT_R8G8B8:
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
      return true;
    default:
      return false;
  }
}

// Makes the texture once the image's size is known. The 32-bit formats are decoded straight
// into the locked texture; the others through a buffer that is converted at the end.
class TextureTarget final : public ImageTarget {
 public:
  TextureTarget(Device* device, uint32_t usage, uint32_t format, uint32_t pool)
      : device_(device), usage_(usage), format_(format), pool_(pool) {}
  uint8_t* Rows(uint32_t width, uint32_t height, bool hasAlpha, ImageKind kind,
                size_t* pitch) override {
    width_ = width;
    height_ = height;
    hasAlpha_ = hasAlpha;
    kind_ = kind;
    result_ = device_->CreateTexture(width, height, 1, usage_, format_, pool_, &texture_, nullptr);
    // The texture may have come in another format than asked: it is filled in its own.
    if (result_ == kOk) result_ = texture_->GetLevelDesc(0, &desc_);
    if (result_ != kOk) return nullptr;
    if (Converts(desc_.format)) {
      staging_.resize(size_t(width) * height * 4);
      *pitch = size_t(width) * 4;
      return staging_.data();
    }
    if (desc_.format != FMT_A8R8G8B8 && desc_.format != FMT_X8R8G8B8) {
      result_ = kErrNotAvailable;
      return nullptr;
    }
    result_ = texture_->LockRect(0, &locked_, nullptr, 0);
    if (result_ != kOk) return nullptr;
    lockedForDecoding_ = true;
    *pitch = size_t(locked_.pitch);
    return static_cast<uint8_t*>(locked_.bits);
  }
  // The texture when the decoding went well, else nullptr and everything given back.
  Texture* Finish(bool decoded) {
    if (lockedForDecoding_) {
      if (decoded && desc_.format == FMT_X8R8G8B8) {
        for (uint32_t y = 0; y < height_; ++y) {
          uint8_t* row = static_cast<uint8_t*>(locked_.bits) + size_t(y) * size_t(locked_.pitch);
          for (uint32_t x = 0; x < width_; ++x) row[x * 4 + 3] = 255;
        }
      }
      Result r = texture_->UnlockRect(0);
      if (result_ == kOk) result_ = r;
    } else if (decoded && !staging_.empty()) {
      LockedRect l{};
      result_ = texture_->LockRect(0, &l, nullptr, 0);
      if (result_ == kOk) {
        ConvertPixels(staging_.data(), width_, height_, desc_.format, l);
        result_ = texture_->UnlockRect(0);
      }
    }
    if (!decoded && result_ == kOk) result_ = kXErrInvalidData;
    if (result_ != kOk && texture_) {
      texture_->Release();
      texture_ = nullptr;
    }
    return texture_;
  }
  Result result() const { return result_; }
  ImageInfo Info() const {
    return ImageInfo{width_, height_, 1, 1,
                     hasAlpha_ ? uint32_t(FMT_A8R8G8B8) : uint32_t(FMT_X8R8G8B8), RTYPE_TEXTURE,
                     FileFormat(kind_)};
  }

 private:
  Device* device_;
  uint32_t usage_, format_, pool_;
  uint32_t width_ = 0, height_ = 0;
  bool hasAlpha_ = false;
  ImageKind kind_ = ImageKind::kUnknown;
  Texture* texture_ = nullptr;
  SurfaceDesc desc_{};
  LockedRect locked_{};
  bool lockedForDecoding_ = false;
  std::vector<uint8_t> staging_;
  Result result_ = kOk;
};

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
  TextureTarget target(device, usage, format, pool);
  bool decoded;
  // Pixels decoded ahead are the same a decode here gives, as long as this device would have
  // read the file and taken the image; anything else is read and decoded again here.
  DecodedImage early;
  uint64_t fileSize = 0;
  if (ImagePrefetchTake(file, &early, &fileSize) && fileSize <= ImageFileLimit(maxSide) &&
      early.width <= maxSide && early.height <= maxSide) {
    decoded = ImageCopyTo(early, &target);
  } else {
    std::vector<uint8_t> bytes;
    if (!ImageReadFile(file, ImageFileLimit(maxSide), &bytes)) return kErrNotFound;
    decoded = ImageDecodeTo(bytes.data(), bytes.size(), maxSide, &target);
  }
  Texture* texture = target.Finish(decoded);
  if (!texture) return target.result();
  if (info) *info = target.Info();
  *out = texture;
  return kOk;
}

}  // namespace plat::gfx
