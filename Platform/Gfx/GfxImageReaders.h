// The decoders behind ImageDecode (inside the graphics layer only). Each one checks the
// image's side against maxSide before it allocates, reads only inside data, and on any fault
// answers false with out untouched.
#pragma once
#include "Platform/Gfx/GfxImage.h"

namespace plat::gfx::image {

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out);
bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out);
bool DecodeTga(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out);
bool DecodeBmp(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out);

// A side the caller can take: 1..maxSide.
inline bool SideOk(uint64_t side, uint32_t maxSide) { return side >= 1 && side <= maxSide; }

inline uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

}  // namespace plat::gfx::image
