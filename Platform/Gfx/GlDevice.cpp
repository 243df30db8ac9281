// The GL implementation's device: Direct3D 9 fixed-function drawing on an OpenGL 2.1
// compatibility context. Every Direct3D convention the engine relies on is reproduced here:
// clip depth 0..1, clockwise front faces, top-left viewport and scissor origin, clears
// limited to the viewport, unlit pre-transformed vertices, ARGB vertex colours, the texture
// stage's alpha operations, emissive colour under lighting without lights, linear filtering.
#include "Platform/Gfx/GlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/Gfx/GfxPixels.h"

namespace plat::gfx::gl {

namespace {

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

bool UploadFor(uint32_t format, Upload* u) {
  switch (format) {
    case FMT_A8R8G8B8:
      *u = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
      return true;
    case FMT_X8R8G8B8:
      *u = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
      return true;
    case FMT_R8G8B8:
      *u = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
      return true;
    case FMT_R5G6B5:
      *u = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
      return true;
    case FMT_X1R5G5B5:
      *u = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
      return true;
    case FMT_A1R5G5B5:
      *u = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
      return true;
    case FMT_A4R4G4B4:
      *u = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
      return true;
    case FMT_X4R4G4B4:
      *u = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
      return true;
    default:
      return false;
  }
}

GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_ONE:
      return GL_ONE;
    case BLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

class GlDevice;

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
      : GlResource(owner), pixels_(SurfaceDesc{format, RTYPE_TEXTURE, usage, pool, 0, 0, w, h}) {}
  uint32_t Release() override;
  Result GetLevelDesc(uint32_t level, SurfaceDesc* d) override {
    if (level != 0 || !d) return kErrInvalidCall;
    *d = pixels_.Desc();
    return kOk;
  }
  Result LockRect(uint32_t level, LockedRect* l, const Rect*, uint32_t) override {
    return level == 0 ? pixels_.Lock(l) : kErrInvalidCall;
  }
  Result UnlockRect(uint32_t level) override {
    Result r = level == 0 ? pixels_.Unlock() : kErrInvalidCall;
    if (r == kOk) dirty_ = true;
    return r;
  }
  void Orphan() override {
    DeleteName();
    GlResource::Orphan();
  }
  // Binds the texture on unit 0, uploading the CPU copy when it changed.
  void Bind(GLint filterMag, GLint filterMin) {
    if (!name_) {
      glGenTextures(1, &name_);
      dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMin);
  }

 private:
  void DeleteName() {
    if (name_) glDeleteTextures(1, &name_);
    name_ = 0;
  }
  PixelStore pixels_;
  bool dirty_ = true;
  GLuint name_ = 0;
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

class GlDevice final : public Device {
 public:
  GlDevice(WindowHandle window, SDL_GLContext context, const PresentParameters& pp,
           uint32_t adapter, uint32_t width, uint32_t height)
      : window_(window),
        context_(context),
        pp_(pp),
        adapter_(adapter),
        width_(width),
        height_(height) {
    sync_.fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    sync_.clientWaitSync =
        reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    sync_.deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!SDL_GL_ExtensionSupported("GL_ARB_sync")) sync_ = SyncFunctions{};
    material_.diffuse = {1, 1, 1, 1};
    for (Matrix* m : {&world_, &view_, &projection_}) *m = Identity();
    viewport_ = Viewport{0, 0, width, height, 0.0f, 1.0f};
    scissor_ = Rect{0, 0, int32_t(width), int32_t(height)};
    SetDirect3DDefaults();
  }

  void Add(GlResource* r) { children_.insert(r); }
  void Remove(GlResource* r) { children_.erase(r); }
  void MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }
  const SyncFunctions& Sync() const { return sync_; }

  uint32_t Release() override {
    MakeCurrent();
    uint32_t live = uint32_t(children_.size());
    for (GlResource* r : std::vector<GlResource*>(children_.begin(), children_.end())) r->Orphan();
    children_.clear();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    delete this;
    return live;
  }
  Result TestCooperativeLevel() override { return kOk; }
  Result GetDeviceCaps(Caps* caps) override {
    if (!caps) return kErrInvalidCall;
    *caps = Caps{DEVTYPE_HAL,
                 adapter_,
                 DEVCAPS_HWTRANSFORMANDLIGHT,
                 PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE,
                 kMaxTextureSize,
                 kMaxTextureSize};
    return kOk;
  }
  Result GetBackBuffer(uint32_t, uint32_t, uint32_t, Surface** out) override {
    if (!out) return kErrInvalidCall;
    *out = new GlSurface(
        this, SurfaceDesc{pp_.backBufferFormat, RTYPE_SURFACE, USAGE_RENDERTARGET, POOL_DEFAULT,
                          pp_.multiSampleType, pp_.multiSampleQuality, width_, height_});
    return kOk;
  }

  Result SetRenderState(uint32_t state, uint32_t value) override;
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
    if (stage == 0 && type == TSS_ALPHAOP) alphaOp_ = value;
    return kOk;
  }
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override {
    if (sampler != 0) return kOk;
    GLint filter = value == TEXF_POINT ? GL_NEAREST : GL_LINEAR;
    if (type == SAMP_MAGFILTER) magFilter_ = filter;
    if (type == SAMP_MINFILTER) minFilter_ = filter;
    return kOk;
  }
  Result SetTransform(uint32_t state, const Matrix* m) override {
    if (!m) return kErrInvalidCall;
    if (state == TS_WORLD)
      world_ = *m;
    else if (state == TS_VIEW)
      view_ = *m;
    else if (state == TS_PROJECTION)
      projection_ = *m;
    else
      return kErrInvalidCall;
    return kOk;
  }
  Result SetMaterial(const Material* m) override {
    if (!m) return kErrInvalidCall;
    material_ = *m;
    return kOk;
  }
  Result SetTexture(uint32_t stage, Texture* t) override {
    if (stage == 0) texture_ = static_cast<GlTexture*>(t);
    return kOk;
  }
  Result SetViewport(const Viewport* v) override {
    if (!v) return kErrInvalidCall;
    viewport_ = *v;
    MakeCurrent();
    ApplyViewport();
    return kOk;
  }
  Result SetScissorRect(const Rect* r) override {
    if (!r) return kErrInvalidCall;
    scissor_ = *r;
    MakeCurrent();
    ApplyScissor();
    return kOk;
  }
  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, Colour colour, float z,
               uint32_t stencil) override;
  Result BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
  }
  Result EndScene() override {
    if (!inScene_) return kErrInvalidCall;
    inScene_ = false;
    return kOk;
  }
  Result Present(const Rect*, const Rect*, WindowHandle, const void*) override {
    MakeCurrent();
    SDL_GL_SwapWindow(window_);
    return kOk;
  }
  Result CreateQuery(uint32_t type, Query** out) override {
    if (!out) return kErrInvalidCall;
    if (type != QUERYTYPE_EVENT) return kErrNotAvailable;
    *out = new GlQuery(this);
    return kOk;
  }
  Result CreateOffscreenPlainSurface(uint32_t w, uint32_t h, uint32_t format, uint32_t pool,
                                     Surface** out, void*) override {
    if (!out || w == 0 || h == 0 || FormatBytesPerPixel(format) == 0) return kErrInvalidCall;
    *out = new GlSurface(this, SurfaceDesc{format, RTYPE_SURFACE, 0, pool, 0, 0, w, h});
    return kOk;
  }
  Result ColorFill(Surface* s, const Rect*, Colour colour) override {
    if (!s) return kErrInvalidCall;
    MakeCurrent();
    static_cast<GlSurface*>(s)->Fill(colour);
    return kOk;
  }
  Result CreateVertexBuffer(uint32_t length, uint32_t, uint32_t, uint32_t, VertexBuffer** out,
                            void*) override {
    if (!out || length == 0) return kErrInvalidCall;
    *out = new GlVertexBuffer(this, length);
    return kOk;
  }
  Result CreateTexture(uint32_t w, uint32_t h, uint32_t, uint32_t usage, uint32_t format,
                       uint32_t pool, Texture** out, void*) override {
    // Direct3D refuses a texture larger than its capabilities say.
    if (!out || w == 0 || h == 0 || w > kMaxTextureSize || h > kMaxTextureSize)
      return kErrInvalidCall;
    if (FormatBytesPerPixel(format) == 0) return kErrNotAvailable;
    *out = new GlTexture(this, w, h, format, usage, pool);
    return kOk;
  }
  Result SetFVF(uint32_t fvf) override {
    fvf_ = fvf;
    return kOk;
  }
  Result SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t, uint32_t stride) override {
    if (stream != 0) return kErrInvalidCall;
    stream_ = static_cast<GlVertexBuffer*>(vb);
    stride_ = stride;
    return kOk;
  }
  Result DrawPrimitive(uint32_t type, uint32_t start, uint32_t count) override;

  void ForgetTexture(GlTexture* t) {
    if (texture_ == t) texture_ = nullptr;
  }
  void ForgetStream(GlVertexBuffer* vb) {
    if (stream_ == vb) stream_ = nullptr;
  }

 private:
  static Matrix Identity() {
    Matrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
  }
  static Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
        r.m[i * 4 + j] = s;
      }
    return r;
  }
  void SetDirect3DDefaults();
  void ApplyViewport() {
    glViewport(GLint(viewport_.x), GLint(height_) - GLint(viewport_.y) - GLint(viewport_.height),
               GLsizei(viewport_.width), GLsizei(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
  }
  void ApplyScissor() {
    glScissor(scissor_.left, GLint(height_) - scissor_.bottom, scissor_.right - scissor_.left,
              scissor_.bottom - scissor_.top);
  }
  // Direct3D limits clears and pre-transformed draws to the viewport (and the scissor
  // rectangle when that test is on); GL limits them through its scissor.
  void ScissorToViewport() {
    int32_t l = int32_t(viewport_.x), t = int32_t(viewport_.y);
    int32_t r = l + int32_t(viewport_.width), b = t + int32_t(viewport_.height);
    if (scissorOn_) {
      l = std::max(l, scissor_.left);
      t = std::max(t, scissor_.top);
      r = std::min(r, scissor_.right);
      b = std::min(b, scissor_.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(l, GLint(height_) - b, std::max(0, r - l), std::max(0, b - t));
  }
  void RestoreScissor() {
    ApplyScissor();
    if (!scissorOn_) glDisable(GL_SCISSOR_TEST);
  }
  void ApplyBlendFunc() {
    // SRCALPHASAT exists only as a source factor; as a destination ONE stands in.
    uint32_t dst = destBlend_ == BLEND_SRCALPHASAT ? uint32_t(BLEND_ONE) : destBlend_;
    glBlendFunc(BlendFactor(srcBlend_), BlendFactor(dst));
  }
  void ApplyCull() {
    if (cullMode_ == CULL_NONE) {
      glDisable(GL_CULL_FACE);
      return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(cullMode_ == CULL_CCW ? GL_CW : GL_CCW);
  }
  void ApplyTextureStage();
  void ApplyMaterial();

  WindowHandle window_;
  SDL_GLContext context_;
  PresentParameters pp_;
  uint32_t adapter_;
  uint32_t width_, height_;
  SyncFunctions sync_;
  std::set<GlResource*> children_;
  Matrix world_, view_, projection_;
  Material material_{};
  Viewport viewport_;
  Rect scissor_;
  bool scissorOn_ = false;
  bool lighting_ = true;
  uint32_t diffuseSource_ = MCS_COLOR1;
  uint32_t srcBlend_ = BLEND_ONE, destBlend_ = BLEND_ZERO;
  uint32_t cullMode_ = CULL_CCW;
  uint32_t alphaOp_ = TOP_SELECTARG1;
  GLint magFilter_ = GL_NEAREST, minFilter_ = GL_NEAREST;
  GlTexture* texture_ = nullptr;
  GlVertexBuffer* stream_ = nullptr;
  uint32_t stride_ = 0;
  uint32_t fvf_ = 0;
  bool inScene_ = false;
};

GlResource::GlResource(GlDevice* owner) : owner_(owner) { owner_->Add(this); }

void GlResource::Drop() {
  if (owner_) owner_->Remove(this);
  owner_ = nullptr;
}

uint32_t GlTexture::Release() {
  if (owner_) {
    owner_->MakeCurrent();
    owner_->ForgetTexture(this);
    DeleteName();
  }
  Drop();
  delete this;
  return 0;
}

uint32_t GlVertexBuffer::Release() {
  if (owner_) owner_->ForgetStream(this);
  Drop();
  delete this;
  return 0;
}

void GlFencedResource::PlaceFence() {
  DeleteFence();
  if (owner_ && owner_->Sync().Available())
    fence_ = owner_->Sync().fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlFencedResource::DeleteFence() {
  if (fence_ && owner_) owner_->Sync().deleteSync(fence_);
  fence_ = nullptr;
}

uint32_t GlFencedResource::ReleaseFenced() {
  if (owner_) owner_->MakeCurrent();
  DeleteFence();
  Drop();
  delete this;
  return 0;
}

void GlSurface::Fill(Colour colour) {
  uint8_t* bytes = pixels_.Data();
  if (FormatBytesPerPixel(pixels_.Desc().format) == 4)
    for (size_t i = 0; i + 4 <= pixels_.Size(); i += 4) memcpy(bytes + i, &colour, 4);
  else
    std::fill(bytes, bytes + pixels_.Size(), uint8_t(0));
  PlaceFence();
}

Result GlSurface::LockRect(LockedRect* l, const Rect*, uint32_t) {
  if (!l || pixels_.Locked()) return kErrInvalidCall;
  if (owner_) {
    owner_->MakeCurrent();
    if (fence_) {
      // Waiting for the fill of a frame ago keeps the CPU at most one frame ahead.
      owner_->Sync().clientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
      DeleteFence();
    } else if (!owner_->Sync().Available()) {
      glFinish();
    }
  }
  return pixels_.Lock(l);
}

Result GlQuery::Issue(uint32_t flags) {
  if (!owner_) return kErrDeviceLost;
  if (!(flags & ISSUE_END)) return kErrInvalidCall;
  owner_->MakeCurrent();
  issued_ = true;
  PlaceFence();
  // Without fences a later GetData waits with glFinish.
  return fence_ || !owner_->Sync().Available() ? kOk : kErrFail;
}

Result GlQuery::GetData(void*, uint32_t, uint32_t flags) {
  if (!owner_) return kErrDeviceLost;
  if (!issued_) return kErrInvalidCall;
  owner_->MakeCurrent();
  if (!fence_) {
    glFinish();
    return kOk;
  }
  GLenum r = owner_->Sync().clientWaitSync(
      fence_, (flags & GETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
  if (r == GL_TIMEOUT_EXPIRED) return kFalse;
  return r == GL_WAIT_FAILED ? kErrFail : kOk;
}

void GlDevice::SetDirect3DDefaults() {
  MakeCurrent();
  glDisable(GL_DITHER);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  ApplyBlendFunc();
  ApplyCull();
  const GLfloat black[4] = {0, 0, 0, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) glDisable(light);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_NORMALIZE);
  if (pp_.multiSampleType >= 2) glEnable(GL_MULTISAMPLE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClearStencil(0);
  ApplyViewport();
  ApplyScissor();
}

Result GlDevice::SetRenderState(uint32_t state, uint32_t value) {
  MakeCurrent();
  switch (state) {
    case RS_ZENABLE:
      if (value)
        glEnable(GL_DEPTH_TEST);
      else
        glDisable(GL_DEPTH_TEST);
      return kOk;
    case RS_SRCBLEND:
      srcBlend_ = value;
      ApplyBlendFunc();
      return kOk;
    case RS_DESTBLEND:
      destBlend_ = value;
      ApplyBlendFunc();
      return kOk;
    case RS_ALPHABLENDENABLE:
      if (value)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      return kOk;
    case RS_CULLMODE:
      if (value < CULL_NONE || value > CULL_CCW) return kErrInvalidCall;
      cullMode_ = value;
      ApplyCull();
      return kOk;
    case RS_SCISSORTESTENABLE:
      scissorOn_ = value != 0;
      if (scissorOn_)
        glEnable(GL_SCISSOR_TEST);
      else
        glDisable(GL_SCISSOR_TEST);
      return kOk;
    case RS_LIGHTING:
      lighting_ = value != 0;
      return kOk;
    case RS_LOCALVIEWER:
      glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, value ? 1 : 0);
      return kOk;
    case RS_DIFFUSEMATERIALSOURCE:
      diffuseSource_ = value;
      return kOk;
    case RS_MULTISAMPLEANTIALIAS:
      if (value)
        glEnable(GL_MULTISAMPLE);
      else
        glDisable(GL_MULTISAMPLE);
      return kOk;
    case RS_SPECULARENABLE:
      // Nothing is lit by a light, so there is no specular term to switch.
      return kOk;
    default:
      return kErrInvalidCall;
  }
}

Result GlDevice::Clear(uint32_t, const Rect*, uint32_t flags, Colour colour, float z,
                       uint32_t stencil) {
  MakeCurrent();
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) {
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                 (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & CLEAR_ZBUFFER) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & 4) {
    glClearStencil(GLint(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  ScissorToViewport();
  glClear(mask);
  RestoreScissor();
  return kOk;
}

void GlDevice::ApplyMaterial() {
  auto v = [](const ColourValue& c) { return std::array<GLfloat, 4>{c.r, c.g, c.b, c.a}; };
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v(material_.diffuse).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v(material_.ambient).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v(material_.specular).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v(material_.emissive).data());
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, material_.power)));
}

void GlDevice::ApplyTextureStage() {
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  if (!texture_ || !(fvf_ & FVF_TEX1)) {
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  texture_->Bind(magFilter_, minFilter_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  if (alphaOp_ == TOP_BLENDTEXTUREALPHA) {
    // diffuse x texture alpha + texture alpha x (1 - texture alpha)
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
  } else if (alphaOp_ == TOP_DISABLE || alphaOp_ == TOP_SELECTARG1) {
    // Direct3D's own default takes the texture's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA,
              alphaOp_ == TOP_SELECTARG1 ? GL_TEXTURE : GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  } else {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  }
}

Result GlDevice::DrawPrimitive(uint32_t type, uint32_t start, uint32_t count) {
  if (!stream_ || stride_ == 0 || count == 0) return kErrInvalidCall;
  GLenum mode;
  uint32_t vertices;
  if (type == PT_TRIANGLESTRIP) {
    mode = GL_TRIANGLE_STRIP;
    vertices = count + 2;
  } else if (type == PT_TRIANGLELIST) {
    mode = GL_TRIANGLES;
    vertices = count * 3;
  } else {
    return kErrInvalidCall;
  }
  if ((size_t(start) + vertices) * stride_ > stream_->Size()) return kErrInvalidCall;

  const bool pretransformed = (fvf_ & FVF_XYZRHW) != 0;
  uint32_t offset = pretransformed ? 16 : 12;
  int32_t normalAt = -1, colourAt = -1, texAt = -1;
  if (fvf_ & FVF_NORMAL) {
    normalAt = int32_t(offset);
    offset += 12;
  }
  if (fvf_ & FVF_DIFFUSE) {
    colourAt = int32_t(offset);
    offset += 4;
  }
  if (fvf_ & FVF_SPECULAR) offset += 4;
  if (fvf_ & FVF_TEX1) {
    texAt = int32_t(offset);
    offset += 8;
  }
  // A stride shorter than the format's vertex would read the last vertices past the buffer.
  if (offset > stride_) return kErrInvalidCall;
  MakeCurrent();

  const uint8_t* base = stream_->Data();
  glMatrixMode(GL_PROJECTION);
  if (pretransformed) {
    // Pixels with centres on integers, z straight into depth 0..1, never lit.
    glLoadIdentity();
    glOrtho(-0.5, double(width_) - 0.5, double(height_) - 0.5, -0.5, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, GLsizei(width_), GLsizei(height_));
    glDepthRange(0.0, 1.0);
    ScissorToViewport();
    glDisable(GL_LIGHTING);
  } else {
    // Direct3D's clip depth runs 0..w, GL's -w..w: z' = 2z - w.
    Matrix zfix = Identity();
    zfix.m[10] = 2.0f;
    zfix.m[14] = -1.0f;
    Matrix p = Multiply(projection_, zfix);
    glLoadMatrixf(p.m);
    glMatrixMode(GL_MODELVIEW);
    Matrix mv = Multiply(world_, view_);
    glLoadMatrixf(mv.m);
    if (lighting_) {
      glEnable(GL_LIGHTING);
      ApplyMaterial();
    } else {
      glDisable(GL_LIGHTING);
    }
  }
  bool colourMaterial =
      lighting_ && !pretransformed && colourAt >= 0 && diffuseSource_ == MCS_COLOR1;
  if (colourMaterial) {
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glDisable(GL_COLOR_MATERIAL);
  }
  ApplyTextureStage();

  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, GLsizei(stride_), base);
  if (normalAt >= 0) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, GLsizei(stride_), base + normalAt);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0, 0, 1);
  }
  if (colourAt >= 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    // Direct3D colours are ARGB words: B, G, R, A in memory.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride_), base + colourAt);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
  }
  if (texAt >= 0) {
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(stride_), base + texAt);
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDrawArrays(mode, GLint(start), GLsizei(vertices));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (colourMaterial) glDisable(GL_COLOR_MATERIAL);
  if (pretransformed) {
    ApplyViewport();
    RestoreScissor();
  }
  return kOk;
}

}  // namespace

Result CreateDevice(uint32_t adapter, WindowHandle window, PresentParameters* pp, Device** out) {
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return kErrNotAvailable;
  uint32_t samples = pp->multiSampleType >= 2 ? pp->multiSampleType : 0;
  // The depth buffer and the samples came with the window (PrepareGlWindowAttributes);
  // the context only needs its kind.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return samples ? kErrOutOfVideoMemory : kErrNotAvailable;
  if (samples) {
    GLint got = 0;
    glGetIntegerv(GL_SAMPLES, &got);
    if (uint32_t(got) != samples) {
      SDL_GL_DeleteContext(context);
      return kErrOutOfVideoMemory;
    }
  }
  // The refusal of an interval only changes pacing, never the picture.
  SDL_GL_SetSwapInterval(pp->presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  pp->backBufferWidth = uint32_t(w > 0 ? w : 1);
  pp->backBufferHeight = uint32_t(h > 0 ? h : 1);
  *out = new GlDevice(window, context, *pp, adapter, pp->backBufferWidth, pp->backBufferHeight);
  return kOk;
}

}  // namespace plat::gfx::gl
