// The decoders behind ImageDecodeTo (inside the graphics layer only). Each one checks the
// image's side against maxSide (and that the data can hold it) before it asks the target for
// rows, reads only inside data, and answers false on any fault.
#pragma once
#include "Platform/Gfx/GfxImage.h"

namespace plat::gfx::image {

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target);
bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target);
bool DecodeTga(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target);
bool DecodeBmp(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target);

// A side the caller can take: 1..maxSide.
inline bool SideOk(uint64_t side, uint32_t maxSide) { return side >= 1 && side <= maxSide; }

inline uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

}  // namespace plat::gfx::image
