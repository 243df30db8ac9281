// The GL device's frames kept and presented. While a frame does the same work as the frame
// the window shows (GlFrame), its clears and draws are kept back; at its first difference
// they are sent, and the rest as they come. A frame that did the same work to its end draws
// the picture on the screen already, and its presentation leaves the window as it is. Where
// the window's buffer keeps the last frame (GlPresent), a frame that differs only in draws
// that can be bounded on the screen (GlDamage) stays kept back to its end, and is then sent
// whole, every op limited to the changed part, which alone is presented.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "Platform/Gfx/GlDeviceImpl.h"
#include "Platform/PlatMsg.h"

namespace plat::gfx::gl {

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

}  // namespace plat::gfx::gl
