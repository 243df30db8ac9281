/*
 * Stands in for the graphics system in tests: it draws nothing, writes calls as text into a
 * Recorder and answers from the queues and settings found there. UseRecording installs a factory
 * for the system, the system makes devices, and devices make surfaces, textures, buffers and
 * queries. They share one Recorder pointer and update its counters when released, so the Recorder
 * must outlive them. Many calls keep one order: log, take a scripted failure if one is queued,
 * then check the arguments and act. The texture, viewport, world matrix and stream set on a device
 * are gathered into one record at each draw.
 */
#include "Platform/Gfx/GfxRecording.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "Platform/Gfx/GfxMath.h"
#include "Platform/Gfx/GfxPixels.h"

namespace plat::gfx {

// Failures are queued under the bare call name, without arguments. Queuing BeginScene with times 2
// makes the next two calls fail and lets the third through; a count of 0 or less queues nothing.
void Recorder::FailNext(const std::string& call, Result result, int times) {
  for (int i = 0; i < times; ++i) failures_[call].push_back(result);
}

// Uses up the oldest failure queued for this name. When it answers false, result has not been
// written, so callers may read it only after true.
bool Recorder::TakeFailure(const std::string& call, Result* result) {
  auto it = failures_.find(call);
  if (it == failures_.end() || it->second.empty()) return false;
  *result = it->second.front();
  it->second.pop_front();
  return true;
}

// Matches the start of the logged text, so the prefix "SetTexture" also counts
// SetTextureStageState calls, while "SetTexture(" does not. An empty prefix counts the whole log.
int Recorder::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

namespace {

// The largest texture side the recording devices report and take.
constexpr uint32_t kMaxTextureSize = 4096;

// The attribute has the compiler check the arguments against the format. Text beyond 255
// characters is cut off, because vsnprintf stays within the buffer and ends it with a zero.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

class RecDevice;
class RecVertexBuffer;

// What every recorded resource shares: the recorder, and the device until it goes.
class RecResource {
 public:
  RecResource(Recorder* rec, RecDevice* owner);
  virtual ~RecResource() = default;
  // Called when the device is released before this resource. Drop then skips the device, which no
  // longer exists.
  void Orphan() { owner_ = nullptr; }
  uint32_t Drop();
  // The Release of every recorded resource.
  uint32_t Free() {
    // Drop has to come before the delete, because it passes this object to the device for removal.
    // There is no reference count: the first Release destroys the object, and the virtual
    // destructor makes the delete cover the whole derived class.
    Drop();
    delete this;
    return 0;
  }

 protected:
  Recorder* rec_;
  RecDevice* owner_;
};

class RecDevice final : public Device {
 public:
  RecDevice(Recorder* rec, const PresentParameters& pp, uint32_t adapter, uint32_t type)
      : rec_(rec), pp_(pp), adapter_(adapter), type_(type) {
    ++rec_->liveObjects;
    rec_->lastDevice = this;
  }
  void Add(RecResource* r) { children_.insert(r); }
  void Remove(RecResource* r);

  // Answers how many resources were still held, so a device released with one texture and one
  // buffer outstanding gives 2. Those resources are not freed: each is orphaned first, so that its
  // own later Release does not reach into the deleted device, and it stays in the live counts
  // until then.
  uint32_t Release() override {
    rec_->Log("Release(Device)");
    uint32_t live = uint32_t(children_.size());
    for (RecResource* r : children_) r->Orphan();
    --rec_->liveObjects;
    if (rec_->lastDevice == this) rec_->lastDevice = nullptr;
    delete this;
    return live;
  }
  // Takes the next scripted answer, and kOk once the queue is empty, so two queued errors give a
  // device that recovers on the third call. Present works the same way from its own queue.
  Result TestCooperativeLevel() override {
    rec_->Log("TestCooperativeLevel");
    if (rec_->cooperativeResults.empty()) return kOk;
    Result r = rec_->cooperativeResults.front();
    rec_->cooperativeResults.pop_front();
    return r;
  }
  // Only the type and the adapter index vary here; the other values are fixed, whereas
  // RecSystem::GetDeviceCaps reports the adapter's own settings. The call is not logged.
  Result GetDeviceCaps(Caps* caps) override {
    Result r;
    if (Fail("GetDeviceCaps", &r)) return r;
    *caps = Caps{type_,
                 adapter_,
                 DEVCAPS_HWTRANSFORMANDLIGHT,
                 PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE,
                 kMaxTextureSize,
                 kMaxTextureSize};
    return kOk;
  }
  Result GetBackBuffer(uint32_t, uint32_t, uint32_t, Surface** out) override;
  Result SetRenderState(uint32_t state, uint32_t value) override {
    return Logged(Format("SetRenderState(%u, %u)", state, value), "SetRenderState");
  }
  Result SetTextureStageState(uint32_t stage, uint32_t t, uint32_t value) override {
    return Logged(Format("SetTextureStageState(%u, %u, %u)", stage, t, value),
                  "SetTextureStageState");
  }
  Result SetSamplerState(uint32_t sampler, uint32_t t, uint32_t value) override {
    return Logged(Format("SetSamplerState(%u, %u, %u)", sampler, t, value), "SetSamplerState");
  }
  // The matrix is stored before a scripted failure is looked up, so a call that reports failure
  // still changes what DrawPrimitive records. A null argument is refused earlier and leaves no log
  // entry. SetMaterial and SetViewport keep the same order.
  Result SetTransform(uint32_t state, const Matrix* m) override {
    if (!m) return kErrInvalidCall;
    transforms_[state] = *m;
    return Logged(Format("SetTransform(%u)", state), "SetTransform");
  }
  Result SetMaterial(const Material* m) override {
    if (!m) return kErrInvalidCall;
    material_ = *m;
    return Logged("SetMaterial", "SetMaterial");
  }
  Result SetTexture(uint32_t stage, Texture* t) override {
    // Only stage 0 goes into the draw record; the other stages show up in the log alone.
    if (stage == 0) bound_ = t;
    return Logged(Format("SetTexture(%u, %s)", stage, t ? "texture" : "none"), "SetTexture");
  }
  Result SetViewport(const Viewport* v) override {
    if (!v) return kErrInvalidCall;
    viewport_ = *v;
    return Logged(Format("SetViewport(%u, %u, %u, %u)", v->x, v->y, v->width, v->height),
                  "SetViewport");
  }
  Result SetScissorRect(const Rect* r) override {
    if (!r) return kErrInvalidCall;
    return Logged(Format("SetScissorRect(%d, %d, %d, %d)", r->left, r->top, r->right, r->bottom),
                  "SetScissorRect");
  }
  Result Clear(uint32_t, const Rect*, uint32_t flags, Colour colour, float z, uint32_t) override {
    return Logged(Format("Clear(%u, 0x%08X, %g)", flags, colour, double(z)), "Clear");
  }
  Result BeginScene() override { return Logged("BeginScene", "BeginScene"); }
  Result EndScene() override { return Logged("EndScene", "EndScene"); }
  Result Present(const Rect*, const Rect*, WindowHandle, const void*) override {
    rec_->Log("Present");
    if (rec_->presentResults.empty()) return kOk;
    Result r = rec_->presentResults.front();
    rec_->presentResults.pop_front();
    return r;
  }
  Result CreateQuery(uint32_t type, Query** out) override;
  Result CreateOffscreenPlainSurface(uint32_t w, uint32_t h, uint32_t format, uint32_t pool,
                                     Surface** out, void*) override;
  Result ColorFill(Surface* s, const Rect*, Colour colour) override;
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                            VertexBuffer** out, void*) override;
  Result CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, uint32_t format,
                       uint32_t pool, Texture** out, void*) override;
  Result SetFVF(uint32_t fvf) override { return Logged(Format("SetFVF(0x%03X)", fvf), "SetFVF"); }
  Result SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset,
                         uint32_t stride) override;
  Result DrawPrimitive(uint32_t type, uint32_t start, uint32_t count) override {
    Matrix world{};
    MatrixIdentity(&world);
    // Looked up with count first, because indexing a missing key would insert an all-zero matrix.
    // A device whose world transform was never set therefore records the identity.
    if (transforms_.count(TS_WORLD)) world = transforms_[TS_WORLD];
    // The positions are copied out of the vertex buffer now, so refilling the buffer for the next
    // draw does not alter this record. The draw is kept even when a scripted failure is answered
    // below.
    rec_->draws.push_back({bound_, viewport_, world, type, count, Positions(start)});
    return Logged(Format("DrawPrimitive(%u, %u, %u)", type, start, count), "DrawPrimitive");
  }

  Recorder* rec() { return rec_; }
  const PresentParameters& present() const { return pp_; }

 private:
  bool Fail(const std::string& name, Result* r) { return rec_->TakeFailure(name, r); }
  // The log gets the full text with its arguments, while failures are looked up by the bare name,
  // so one queued failure fits whatever arguments come. Logging comes first, so a failed call is
  // still in the log.
  Result Logged(const std::string& call, const std::string& name) {
    rec_->Log(call);
    Result r;
    return Fail(name, &r) ? r : kOk;
  }

  Recorder* rec_;
  PresentParameters pp_;
  uint32_t adapter_, type_;
  std::set<RecResource*> children_;
  std::map<uint32_t, Matrix> transforms_;
  Material material_{};
  // The first vertices' x, y from the vertex buffer of stream 0.
  std::vector<std::pair<float, float>> Positions(uint32_t start) const;

  const Texture* bound_ = nullptr;
  Viewport viewport_{};
  struct {
    RecVertexBuffer* buffer;
    uint32_t offset, stride;
  } stream_{};
};

// Registers with the device, which must not be null here, and raises both counters. Drop undoes
// all three steps, so liveResources returns to its earlier value once each resource made has been
// released.
RecResource::RecResource(Recorder* rec, RecDevice* owner) : rec_(rec), owner_(owner) {
  ++rec_->liveObjects;
  ++rec_->liveResources;
  owner_->Add(this);
}

uint32_t RecResource::Drop() {
  if (owner_) owner_->Remove(this);
  --rec_->liveObjects;
  --rec_->liveResources;
  return 0;
}

class RecSurface final : public Surface, public RecResource {
 public:
  RecSurface(Recorder* rec, RecDevice* owner, const SurfaceDesc& desc)
      : RecResource(rec, owner), pixels_(desc) {}
  uint32_t Release() override { return Free(); }
  Result GetDesc(SurfaceDesc* d) override {
    if (!d) return kErrInvalidCall;
    *d = pixels_.Desc();
    return kOk;
  }
  // The rectangle is ignored and the whole surface is locked. A scripted failure returns before
  // the pixel store is touched, so the surface stays unlocked and a later LockRect can still
  // succeed.
  Result LockRect(LockedRect* l, const Rect*, uint32_t flags) override {
    rec_->Log(Format("Surface.LockRect(%u)", flags));
    Result r;
    return rec_->TakeFailure("Surface.LockRect", &r) ? r : pixels_.Lock(l);
  }
  Result UnlockRect() override {
    rec_->Log("Surface.UnlockRect");
    return pixels_.Unlock();
  }

 private:
  PixelStore pixels_;
};

class RecTexture final : public Texture, public RecResource {
 public:
  RecTexture(Recorder* rec, RecDevice* owner, const SurfaceDesc& desc)
      : RecResource(rec, owner), pixels_(desc) {}
  uint32_t Release() override { return Free(); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc* d) override {
    if (level != 0 || !d) return kErrInvalidCall;
    *d = pixels_.Desc();
    return kOk;
  }
  Result LockRect(uint32_t level, LockedRect* l, const Rect*, uint32_t) override {
    rec_->Log("Texture.LockRect");
    Result r;
    if (rec_->TakeFailure("Texture.LockRect", &r)) return r;
    // Only level 0 has pixels. A call for another level is still logged, and uses up a queued
    // failure if there is one, before it is refused.
    return level == 0 ? pixels_.Lock(l) : kErrInvalidCall;
  }
  Result UnlockRect(uint32_t level) override {
    rec_->Log("Texture.UnlockRect");
    return level == 0 ? pixels_.Unlock() : kErrInvalidCall;
  }

 private:
  PixelStore pixels_;
};

class RecVertexBuffer final : public VertexBuffer, public RecResource {
 public:
  RecVertexBuffer(Recorder* rec, RecDevice* owner, uint32_t length)
      : RecResource(rec, owner), bytes_(length) {}
  uint32_t Release() override { return Free(); }
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override {
    rec_->Log("VertexBuffer.Lock");
    Result r;
    if (rec_->TakeFailure("VertexBuffer.Lock", &r)) return r;
    // Comparing size with what is left after offset avoids an overflowing sum. In a 64-byte
    // buffer, offset 48 takes a size of up to 16, and 17 is refused.
    if (!data || offset > bytes_.size() || size > bytes_.size() - offset) return kErrInvalidCall;
    *data = bytes_.data() + offset;
    return kOk;
  }
  Result Unlock() override {
    rec_->Log("VertexBuffer.Unlock");
    return kOk;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class RecQuery final : public Query, public RecResource {
 public:
  RecQuery(Recorder* rec, RecDevice* owner) : RecResource(rec, owner) {}
  uint32_t Release() override { return Free(); }
  Result Issue(uint32_t flags) override {
    rec_->Log(Format("Query.Issue(%u)", flags));
    Result r;
    if (rec_->TakeFailure("Query.Issue", &r)) return r;
    // Each Issue restarts the wait. With queryPendingPolls at 2, GetData answers kFalse twice and
    // then kOk; a scripted GetData failure returns early and does not use up one of those polls.
    pending_ = rec_->queryPendingPolls;
    return kOk;
  }
  Result GetData(void*, uint32_t, uint32_t flags) override {
    rec_->Log(Format("Query.GetData(%u)", flags));
    Result r;
    if (rec_->TakeFailure("Query.GetData", &r)) return r;
    if (pending_ > 0) {
      --pending_;
      return kFalse;
    }
    return kOk;
  }

 private:
  int pending_ = 0;
};

Result RecDevice::SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset,
                                  uint32_t stride) {
  // The cast requires a buffer made by a recording device. A null buffer is stored as such, and
  // Positions then finds no vertices.
  if (stream == 0) stream_ = {static_cast<RecVertexBuffer*>(vb), offset, stride};
  return Logged(
      Format("SetStreamSource(%u, %s, %u, %u)", stream, vb ? "buffer" : "none", offset, stride),
      "SetStreamSource");
}

void RecDevice::Remove(RecResource* r) {
  children_.erase(r);
  // Forgets a released vertex buffer, so that Positions does not read freed memory. The cast to
  // RecResource is needed because, with two base classes, the two pointers can only be compared as
  // the same base type.
  if (stream_.buffer && static_cast<RecResource*>(stream_.buffer) == r) stream_ = {};
}

std::vector<std::pair<float, float>> RecDevice::Positions(uint32_t start) const {
  std::vector<std::pair<float, float>> out;
  // A stride under 8 bytes cannot hold the two floats of x and y, so such a stream gives no
  // positions.
  if (!stream_.buffer || stream_.stride < 8) return out;
  const std::vector<uint8_t>& bytes = stream_.buffer->Bytes();
  // Reads at most four vertices and stops at the first that does not fit. With stride 20, offset
  // 0, start 4 and 128 bytes, the vertices at 80, 100 and 120 are taken and the one at 140 ends
  // the loop.
  for (uint32_t i = 0; i < 4; ++i) {
    const size_t at = stream_.offset + size_t(start + i) * stream_.stride;
    if (at + 8 > bytes.size()) break;
    float xy[2];
    memcpy(xy, bytes.data() + at, sizeof xy);
    out.emplace_back(xy[0], xy[1]);
  }
  return out;
}

// Makes a new surface at each call, which the caller must release like any other resource. Its
// size is the one CreateDevice settled on, after zero sizes were filled in.
Result RecDevice::GetBackBuffer(uint32_t, uint32_t, uint32_t, Surface** out) {
  Result r;
  if (Fail("GetBackBuffer", &r)) return r;
  if (!out) return kErrInvalidCall;
  SurfaceDesc d{pp_.backBufferFormat, RTYPE_SURFACE,       USAGE_RENDERTARGET,
                POOL_DEFAULT,         pp_.multiSampleType, pp_.multiSampleQuality,
                pp_.backBufferWidth,  pp_.backBufferHeight};
  *out = new RecSurface(rec_, this, d);
  return kOk;
}

Result RecDevice::CreateQuery(uint32_t type, Query** out) {
  rec_->Log(Format("CreateQuery(%u)", type));
  Result r;
  if (Fail("CreateQuery", &r)) return r;
  // Only event queries exist here; a null out gets the same answer as an unsupported type.
  if (!out || type != QUERYTYPE_EVENT) return kErrNotAvailable;
  *out = new RecQuery(rec_, this);
  return kOk;
}

Result RecDevice::CreateOffscreenPlainSurface(uint32_t w, uint32_t h, uint32_t format,
                                              uint32_t pool, Surface** out, void*) {
  rec_->Log(Format("CreateOffscreenPlainSurface(%u, %u, %u, %u)", w, h, format, pool));
  Result r;
  if (Fail("CreateOffscreenPlainSurface", &r)) return r;
  // The formats the GL implementation takes, so that a test sees what the program would.
  if (!out || w == 0 || h == 0 || FormatBytesPerPixel(format) == 0) return kErrInvalidCall;
  *out = new RecSurface(rec_, this, SurfaceDesc{format, RTYPE_SURFACE, 0, pool, 0, 0, w, h});
  return kOk;
}

// Only the call and its colour are recorded; the surface's pixels keep their contents.
Result RecDevice::ColorFill(Surface* s, const Rect*, Colour colour) {
  rec_->Log(Format("ColorFill(0x%08X)", colour));
  Result r;
  if (Fail("ColorFill", &r)) return r;
  return s ? kOk : kErrInvalidCall;
}

Result RecDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     VertexBuffer** out, void*) {
  rec_->Log(Format("CreateVertexBuffer(%u, %u, 0x%03X, %u)", length, usage, fvf, pool));
  Result r;
  if (Fail("CreateVertexBuffer", &r)) return r;
  if (!out || length == 0) return kErrInvalidCall;
  *out = new RecVertexBuffer(rec_, this, length);
  return kOk;
}

Result RecDevice::CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
                                uint32_t format, uint32_t pool, Texture** out, void*) {
  rec_->Log(Format("CreateTexture(%u, %u, %u, %u, %u, %u)", w, h, levels, usage, format, pool));
  Result r;
  if (Fail("CreateTexture", &r)) return r;
  if (!out || w == 0 || h == 0 || w > kMaxTextureSize || h > kMaxTextureSize)
    return kErrInvalidCall;
  // The recorder can force another format, whatever was asked for. The log above keeps the
  // requested one, while GetLevelDesc and the lock's pitch follow the forced one, and a forced
  // format without a pixel size fails with kErrNotAvailable.
  if (rec_->textureFormat) format = rec_->textureFormat;
  if (FormatBytesPerPixel(format) == 0) return kErrNotAvailable;
  *out = new RecTexture(rec_, this, SurfaceDesc{format, RTYPE_TEXTURE, usage, pool, 0, 0, w, h});
  return kOk;
}

class RecSystem final : public System {
 public:
  explicit RecSystem(Recorder* rec) : rec_(rec) {
    ++rec_->liveObjects;
    ++rec_->systemsMade;
  }
  uint32_t Release() override {
    --rec_->liveObjects;
    delete this;
    return 0;
  }
  uint32_t GetAdapterCount() override { return uint32_t(rec_->adapters.size()); }
  Result GetAdapterIdentifier(uint32_t a, uint32_t, AdapterIdentifier* id) override {
    Result r;
    if (rec_->TakeFailure("GetAdapterIdentifier", &r)) return r;
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !id) return kErrInvalidCall;
    *id = AdapterIdentifier{};
    snprintf(id->driver, sizeof id->driver, "%s", "recording");
    snprintf(id->description, sizeof id->description, "%s", ad->description.c_str());
    snprintf(id->deviceName, sizeof id->deviceName, "display %u", a);
    return kOk;
  }
  uint32_t GetAdapterModeCount(uint32_t a, uint32_t format) override {
    const RecordingAdapter* ad = Adapter(a);
    uint32_t n = 0;
    if (ad)
      for (const DisplayMode& m : ad->modes) n += m.format == format;
    return n;
  }
  // The index counts only modes of the given format, since it is decremented only after the format
  // matches. Among formats A, B, A, index 1 for A finds the third mode. Valid indices run from 0
  // to GetAdapterModeCount - 1 for the same format.
  Result EnumAdapterModes(uint32_t a, uint32_t format, uint32_t index, DisplayMode* out) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !out) return kErrInvalidCall;
    for (const DisplayMode& m : ad->modes)
      if (m.format == format && index-- == 0) {
        *out = m;
        return kOk;
      }
    return kErrInvalidCall;
  }
  Result GetAdapterDisplayMode(uint32_t a, DisplayMode* out) override {
    Result r;
    if (rec_->TakeFailure("GetAdapterDisplayMode", &r)) return r;
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !out) return kErrInvalidCall;
    *out = ad->desktop;
    return kOk;
  }
  Result GetDeviceCaps(uint32_t a, uint32_t type, Caps* caps) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !caps || !HasType(*ad, type)) return kErrNotAvailable;
    *caps = Caps{type, a, ad->devCaps, ad->presentIntervals, kMaxTextureSize, kMaxTextureSize};
    return kOk;
  }
  Result CheckDeviceType(uint32_t a, uint32_t type, uint32_t adapterFormat, uint32_t bbFormat,
                         uint32_t) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !HasType(*ad, type)) return kErrNotAvailable;
    // The back buffer must match the adapter's format, except that one with alpha is also accepted
    // over X8R8G8B8. The reverse pairing is refused.
    bool ok =
        bbFormat == adapterFormat || (adapterFormat == FMT_X8R8G8B8 && bbFormat == FMT_A8R8G8B8);
    return ok ? kOk : kErrNotAvailable;
  }
  Result CheckDeviceFormat(uint32_t a, uint32_t type, uint32_t, uint32_t usage, uint32_t rtype,
                           uint32_t format) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !HasType(*ad, type)) return kErrNotAvailable;
    // Only depth-stencil use is checked against the adapter's list, and only for surfaces. For any
    // other use, an existing adapter and device type are enough.
    if (usage & USAGE_DEPTHSTENCIL) {
      for (uint32_t f : ad->depthFormats)
        if (f == format && rtype == RTYPE_SURFACE) return kOk;
      return kErrNotAvailable;
    }
    return kOk;
  }
  Result CheckDepthStencilMatch(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    return kOk;
  }
  Result CheckDeviceMultiSampleType(uint32_t a, uint32_t type, uint32_t format, uint32_t,
                                    uint32_t ms, uint32_t* quality) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad || !HasType(*ad, type)) return kErrNotAvailable;
    // A format on the conflict list rules out every multisample type but 0. Type 0 skips that
    // list, yet must still appear in multiSampleTypes to be accepted.
    if (ms != 0)
      for (uint32_t f : ad->multiSampleConflicts)
        if (f == format) return kErrNotAvailable;
    for (uint32_t t : ad->multiSampleTypes)
      if (t == ms) {
        if (quality) *quality = 1;
        return kOk;
      }
    return kErrNotAvailable;
  }
  bool GetRegistryDisplaySize(uint32_t a, uint32_t* w, uint32_t* h) override {
    const RecordingAdapter* ad = Adapter(a);
    if (!ad) return false;
    *w = ad->registryWidth;
    *h = ad->registryHeight;
    return true;
  }
  Result CreateDevice(uint32_t a, uint32_t type, WindowHandle, uint32_t flags,
                      PresentParameters* pp, Device** out) override {
    rec_->Log(Format("CreateDevice(%u, %u, 0x%X)", a, type, flags));
    Result r;
    if (rec_->TakeFailure("CreateDevice", &r)) return r;
    if (!pp || !out || !Adapter(a)) return kErrInvalidCall;
    // Saved before the zero sizes are replaced, so a test sees the parameters as the program
    // passed them.
    rec_->lastPresent = *pp;
    // One zero side replaces both: 800 by 0 becomes 640 by 480 unless the recorder sets a size.
    // The result is written back to the caller's structure, and the device keeps the same values.
    if (pp->backBufferWidth == 0 || pp->backBufferHeight == 0) {
      pp->backBufferWidth = rec_->backBufferWidth ? rec_->backBufferWidth : 640;
      pp->backBufferHeight = rec_->backBufferHeight ? rec_->backBufferHeight : 480;
    }
    *out = new RecDevice(rec_, *pp, a, type);
    return kOk;
  }

 private:
  // Null for an index past the end, which the callers turn into an error, false or a count of 0.
  // The list is looked up at each call, so changes to the recorder's adapters take effect at once.
  const RecordingAdapter* Adapter(uint32_t a) const {
    return a < rec_->adapters.size() ? &rec_->adapters[a] : nullptr;
  }
  static bool HasType(const RecordingAdapter& ad, uint32_t type) {
    for (uint32_t t : ad.deviceTypes)
      if (t == type) return true;
    return false;
  }
  Recorder* rec_;
};

Recorder* s_recorder = nullptr;

System* MakeRecordingSystem(uint32_t) {
  // Reads the recorder when a system is asked for, not when the factory was installed. Setting
  // failCreateSystem makes creation answer null.
  if (!s_recorder || s_recorder->failCreateSystem) return nullptr;
  return new RecSystem(s_recorder);
}

}  // namespace

namespace test {
// Keeps the pointer without owning it. Passing null removes the recording factory, but systems and
// devices already made go on using their old recorder.
void UseRecording(Recorder* recorder) {
  s_recorder = recorder;
  SetSystemFactory(recorder ? MakeRecordingSystem : nullptr);
}
}  // namespace test

}  // namespace plat::gfx
