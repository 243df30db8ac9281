// The GL device's resources (shared by the GL device's own files only): textures, off-screen
// surfaces, vertex buffers and event queries, each tied to the device that made it. Textures
// and vertex buffers keep their data on the CPU, a texture uploaded when a draw binds it after
// a change (GlTexture.cpp); surfaces and queries keep a fence of the GPU's work
// (GlResources.cpp).
#pragma once
#include <SDL2/SDL_opengl.h>

#include <cstdint>
#include <vector>

#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxPixels.h"
#include "Platform/Gfx/GlAlpha.h"
#include "Platform/Gfx/GlState.h"

namespace plat::gfx::gl {

// Fences come from ARB_sync when the context has it; otherwise the GPU is waited for with
// glFinish.
struct SyncFunctions {
  PFNGLFENCESYNCPROC fenceSync = nullptr;
  PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
  PFNGLDELETESYNCPROC deleteSync = nullptr;
  bool Available() const { return fenceSync && clientWaitSync && deleteSync; }
};

struct Upload {
  GLint internal;
  GLenum format;
  GLenum type;
};

// How a texture of the format goes to GL; false for a format it is not given in.
bool UploadFor(uint32_t format, Upload* u);

class GlDevice;

// Each texture's contents get a number of their own, never given again.
extern uint64_t g_textureContents;

// A resource knows its device until the device goes; afterwards releasing it only frees
// its memory.
class GlResource {
 public:
  explicit GlResource(GlDevice* owner);
  virtual ~GlResource() = default;
  virtual void Orphan() { owner_ = nullptr; }

 protected:
  void Drop();
  GlDevice* owner_;
};

class GlTexture final : public Texture, public GlResource {
 public:
  GlTexture(GlDevice* owner, uint32_t w, uint32_t h, uint32_t format, uint32_t usage, uint32_t pool)
      : GlResource(owner),
        pixels_(SurfaceDesc{format, RTYPE_TEXTURE, usage, pool, 0, 0, w, h}),
        contents_(++g_textureContents) {}
  uint32_t Release() override;
  Result GetLevelDesc(uint32_t level, SurfaceDesc* d) override {
    if (level != 0 || !d) return kErrInvalidCall;
    *d = pixels_.Desc();
    return kOk;
  }
  Result LockRect(uint32_t level, LockedRect* l, const Rect*, uint32_t) override;
  Result UnlockRect(uint32_t level) override {
    Result r = level == 0 ? pixels_.Unlock() : kErrInvalidCall;
    if (r == kOk) {
      dirty_ = alphaDirty_ = true;
      contents_ = ++g_textureContents;
    }
    return r;
  }
  uint64_t Contents() const { return contents_; }
  // The alpha of all its texels, found again after each change.
  AlphaKind Alpha() {
    if (alphaDirty_) {
      alpha_ = TexelAlpha(pixels_.Desc().format, pixels_.Data(), pixels_.Size());
      alphaDirty_ = false;
    }
    return alpha_;
  }
  void Orphan() override {
    DeleteName();
    GlResource::Orphan();
  }
  // Binds the texture on unit 0, uploading the CPU copy when it changed.
  void Bind(GlState& state, GLint filterMag, GLint filterMin) {
    if (!name_) {
      glGenTextures(1, &name_);
      dirty_ = true;
      mag_ = min_ = -1;
    }
    state.BindTexture(name_);
    if (dirty_) {
      Upload u;
      const SurfaceDesc& desc = pixels_.Desc();
      if (UploadFor(desc.format, &u)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexImage2D(GL_TEXTURE_2D, 0, u.internal, GLsizei(desc.width), GLsizei(desc.height), 0,
                     u.format, u.type, pixels_.Data());
      }
      dirty_ = false;
    }
    // The filters belong to the texture object.
    if (mag_ != filterMag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMag);
    if (min_ != filterMin) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMin);
    mag_ = filterMag;
    min_ = filterMin;
  }

 private:
  void DeleteName();
  PixelStore pixels_;
  bool dirty_ = true;
  bool alphaDirty_ = true;
  uint64_t contents_;
  AlphaKind alpha_ = AlphaKind::kMixed;
  GLuint name_ = 0;
  GLint mag_ = -1, min_ = -1;
};

// A resource that keeps a fence of the GPU work issued before it (when the context has
// fences); the fence goes with the resource or with its device.
class GlFencedResource : public GlResource {
 public:
  explicit GlFencedResource(GlDevice* owner) : GlResource(owner) {}
  void Orphan() override {
    DeleteFence();
    GlResource::Orphan();
  }

 protected:
  void PlaceFence();
  void DeleteFence();
  // The Release of both fenced kinds: the fence, then the object.
  uint32_t ReleaseFenced();
  GLsync fence_ = nullptr;
};

// Off-screen surfaces keep their pixels on the CPU; a fill leaves a fence that a later
// lock waits on, which is what the frame synchronisation needs.
class GlSurface final : public Surface, public GlFencedResource {
 public:
  GlSurface(GlDevice* owner, const SurfaceDesc& desc) : GlFencedResource(owner), pixels_(desc) {}
  uint32_t Release() override { return ReleaseFenced(); }
  Result GetDesc(SurfaceDesc* d) override {
    if (!d) return kErrInvalidCall;
    *d = pixels_.Desc();
    return kOk;
  }
  Result LockRect(LockedRect* l, const Rect*, uint32_t) override;
  Result UnlockRect() override { return pixels_.Unlock(); }
  void Fill(Colour colour);

 private:
  PixelStore pixels_;
};

class GlVertexBuffer final : public VertexBuffer, public GlResource {
 public:
  GlVertexBuffer(GlDevice* owner, uint32_t length) : GlResource(owner), bytes_(length) {}
  uint32_t Release() override;
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override {
    if (!data || offset > bytes_.size() || size > bytes_.size() - offset) return kErrInvalidCall;
    *data = bytes_.data() + offset;
    return kOk;
  }
  Result Unlock() override { return kOk; }
  const uint8_t* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

class GlQuery final : public Query, public GlFencedResource {
 public:
  explicit GlQuery(GlDevice* owner) : GlFencedResource(owner) {}
  uint32_t Release() override { return ReleaseFenced(); }
  Result Issue(uint32_t flags) override;
  Result GetData(void* data, uint32_t size, uint32_t flags) override;

 private:
  bool issued_ = false;
};

}  // namespace plat::gfx::gl
