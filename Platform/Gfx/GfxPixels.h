// The CPU copy of a surface's or texture's pixels that both implementations keep, in
// Direct3D's byte layout (A8R8G8B8 is B, G, R, A; rows one pitch apart), so that locks work
// the same everywhere. One lock at a time, as Direct3D allows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx {

// Bytes per pixel of the formats a surface or texture can be made in; 0 for any other.
uint32_t FormatBytesPerPixel(uint32_t format);

class PixelStore {
 public:
  explicit PixelStore(const SurfaceDesc& desc);
  const SurfaceDesc& Desc() const { return desc_; }
  // kErrInvalidCall when already locked, or when the format has no pixels here.
  Result Lock(LockedRect* locked);
  Result Unlock();
  bool Locked() const { return locked_; }
  uint8_t* Data() { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }

 private:
  SurfaceDesc desc_;
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

}  // namespace plat::gfx
