// The GL device's class (shared by the GL device's own files only; GlDevice.cpp tells how the
// device works): its Direct3D-shaped calls, which record the state and gather the draws
// (GlDevice.cpp), the sending of the frame's clears and draws to GL (GlDeviceSend.cpp), and
// the frame keeping and presentation (GlDevicePresent.cpp).
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "Platform/Gfx/GfxPixels.h"
#include "Platform/Gfx/GlAlpha.h"
#include "Platform/Gfx/GlBatch.h"
#include "Platform/Gfx/GlDamage.h"
#include "Platform/Gfx/GlDevice.h"
#include "Platform/Gfx/GlDrawState.h"
#include "Platform/Gfx/GlFrame.h"
#include "Platform/Gfx/GlPresent.h"
#include "Platform/Gfx/GlResources.h"
#include "Platform/Gfx/GlState.h"

namespace plat::gfx::gl {

// The GL blend factor of a Direct3D one (ONE for one it does not know).
GLenum BlendFactor(uint32_t b);

// A clear's rectangle in GL's window coordinates.
struct GlClearRect {
  GLint x = 0, y = 0, w = 0, h = 0;
  bool operator==(const GlClearRect& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

// Where each part of a vertex of the format lies (-1: absent), and its size.
struct VertexLayout {
  int32_t normalAt = -1, colourAt = -1, texAt = -1;
  uint32_t size = 0;
};

VertexLayout LayoutOf(uint32_t fvf);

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

}  // namespace plat::gfx::gl
