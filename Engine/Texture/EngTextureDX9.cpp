// The texture back end: loading a file, making an empty texture, finalising either, the
// default texture rectangle, alpha from brightness, and release.
#include "Engine/Texture/EngTextureDX9.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Texture/EngTexture.h"
#include "Platform/Gfx/GfxTexture.h"

using namespace plat::gfx;

// Touches no device, so a handle can be constructed before one exists. The texture rectangle
// starts as the whole image.
EngTextureDX9::EngTextureDX9(EngTexture* owner_)
    : owner(owner_),
      created(0),
      quadRect{0, 0, 0, 0},
      width(0),
      height(0),
      texRectPending(0),
      texRect{0, 0, 1, 1},
      bitsPerPixel(0),
      format(0),
      hasAlpha(0),
      texture(nullptr),
      quadPreTransformed(0),
      quadColoured(0),
      quadHasNormal(0) {}

EngTextureDX9::~EngTextureDX9() { Release(); }

// Forgets the texture without releasing it, so a live texture has to be released first, as Release
// does. The loading methods call this when no texture is held, to start from a clean quad and
// cleared quad flags.
void EngTextureDX9::ClearDirect3DPart() {
  texture = nullptr;
  quadPreTransformed = 0;
  quadColoured = 0;
  quadHasNormal = 0;
  quad.Release();
}

void EngTextureDX9::Release() {
  // ClearDirect3DPart releases the quad once more, so releasing an already released quad has to be
  // harmless.
  quad.Release();
  // The layer keeps a texture safe to release after its device went, so it is always given
  // back (forgetting it would leak it).
  if (texture) texture->Release();
  created = 0;
  ClearDirect3DPart();
}

// alpha may be null when the caller wants the depth alone. An unknown format is logged and gives 0
// bits.
u32 EngTextureDX9::GetBitdepthFromFormat(u32 fmt, u8* alpha) {
  if (alpha) *alpha = 0;
  u32 bits = EngUtilsDX9_GetBitdepthFromFormat(fmt, alpha, 0);
  if (bits == 0)
    DebugError("EngTextureDX9::GetBitdepthFromFormat", "Unrecognised format [%d]", i32(fmt));
  return bits;
}

// Checks the name, drops any texture still held, creates the new one in a supported format, then
// has DoFinaliseTextureCreation build the quad and record the size. Alpha is derived last, because
// SetupAlphaChannel needs the recorded size and format.
bool EngTextureDX9::DoLoadFromFile(const char* fileName, u32 alphaWanted, u32 alphaType) {
  static const char* kWhere = "EngTextureDX9::DoLoadFromFile";
  if (!g_EngD3DDevice) return false;
  if (!fileName || !fileName[0]) {
    DebugError(kWhere, "No file specified");
    return false;
  }
  if (!EngFileExists(fileName)) {
    DebugError(kWhere, "File does not exist <%s>", fileName);
    return false;
  }
  // Reached after the name and existence checks, so a missing file leaves the old texture in
  // place.
  if (created) {
    DebugError(kWhere, "Texture already exists <%s>", fileName);
    Release();
  }
  ClearDirect3DPart();
  u32 fmt = 0;
  EngUtilsDX9_GetSupportedSurfaceFormat(&fmt, u8(alphaWanted != 0));
  // The default sizes leave the dimensions to the image, the 1 asks for a single mip level, and
  // the managed pool lets Direct3D restore the texture after a lost device.
  Result r = CreateTextureFromFileEx(g_EngD3DDevice, fileName, kDefault, kDefault, 1, 0, fmt,
                                     POOL_MANAGED, kDefault, kDefault, 0, nullptr, nullptr,
                                     &texture);
  if (!EngUtilsDX9_CheckResult(kWhere, "D3DXCreateTextureFromFileExA", r)) {
    DebugError(kWhere, "Could not load <%s>", fileName);
    texture = nullptr;
    created = 0;
    return false;
  }
  SurfaceDesc desc{};
  // When the level cannot be described, the texture is still finalised, with size and format 0; it
  // then counts as created and gets the full 0..1 rectangle.
  bool finalised;
  if (EngUtilsDX9_CheckResult(kWhere, "GetLevelDesc", texture->GetLevelDesc(0, &desc)))
    finalised = DoFinaliseTextureCreation(i32(desc.width), i32(desc.height), desc.format);
  else
    finalised = DoFinaliseTextureCreation(0, 0, 0);
  // The two types that keep the image's own alpha skip this step. A failure is a warning and does
  // not change the result.
  if (finalised && alphaWanted && alphaType != ETAT_FROM_FILE && alphaType != ETAT_FILE_OPAQUE &&
      !SetupAlphaChannel(alphaType))
    DebugError(kWhere, "Warning - could not setup alpha channel");
  ComputeDefaultTextureRect();
  return finalised;
}

// w and h carry the wanted size in and the real size out. Null pointers, sizes of 0 or less and a
// missing device are refused without a message.
bool EngTextureDX9::DoCreateEmptyTexture(i32* w, i32* h, u32 alphaWanted) {
  static const char* kWhere = "EngTextureDX9::DoCreateEmptyTexture";
  if (!g_EngD3DDevice || !w || !h || *w <= 0 || *h <= 0) return false;
  if (created) {
    DebugError(kWhere, "Texture already exists");
    Release();
  }
  ClearDirect3DPart();
  u32 fmt = 0;
  EngUtilsDX9_GetSupportedSurfaceFormat(&fmt, u8(alphaWanted != 0));
  Result r = CreateTexture(g_EngD3DDevice, u32(*w), u32(*h), 1, 0, fmt, POOL_MANAGED, &texture);
  if (!EngUtilsDX9_CheckResult(kWhere, "D3DXCreateTexture", r)) {
    DebugError(kWhere, "Could not create texture");
    texture = nullptr;
    created = 0;
    return false;
  }
  SurfaceDesc desc{};
  u32 realFormat = 0;
  // If the description fails, the requested size stands and the format stays 0, which leaves the
  // bit depth and alpha flag at 0.
  if (EngUtilsDX9_CheckResult(kWhere, "GetLevelDesc", texture->GetLevelDesc(0, &desc))) {
    *w = i32(desc.width);
    *h = i32(desc.height);
    realFormat = desc.format;
  }
  bool finalised = DoFinaliseTextureCreation(*w, *h, realFormat);
  ComputeDefaultTextureRect();
  return finalised;
}

// Turns the texture member into a usable one: builds the quad, then records size and format, and
// sets created once both are done. On a failed quad it releases the texture itself, so callers
// must not release it again.
bool EngTextureDX9::DoFinaliseTextureCreation(i32 w, i32 h, u32 fmt) {
  static const char* kWhere = "EngTextureDX9::DoFinaliseTextureCreation";
  if (!texture) {
    DebugError(kWhere, "Invalid texture passed in");
    created = 0;
    return false;
  }
  bool made = TextureBufferCreate();
  // The new quad has plain position and texture vertices, so flags describing an earlier quad no
  // longer apply.
  quadPreTransformed = 0;
  quadColoured = 0;
  quadHasNormal = 0;
  if (!made) {
    DebugError(kWhere, "Could not create vertex buffers");
    texture->Release();
    texture = nullptr;
    created = 0;
    return false;
  }
  width = w;
  height = h;
  format = fmt;
  bitsPerPixel = 0;
  hasAlpha = 0;
  // Format 0 means unknown here and skips the lookup, which would log it as unrecognised.
  if (fmt) bitsPerPixel = GetBitdepthFromFormat(fmt, &hasAlpha);
  created = 1;
  ComputeDefaultTextureRect();
  return true;
}

// Refuses to build over an existing quad, so the loading methods clear the old one through
// ClearDirect3DPart first.
bool EngTextureDX9::TextureBufferCreate() {
  if (quad.created) {
    DebugError("EngTextureDX9::TextureBufferCreate", "Buffer already created");
    return false;
  }
  return quad.Create(EVBT_POS_TEX, texture);
}

void EngTextureDX9::ComputeDefaultTextureRect() {
  // Guards the divisions below; without a size the whole image is used, with no inset.
  if (width <= 0 || height <= 0) {
    texRect[0] = texRect[1] = 0.0f;
    texRect[2] = texRect[3] = 1.0f;
    texRectPending = 0;
    return;
  }
  // A little under a texel in from every edge, so that bilinear filtering never samples
  // across the image's border.
  const f32 inset = 1.2f;
  // The inset is 1 / 1.2, about 0.83 of a texel. At a width of 256, u is about 0.00326, so the
  // rectangle runs from 0.00326 to 0.99674.
  f32 u = f32((1.0 / width) / inset), v = f32((1.0 / height) / inset);
  texRect[0] = u;
  texRect[1] = v;
  texRect[2] = 1.0f - u;
  texRect[3] = 1.0f - v;
  texRectPending = 1;
}

// Locks the whole of level 0. A true result obliges the caller to call UnlockDxSurface; after
// false there is nothing to unlock.
bool EngTextureDX9::LockDxSurface(const char* where, LockedRect* locked) {
  *locked = LockedRect{};
  return EngUtilsDX9_CheckResult(where, "LockRect", texture->LockRect(0, locked, nullptr, 0));
}

void EngTextureDX9::UnlockDxSurface() { texture->UnlockRect(0); }

// Replaces each pixel's alpha with one computed from its own colour, in place. It handles one
// 32-bit and two 16-bit layouts, and makes its checks before the lock so that those early returns
// leave nothing locked.
bool EngTextureDX9::SetupAlphaChannel(u32 alphaType) {
  static const char* kWhere = "EngTextureDX9::SetupAlphaChannel";
  if (!Usable()) {
    DebugError(kWhere, "No texture");
    return false;
  }
  if (!hasAlpha) {
    DebugError(kWhere, "Format does not have alpha channel [%d]", i32(format));
    return false;
  }
  if (format != FMT_A8R8G8B8 && format != FMT_A1R5G5B5 && format != FMT_A4R4G4B4) {
    DebugError(kWhere, "Texture format not ok [%d]", i32(format));
    return false;
  }
  LockedRect locked;
  if (!LockDxSurface(kWhere, &locked)) {
    DebugError(kWhere, "Could not lock texture");
    return false;
  }
  for (i32 y = 0; y < height; ++y) {
    // Rows are found through the pitch, because the driver may pad them beyond width times the
    // pixel size.
    u8* row = static_cast<u8*>(locked.bits) + size_t(y) * size_t(locked.pitch);
    for (i32 x = 0; x < width; ++x) {
      if (format == FMT_A8R8G8B8) {
        u8* p = row + x * 4;
        // In memory the bytes of this format run blue, green, red, alpha, hence the reversed
        // indices.
        p[3] = EngTexture::GetPixelAlphaFromBrightness(alphaType, p[2], p[1], p[0]);
        continue;
      }
      u16 v;
      // Copying through a local avoids reading the byte pointer as a u16, with its alignment and
      // aliasing rules.
      memcpy(&v, row + x * 2, 2);
      if (format == FMT_A1R5G5B5) {
        // Five-bit channels are scaled by 8, so full brightness is 248, not 255.
        u8 a = EngTexture::GetPixelAlphaFromBrightness(alphaType, u8((v >> 10 & 31) * 8),
                                                       u8((v >> 5 & 31) * 8), u8((v & 31) * 8));
        // One bit of alpha is left: 128 and above sets the top bit (0x80 << 8 is 0x8000), anything
        // less clears it.
        v = u16((v & 0x7FFF) | (a & 0x80) << 8);
      } else {
        // Four-bit channels are scaled by 16, which makes 240 the brightest value.
        u8 a = EngTexture::GetPixelAlphaFromBrightness(alphaType, u8((v >> 8 & 15) * 16),
                                                       u8((v >> 4 & 15) * 16), u8((v & 15) * 16));
        // The upper four bits of the alpha are kept: 0x9C becomes 0x9000 in the pixel.
        v = u16((v & 0x0FFF) | (a & 0xF0) << 8);
      }
      memcpy(row + x * 2, &v, 2);
    }
  }
  UnlockDxSurface();
  return true;
}
