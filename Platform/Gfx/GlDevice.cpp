// The GL implementation's device: Direct3D 9 fixed-function drawing on an OpenGL 2.1
// compatibility context. Every Direct3D convention the engine relies on is reproduced here:
// clip depth 0..1, clockwise front faces, top-left viewport and scissor origin, clears
// limited to the viewport, unlit pre-transformed vertices, ARGB vertex colours, the texture
// stage's alpha operations, emissive colour under lighting without lights, linear filtering.
// The state calls only record what is asked; a draw is gathered with the following draws of
// the same state until something it depends on changes (or the frame is cleared, ended,
// presented, fenced or a texture it uses is written), and only what differs from what the
// context was last told is sent with it. While a frame does the same work as the frame the
// window shows (GlFrame), its clears and draws are kept back; at its first difference they
// are sent, and the rest as they come. A frame that did the same work to its end draws the
// picture on the screen already, and its presentation leaves the window as it is. Where the
// window's buffer keeps the last frame (GlPresent), a frame that differs only in draws that
// can be bounded on the screen (GlDamage) stays kept back to its end, and is then sent whole,
// every op limited to the changed part, which alone is presented.
#include "Platform/Gfx/GlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/Gfx/GfxPixels.h"
#include "Platform/Gfx/GlAlpha.h"
#include "Platform/Gfx/GlBatch.h"
#include "Platform/Gfx/GlDamage.h"
#include "Platform/Gfx/GlDrawState.h"
#include "Platform/Gfx/GlFrame.h"
#include "Platform/Gfx/GlPresent.h"
#include "Platform/Gfx/GlState.h"
#include "Platform/PlatMsg.h"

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

// The longest a wait on a fence blocks before it answers that the GPU is not done yet.
constexpr GLuint64 kFenceWaitNs = 1000000000ull;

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

// Each texture's contents get a number of their own, never given again.
uint64_t g_textureContents = 0;

// A clear's rectangle in GL's window coordinates.
struct GlClearRect {
  GLint x = 0, y = 0, w = 0, h = 0;
  bool operator==(const GlClearRect& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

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
    cur_.material.diffuse = {1, 1, 1, 1};
    for (Matrix* m : {&cur_.world, &cur_.view, &cur_.projection}) *m = Identity();
    cur_.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    cur_.scissor = Rect{0, 0, int32_t(width), int32_t(height)};
    cur_.multisampleOn = pp.multiSampleType >= 2;
    SetDirect3DDefaults();
    present_.Probe(window_);
  }

  void Add(GlResource* r) { children_.insert(r); }
  void Remove(GlResource* r) { children_.erase(r); }
  void MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }
  const SyncFunctions& Sync() const { return sync_; }
  GlState& State() { return state_; }
  // Ends the gathered draws: kept with the frame's while it does the shown frame's work,
  // else sent.
  void Flush();
  // Sends everything asked so far, and the rest of the frame as it comes.
  void SendAll() {
    keeping_ = false;
    Flush();
  }
  // Sends the draws first when they use the texture, which is about to change or go.
  void FlushIfUses(const GlTexture* t) {
    if (!batch_.Empty() && batch_.Texture() == t) Flush();
    if (keeping_ && Kept(t)) SendAll();
  }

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
  // The state calls only record the state: each draw compares what it sees with the
  // gathered draws' state.
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
    if (stage == 0 && type == TSS_ALPHAOP) cur_.alphaOp = value;
    return kOk;
  }
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override {
    if (sampler != 0) return kOk;
    GLint filter = value == TEXF_POINT ? GL_NEAREST : GL_LINEAR;
    if (type == SAMP_MAGFILTER) cur_.magFilter = filter;
    if (type == SAMP_MINFILTER) cur_.minFilter = filter;
    return kOk;
  }
  Result SetTransform(uint32_t state, const Matrix* m) override {
    if (!m) return kErrInvalidCall;
    if (state == TS_WORLD)
      cur_.world = *m;
    else if (state == TS_VIEW)
      cur_.view = *m;
    else if (state == TS_PROJECTION)
      cur_.projection = *m;
    else
      return kErrInvalidCall;
    return kOk;
  }
  Result SetMaterial(const Material* m) override {
    if (!m) return kErrInvalidCall;
    cur_.material = *m;
    return kOk;
  }
  Result SetTexture(uint32_t stage, Texture* t) override {
    if (stage == 0) texture_ = static_cast<GlTexture*>(t);
    return kOk;
  }
  Result SetViewport(const Viewport* v) override {
    if (!v) return kErrInvalidCall;
    cur_.viewport = *v;
    return kOk;
  }
  Result SetScissorRect(const Rect* r) override {
    if (!r) return kErrInvalidCall;
    cur_.scissor = *r;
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
    Flush();
    return kOk;
  }
  Result Present(const Rect*, const Rect*, WindowHandle, const void*) override;
  // The pixels the last presentation drew.
  GlPixelRect Presented() const { return presented_; }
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
    Flush();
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
    FlushIfUses(t);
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
  GlTexture* BatchTexture() const {
    return static_cast<GlTexture*>(const_cast<void*>(drawn_.texture));
  }
  void SetDirect3DDefaults();
  void ApplyViewport(const GlDrawState& s) {
    state_.Viewport(GLint(s.viewport.x),
                    GLint(height_) - GLint(s.viewport.y) - GLint(s.viewport.height),
                    GLsizei(s.viewport.width), GLsizei(s.viewport.height), s.viewport.minZ,
                    s.viewport.maxZ);
  }
  void ApplyScissor(const GlDrawState& s) {
    state_.Scissor(s.scissor.left, GLint(height_) - s.scissor.bottom,
                   s.scissor.right - s.scissor.left, s.scissor.bottom - s.scissor.top);
  }
  // Direct3D limits clears and draws to the viewport (and the scissor rectangle when that
  // test is on); GL limits clears and pre-transformed draws through its scissor.
  static GlPixelRect Reach(const GlDrawState& s) {
    const int32_t l = int32_t(s.viewport.x), t = int32_t(s.viewport.y);
    const GlPixelRect viewport{l, t, l + int32_t(s.viewport.width),
                               t + int32_t(s.viewport.height)};
    if (!s.scissorOn) return viewport;
    return viewport.Within({s.scissor.left, s.scissor.top, s.scissor.right, s.scissor.bottom});
  }
  GlClearRect ToGl(const GlPixelRect& r) const {
    return {r.left, GLint(height_) - r.bottom, std::max(0, r.right - r.left),
            std::max(0, r.bottom - r.top)};
  }
  void ScissorTo(const GlClearRect& rect) {
    state_.Switch(SW_SCISSOR_TEST, true);
    state_.Scissor(rect.x, rect.y, rect.w, rect.h);
  }
  void ClearDepthNow();
  void ApplyBlendFunc(const GlDrawState& s) {
    // SRCALPHASAT exists only as a source factor; as a destination ONE stands in.
    uint32_t dst = s.destBlend == BLEND_SRCALPHASAT ? uint32_t(BLEND_ONE) : s.destBlend;
    state_.BlendFunc(BlendFactor(s.srcBlend), BlendFactor(dst));
  }
  void ApplyCull(const GlDrawState& s) {
    state_.Switch(SW_CULL_FACE, s.cullMode != CULL_NONE);
    if (s.cullMode != CULL_NONE) state_.FrontFace(s.cullMode == CULL_CCW ? GL_CW : GL_CCW);
  }
  // The alpha the draw's fragments all get, when it is one value.
  AlphaKind DrawAlpha(const GlOp& op);
  // Whether a kept draw of the frame reads the texture.
  bool Kept(const GlTexture* t) const {
    for (size_t i = sent_; i < frame_->Size(); ++i)
      if ((*frame_)[i].draw && (*frame_)[i].state.texture == t) return true;
    return false;
  }
  // The op just added to the frame: kept while the frame does the shown frame's work
  // (from a clear of the whole target on), or to the frame's end where a part of it can be
  // presented; else sent with those kept before it.
  void Added();
  GlPixelRect Target() const { return {0, 0, int32_t(width_), int32_t(height_)}; }
  // Sends the kept frame limited to part, and presents that part.
  void PresentPart(const GlPixelRect& part);
  // A draw that cannot reach the part being drawn.
  bool Outside(const GlOp& op) const {
    GlPixelRect bounds;
    if (!DrawBounds(*frame_, op, &bounds)) return false;
    const GlPixelRect in = bounds.Within(clip_);
    return in.right <= in.left || in.bottom <= in.top;
  }
  // What an op reaches of the pixels being drawn.
  GlPixelRect Clipped(const GlPixelRect& reach) const {
    return partial_ ? reach.Within(clip_) : reach;
  }
  void NextFrame();
  // Sends the frame's ops not yet sent.
  void SendOps();
  void SendClear(const GlOp& op);
  void SendDraw(const GlOp& op);
  // The switches the render states set, which every draw depends on; blending is left off
  // for a draw that covers what lies under it whole.
  void ApplyRenderStates(const GlDrawState& s, AlphaKind alpha) {
    state_.Switch(SW_DEPTH_TEST, s.depthOn);
    state_.Switch(SW_BLEND, s.blendOn && alpha != AlphaKind::kOne);
    if (s.blendOn) ApplyBlendFunc(s);
    ApplyCull(s);
    state_.Switch(SW_MULTISAMPLE, s.multisampleOn);
  }
  void ApplyTransform(const GlOp& op);
  void ApplyTextureStage(const GlDrawState& s);
  void ApplyArrays(const GlOp& op);

  WindowHandle window_;
  SDL_GLContext context_;
  PresentParameters pp_;
  uint32_t adapter_;
  uint32_t width_, height_;
  SyncFunctions sync_;
  GlState state_;
  struct {
    bool pending = false;
    GlClearRect rect;
    float z = 1.0f;
  } depthClear_;
  // The state the calls left, and the state of the gathered draws as they saw it.
  GlDrawState cur_;
  GlDrawState drawn_;
  GlBatch batch_;
  std::set<GlResource*> children_;
  GlTexture* texture_ = nullptr;
  GlVertexBuffer* stream_ = nullptr;
  uint32_t stride_ = 0;
  uint32_t fvf_ = 0;
  bool inScene_ = false;
  // The frame's ops (from sent_ on not yet sent) and those of the frame the window shows;
  // the count of the window's exposures when it was presented.
  GlFrame frames_[2];
  GlFrame* frame_ = &frames_[0];
  GlFrame* shown_ = &frames_[1];
  size_t sent_ = 0;
  bool keeping_ = false;
  uint32_t exposures_ = 0;
  // An op of the kept frame is not the shown frame's of its place; while a part of the frame
  // is sent, that part.
  bool differs_ = false;
  bool partial_ = false;
  GlPixelRect clip_;
  GlPresent present_;
  GlPixelRect presented_;
};

GlResource::GlResource(GlDevice* owner) : owner_(owner) { owner_->Add(this); }

void GlResource::Drop() {
  if (owner_) owner_->Remove(this);
  owner_ = nullptr;
}

void GlTexture::DeleteName() {
  if (!name_) return;
  glDeleteTextures(1, &name_);
  if (owner_) owner_->State().TextureDeleted(name_);
  name_ = 0;
}

Result GlTexture::LockRect(uint32_t level, LockedRect* l, const Rect*, uint32_t) {
  if (level != 0) return kErrInvalidCall;
  // Draws gathered with the texture read it as it was.
  if (owner_) owner_->FlushIfUses(this);
  return pixels_.Lock(l);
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
      owner_->Sync().clientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs);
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
  owner_->Flush();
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
  // Asked to flush, the answer waits on the fence (a second at most) rather than coming at
  // once: a caller that waits for the GPU in a loop then sleeps in the driver instead of
  // spinning, and gets the same answer.
  const bool flush = (flags & GETDATA_FLUSH) != 0;
  GLenum r = owner_->Sync().clientWaitSync(fence_, flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0,
                                           flush ? kFenceWaitNs : 0);
  if (r == GL_TIMEOUT_EXPIRED) return kFalse;
  return r == GL_WAIT_FAILED ? kErrFail : kOk;
}

void GlDevice::SetDirect3DDefaults() {
  MakeCurrent();
  state_.Forget();
  // What no call of the device changes afterwards.
  glDisable(GL_DITHER);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  const GLfloat black[4] = {0, 0, 0, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) glDisable(light);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_NORMALIZE);
  glCullFace(GL_BACK);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  state_.Switch(SW_SCISSOR_TEST, false);
  state_.LocalViewer(false);
  ApplyRenderStates(cur_, AlphaKind::kMixed);
  ApplyBlendFunc(cur_);
  state_.ClearColour(0xFF000000u);
  state_.ClearDepth(1.0);
  state_.ClearStencil(0);
  ApplyViewport(cur_);
  ApplyScissor(cur_);
}

Result GlDevice::SetRenderState(uint32_t state, uint32_t value) {
  switch (state) {
    case RS_ZENABLE:
      cur_.depthOn = value != 0;
      return kOk;
    case RS_SRCBLEND:
      cur_.srcBlend = value;
      return kOk;
    case RS_DESTBLEND:
      cur_.destBlend = value;
      return kOk;
    case RS_ALPHABLENDENABLE:
      cur_.blendOn = value != 0;
      return kOk;
    case RS_CULLMODE:
      if (value < CULL_NONE || value > CULL_CCW) return kErrInvalidCall;
      cur_.cullMode = value;
      return kOk;
    case RS_SCISSORTESTENABLE:
      cur_.scissorOn = value != 0;
      return kOk;
    case RS_LIGHTING:
      cur_.lighting = value != 0;
      return kOk;
    case RS_LOCALVIEWER:
      cur_.localViewer = value != 0;
      return kOk;
    case RS_DIFFUSEMATERIALSOURCE:
      cur_.diffuseSource = value;
      return kOk;
    case RS_MULTISAMPLEANTIALIAS:
      cur_.multisampleOn = value != 0;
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
  Flush();
  frame_->AddClear(Reach(cur_), GlClearOp{flags, colour, z, stencil});
  Added();
  return kOk;
}

void GlDevice::SendClear(const GlOp& op) {
  MakeCurrent();
  const uint32_t flags = op.clear.flags;
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) {
    state_.ClearColour(op.clear.colour);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & 4) {
    state_.ClearStencil(GLint(op.clear.stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  const GlClearRect rect = ToGl(Clipped(op.reach));
  const float z = op.clear.z;
  if (flags & CLEAR_ZBUFFER) {
    // The depth buffer is only ever seen through depth-tested draws: its clear waits for
    // the first of them, and a frame that draws none never writes it.
    if (depthClear_.pending && !(depthClear_.rect == rect)) ClearDepthNow();
    depthClear_ = {true, rect, z};
  }
  if (!mask) return;
  ScissorTo(rect);
  glClear(mask);
}

void GlDevice::ClearDepthNow() {
  if (!depthClear_.pending) return;
  depthClear_.pending = false;
  state_.ClearDepth(depthClear_.z);
  ScissorTo(depthClear_.rect);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Where each part of a vertex of the format lies (-1: absent), and its size.
struct VertexLayout {
  int32_t normalAt = -1, colourAt = -1, texAt = -1;
  uint32_t size = 0;
};

VertexLayout LayoutOf(uint32_t fvf) {
  VertexLayout l;
  uint32_t offset = (fvf & FVF_XYZRHW) ? 16 : 12;
  if (fvf & FVF_NORMAL) {
    l.normalAt = int32_t(offset);
    offset += 12;
  }
  if (fvf & FVF_DIFFUSE) {
    l.colourAt = int32_t(offset);
    offset += 4;
  }
  if (fvf & FVF_SPECULAR) offset += 4;
  if (fvf & FVF_TEX1) {
    l.texAt = int32_t(offset);
    offset += 8;
  }
  l.size = offset;
  return l;
}

void GlDevice::ApplyTransform(const GlOp& op) {
  const GlDrawState& s = op.state;
  if (s.fvf & FVF_XYZRHW) {
    // Pixels with centres on integers, z straight into depth 0..1, never lit.
    state_.PixelProjection(width_, height_);
    state_.Viewport(0, 0, GLsizei(width_), GLsizei(height_), 0.0, 1.0);
    ScissorTo(ToGl(Clipped(op.reach)));
    state_.Switch(SW_LIGHTING, false);
    return;
  }
  // Direct3D's clip depth runs 0..w, GL's -w..w: z' = 2z - w.
  Matrix zfix = Identity();
  zfix.m[10] = 2.0f;
  zfix.m[14] = -1.0f;
  state_.Matrices(Multiply(s.projection, zfix), Multiply(s.world, s.view));
  ApplyViewport(s);
  if (partial_) {
    ScissorTo(ToGl(Clipped(op.reach)));
  } else {
    ApplyScissor(s);
    state_.Switch(SW_SCISSOR_TEST, s.scissorOn);
  }
  state_.Switch(SW_LIGHTING, s.lighting);
  if (s.lighting) {
    state_.ApplyMaterial(s.material);
    state_.LocalViewer(s.localViewer);
  }
}

void GlDevice::ApplyTextureStage(const GlDrawState& s) {
  auto* texture = static_cast<GlTexture*>(const_cast<void*>(s.texture));
  if (!texture) {
    state_.Switch(SW_TEXTURE_2D, false);
    return;
  }
  state_.Switch(SW_TEXTURE_2D, true);
  texture->Bind(state_, s.magFilter, s.minFilter);
  state_.Combiner(s.alphaOp);
}

void GlDevice::ApplyArrays(const GlOp& op) {
  const VertexLayout l = LayoutOf(op.state.fvf);
  const GLsizei stride = GLsizei(op.stride);
  const uint8_t* base = frame_->Vertices(op);
  state_.Switch(SW_VERTEX_ARRAY, true);
  glVertexPointer(3, GL_FLOAT, stride, base);
  state_.Switch(SW_NORMAL_ARRAY, l.normalAt >= 0);
  if (l.normalAt >= 0)
    glNormalPointer(GL_FLOAT, stride, base + l.normalAt);
  else
    glNormal3f(0, 0, 1);
  state_.Switch(SW_COLOR_ARRAY, l.colourAt >= 0);
  if (l.colourAt >= 0)
    // Direct3D colours are ARGB words: B, G, R, A in memory.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + l.colourAt);
  else
    glColor4f(1, 1, 1, 1);
  state_.Switch(SW_TEXTURE_COORD_ARRAY, l.texAt >= 0);
  if (l.texAt >= 0) glTexCoordPointer(2, GL_FLOAT, stride, base + l.texAt);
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
  // A stride shorter than the format's vertex would read the last vertices past the buffer.
  if (LayoutOf(fvf_).size > stride_) return kErrInvalidCall;
  const uint8_t* first = stream_->Data() + size_t(start) * stride_;
  cur_.fvf = fvf_;
  cur_.texture = texture_;
  const GlDrawState seen = Seen(cur_);
  if (!batch_.Empty() && batch_.Stride() == stride_ && SameDraw(seen, drawn_)) {
    batch_.Add(mode, first, vertices);
    return kOk;
  }
  Flush();
  drawn_ = seen;
  batch_.Start(fvf_, stride_, seen.texture, mode, first, vertices);
  return kOk;
}

AlphaKind GlDevice::DrawAlpha(const GlOp& op) {
  const GlDrawState& s = op.state;
  if (!s.blendOn || s.srcBlend != BLEND_SRCALPHA || s.destBlend != BLEND_INVSRCALPHA)
    return AlphaKind::kMixed;
  // Lit colours come from the material and the lighting.
  if (s.lighting) return AlphaKind::kMixed;
  const VertexLayout l = LayoutOf(s.fvf);
  const AlphaKind vertex = l.colourAt >= 0 ? VertexAlpha(frame_->Vertices(op), op.vertices,
                                                         op.stride, uint32_t(l.colourAt))
                                           : AlphaKind::kOne;
  auto* texture = static_cast<GlTexture*>(const_cast<void*>(s.texture));
  return FragmentAlpha(vertex, texture != nullptr,
                       texture ? texture->Alpha() : AlphaKind::kOne, s.alphaOp);
}

void GlDevice::Flush() {
  if (!batch_.Empty()) {
    const GlTexture* texture = BatchTexture();
    frame_->AddDraw(Reach(drawn_), drawn_, texture ? texture->Contents() : 0, batch_.Mode(),
                    batch_.Data(), batch_.Vertices(), batch_.Stride());
    batch_.Clear();
    Added();
  } else if (!keeping_) {
    SendOps();
  }
}

void GlDevice::Added() {
  const size_t i = frame_->Size() - 1;
  if (keeping_) {
    const bool same = i < shown_->Size() && SameOp(*frame_, i, *shown_, i) &&
                      (i > 0 || frame_->StandsAlone(Target()));
    differs_ = differs_ || !same;
    // Where part of a frame can be presented, a frame whose first op is the shown one's is
    // kept to its end, to be compared whole.
    keeping_ = same || (i > 0 && present_.Partial());
  }
  if (!keeping_) SendOps();
}

Result GlDevice::Present(const Rect*, const Rect*, WindowHandle, const void*) {
  Flush();
  GlDamage damage;
  if (!keeping_ || frame_->Size() == 0 || exposures_ != plat::WindowExposures())
    damage.Whole();
  else if (differs_ || frame_->Size() != shown_->Size())
    damage = FrameDamage(*frame_, *shown_, Target());
  if (damage.change == GlChange::kNone) {
    frame_->Reset();
    presented_ = {};
    return kOk;
  }
  const GlPixelRect target = Target();
  if (damage.change == GlChange::kPart && present_.Partial()) {
    const GlPixelRect part = damage.rect.Within(target);
    const int64_t area = int64_t(std::max(0, part.right - part.left)) *
                         std::max(0, part.bottom - part.top);
    // Most of the window is as well drawn whole.
    if (area * 4 < int64_t(width_) * height_ * 3) {
      PresentPart(part);
      return kOk;
    }
  }
  SendAll();
  MakeCurrent();
  present_.Whole(window_, width_, height_);
  presented_ = target;
  NextFrame();
  return kOk;
}

void GlDevice::PresentPart(const GlPixelRect& part) {
  presented_ = {};
  if (part.right > part.left && part.bottom > part.top) {
    partial_ = true;
    clip_ = part;
    SendAll();
    MakeCurrent();
    present_.Part(window_, part, height_);
    presented_ = part;
  }
  NextFrame();
}

void GlDevice::NextFrame() {
  std::swap(frame_, shown_);
  frame_->Reset();
  sent_ = 0;
  keeping_ = true;
  exposures_ = plat::WindowExposures();
  differs_ = false;
  partial_ = false;
}

void GlDevice::SendOps() {
  for (; sent_ < frame_->Size(); ++sent_) {
    const GlOp& op = (*frame_)[sent_];
    const GlPixelRect reach = Clipped(op.reach);
    // Nothing of the part being drawn.
    if (reach.right <= reach.left || reach.bottom <= reach.top) continue;
    if (partial_ && op.draw && Outside(op)) continue;
    if (op.draw)
      SendDraw(op);
    else
      SendClear(op);
  }
}

void GlDevice::SendDraw(const GlOp& op) {
  MakeCurrent();
  const GlDrawState& s = op.state;
  const AlphaKind alpha = DrawAlpha(op);
  // Blended away whole and writing no depth: the draws change no pixel.
  if (alpha == AlphaKind::kZero && !s.depthOn) return;
  if (s.depthOn) ClearDepthNow();
  ApplyRenderStates(s, alpha);
  ApplyTransform(op);
  const bool colourMaterial = s.lighting && (s.fvf & FVF_DIFFUSE) &&
                              s.diffuseSource == MCS_COLOR1;
  state_.Switch(SW_COLOR_MATERIAL, colourMaterial);
  ApplyTextureStage(s);
  ApplyArrays(op);
  glDrawArrays(op.mode, 0, GLsizei(op.vertices));
  // The vertex colours went into the material's diffuse colour.
  if (colourMaterial) state_.MaterialChanged();
}

}  // namespace

void FlushToGl(Device* device) {
  if (auto* gl = dynamic_cast<GlDevice*>(device)) gl->SendAll();
}

Rect PresentedPart(Device* device) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  const GlPixelRect r = gl ? gl->Presented() : GlPixelRect{};
  return {r.left, r.top, r.right, r.bottom};
}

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
