// Textures on the recording device: files written from known pixels, and readers of a
// texture's pixels and of its quad's vertices.
#pragma once
#include <cstring>
#include <string>

#include "Engine/Texture/EngTexture.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/ImageFiles.h"

namespace tess::test {

class TextureTest : public RecordingDeviceTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    WriteFile(path, bytes);
    return path;
  }
  // Loads a TGA of the image (alpha kept as in the file).
  void Load(EngTexture* t, const TestImage& image, u32 alphaWanted = 1,
            u32 alphaType = ETAT_FROM_FILE) {
    ASSERT_TRUE(t->LoadFromFile(Write("i.tga", TgaBytes(image, 32, false, true)).c_str(),
                                alphaWanted, alphaType));
  }
  // The bytes of pixel (x, y) of level 0, in its format's layout.
  u32 Pixel(const EngTexture& t, i32 x, i32 y) {
    plat::gfx::LockedRect l{};
    EXPECT_EQ(t.dx9->texture->LockRect(0, &l, nullptr, 0), plat::gfx::kOk);
    u32 bytes = t.dx9->bitsPerPixel / 8, v = 0;
    memcpy(&v, static_cast<u8*>(l.bits) + size_t(y) * size_t(l.pitch) + size_t(x) * bytes, bytes);
    t.dx9->texture->UnlockRect(0);
    return v;
  }
  void SetPixel(const EngTexture& t, i32 x, i32 y, u32 v) {
    plat::gfx::LockedRect l{};
    ASSERT_EQ(t.dx9->texture->LockRect(0, &l, nullptr, 0), plat::gfx::kOk);
    u32 bytes = t.dx9->bitsPerPixel / 8;
    memcpy(static_cast<u8*>(l.bits) + size_t(y) * size_t(l.pitch) + size_t(x) * bytes, &v, bytes);
    t.dx9->texture->UnlockRect(0);
  }
  // Fills a whole texture with one value.
  void Fill(const EngTexture& t, u32 v) {
    for (i32 y = 0; y < t.GetHeight(); ++y)
      for (i32 x = 0; x < t.GetWidth(); ++x) SetPixel(t, x, y, v);
  }

  TempDir dir_;
};

}  // namespace tess::test
