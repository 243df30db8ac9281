// The texture handle's front end: the graphics-type test, the back-end object made on
// demand, and the checks that need no device.
#include "Engine/Texture/EngTexture.h"

#include <cctype>
#include <cstring>
#include <new>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Texture/EngTextureDX9.h"

// Gathers the tests for a texture that can be used, so that callers need a single null check. The
// order matters: the handle and its back-end object are tested before Usable is called on it.
EngTextureDX9* EngTextureReady(const EngTexture* t) {
  return EngTextureIsDX9() && t && t->dx9 && t->dx9->Usable() ? t->dx9 : nullptr;
}

bool EngTextureIsDX9() { return EngDeviceGraphicsType() == 1; }

namespace {


// Each of the two messages of the per-pixel alpha is logged at most this often in a run.
constexpr i32 kAlphaMessageLimit = 20;
// The alpha function runs once per pixel, so without a limit one 256 x 256 image could log 65,536
// lines.
i32 s_fromFileMessages = 0;
i32 s_unknownTypeMessages = 0;

}  // namespace

// A handle constructed before the graphics type is set keeps a null dx9; the loading methods call
// DoCreateDX9Object again to make up for it.
EngTexture::EngTexture() : dx9(nullptr) { DoCreateDX9Object(); }

// Does not ask for the graphics type, so the object is freed even if the type has changed since it
// was made.
EngTexture::~EngTexture() {
  if (!dx9) return;
  dx9->Release();
  delete dx9;
  dx9 = nullptr;
}

bool EngTexture::DoCreateDX9Object() {
  // Also true when the graphics type is another one and nothing was made, which is why callers
  // test the type themselves before they use dx9.
  if (!EngTextureIsDX9() || dx9) return true;
  dx9 = new (std::nothrow) EngTextureDX9(this);
  if (!dx9) {
    DebugError("EngTexture::EngTexture", "No memory (DX9)");
    return false;
  }
  return true;
}

bool EngTexture::LoadFromFile(const char* fileName, u32 alphaWanted, u32 alphaType) {
  if (!EngTextureIsDX9() || !DoCreateDX9Object()) return false;
  return dx9->DoLoadFromFile(fileName, alphaWanted, alphaType);
}

bool EngTexture::LoadFromFileUsingExt(const char* fileName, u32 alphaWanted, u32 alphaType,
                                      i32 datImageType) {
  if (!EngTextureIsDX9() || !DoCreateDX9Object()) return false;
  // The type serves to accept or refuse the name and is not passed on. A dat name with
  // datImageType 3 goes through, with 0 it is refused.
  i32 type = EngTextureGetFileTypeFromExt(fileName, datImageType);
  if (type < ETFT_BMP || type > ETFT_PNG) {
    DebugError("EngTextureDX9::LoadFromFileUsingExt", "Unknown extension in file <%s>",
               fileName ? fileName : "");
    return false;
  }
  return dx9->DoLoadFromFile(fileName, alphaWanted, alphaType);
}

bool EngTexture::CreateEmptyTexture(i32* width, i32* height, u32 alphaWanted) {
  if (!EngTextureIsDX9() || !DoCreateDX9Object()) return false;
  return dx9->DoCreateEmptyTexture(width, height, alphaWanted);
}

bool EngTexture::IsCreated() const { return EngTextureIsDX9() && dx9 && dx9->created; }

i32 EngTexture::GetWidth() const { return EngTextureIsDX9() && dx9 ? dx9->width : 0; }

i32 EngTexture::GetHeight() const { return EngTextureIsDX9() && dx9 ? dx9->height : 0; }

bool EngTexture::SetDeviceTextureToTexture() {
  EngTextureDX9* t = EngTextureReady(this);
  if (!t || !g_EngD3DDevice) return false;
  return EngUtilsDX9_CheckResult("EngTexture::SetDeviceTextureToTexture", "SetTexture",
                                 g_EngD3DDevice->SetTexture(0, t->texture));
}

void EngTexture::Release() {
  // The back-end object itself is kept for the next load; the destructor deletes it.
  if (EngTextureIsDX9() && dx9) dx9->Release();
}

u8 EngTexture::GetPixelAlphaFromBrightness(u32 alphaType, u8 red, u8 green, u8 blue) {
  // m becomes the largest of the three components, which the brightness types below work from.
  u8 m = red > green ? red : green;
  if (blue > m) m = blue;
  switch (alphaType) {
    case ETAT_OPAQUE:
    case ETAT_FILE_OPAQUE:
      return 255;
    case ETAT_TRANSPARENT:
      return 0;
    case ETAT_FROM_FILE:
      if (s_fromFileMessages < kAlphaMessageLimit) {
        ++s_fromFileMessages;
        DebugError("EngTexture::GetPixelAlphaFromBrightness", "Alpha from file specified");
      }
      return 0;
    case ETAT_BRIGHTEST:
      return m;
    case ETAT_CUT_DARK:
      if (m < 32) return 0;
      // A ramp over 32 to 63: m = 40 gives 64 and m = 63 gives 248, so the product fits a byte
      // before 255 takes over at 64.
      return m >= 64 ? 255 : u8((m - 32) * 8);
    case ETAT_GLOW:
      // The same slope starting at 0: m = 10 gives 80, m = 31 gives 248.
      return m >= 32 ? 255 : u8(m * 8);
    case ETAT_DARKEST: {
      u8 n = red < green ? red : green;
      return blue < n ? blue : n;
    }
    default:
      if (s_unknownTypeMessages < kAlphaMessageLimit) {
        ++s_unknownTypeMessages;
        DebugError("EngTexture::GetPixelAlphaFromBrightness", "Unknown alpha type %d",
                   i32(alphaType));
      }
      return 0;
  }
}

namespace eng_texture_test {
// Gives both messages their full allowance again, since the counters otherwise last for the whole
// run.
void ResetAlphaMessageCounts() {
  s_fromFileMessages = 0;
  s_unknownTypeMessages = 0;
}
}  // namespace eng_texture_test

i32 EngTextureGetFileTypeFromExt(const char* fileName, i32 datImageType) {
  if (!fileName) return ETFT_UNKNOWN;
  size_t n = strlen(fileName);
  // The length test comes first so that n - 4 cannot fall before the start of the name. "a.bmp"
  // passes; "a.jpeg" fails because the fourth character from the end is j, not a dot.
  if (n <= 3 || fileName[n - 4] != '.') return ETFT_UNKNOWN;
  char ext[4];
  // The cast matters for characters above 127: tolower is undefined for negative values other than
  // EOF.
  for (int i = 0; i < 3; ++i) ext[i] = char(tolower(static_cast<unsigned char>(fileName[n - 3 + i])));
  ext[3] = 0;
  if (strcmp(ext, "bmp") == 0) return ETFT_BMP;
  if (strcmp(ext, "tga") == 0) return ETFT_TGA;
  if (strcmp(ext, "jpg") == 0) return ETFT_JPG;
  if (strcmp(ext, "png") == 0) return ETFT_PNG;
  // Handed back unchecked, so the caller has to test the range.
  if (strcmp(ext, "dat") == 0) return datImageType;
  return ETFT_UNKNOWN;
}

// The pointer is lent without an added reference: it stays the handle's and must not be used after
// the handle releases or reloads its texture.
plat::gfx::Texture* EngTextureGetDeviceTexture(const EngTexture* texture) {
  if (!texture || !EngTextureIsDX9() || !texture->dx9 || !texture->dx9->created) return nullptr;
  return texture->dx9->texture;
}
