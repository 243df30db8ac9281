// The resources' tie to their device, the vertex buffers' release, and the fenced resources:
// an off-screen surface's fill leaves a fence that its next lock waits on, and an event query
// answers from its fence (or, without fences, from glFinish).
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstring>

#include "Platform/Gfx/GlDeviceImpl.h"
#include "Platform/Gfx/GlResources.h"

namespace plat::gfx::gl {

namespace {

// The longest a wait on a fence blocks before it answers that the GPU is not done yet.
constexpr GLuint64 kFenceWaitNs = 1000000000ull;

}  // namespace

GlResource::GlResource(GlDevice* owner) : owner_(owner) { owner_->Add(this); }

void GlResource::Drop() {
  if (owner_) owner_->Remove(this);
  owner_ = nullptr;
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

}  // namespace plat::gfx::gl
