// The GL implementation's device: Direct3D 9 fixed-function drawing on an OpenGL 2.1
// compatibility context. Every Direct3D convention the engine relies on is reproduced here:
// clip depth 0..1, clockwise front faces, top-left viewport and scissor origin, clears
// limited to the viewport, unlit pre-transformed vertices, ARGB vertex colours, the texture
// stage's alpha operations, emissive colour under lighting without lights, linear filtering.
// The state calls only record what is asked; a draw is gathered with the following draws of
// the same state until something it depends on changes (or the frame is cleared, ended,
// presented, fenced or a texture it uses is written), and only what differs from what the
// context was last told is sent with it. How frames are kept back and presented:
// GlDevicePresent.cpp. The device's class is GlDeviceImpl.h, its resources GlResources.h
// (textures in GlTexture.cpp, the rest in GlResources.cpp); what goes to GL: GlDeviceSend.cpp.
#include "Platform/Gfx/GlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstddef>

#include "Platform/Gfx/GlDeviceImpl.h"

namespace plat::gfx::gl {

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
