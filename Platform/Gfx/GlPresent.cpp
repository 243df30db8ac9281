#include "Platform/Gfx/GlPresent.h"

#include <EGL/egl.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

namespace plat::gfx::gl {

namespace {

// Mesa's software renderers, whose buffers stay as drawn until the program draws again.
bool SoftwareRenderer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer &&
         (strncmp(renderer, "llvmpipe", 8) == 0 || strncmp(renderer, "softpipe", 8) == 0);
}

bool HasWord(const char* list, const char* word) {
  const size_t n = strlen(word);
  for (const char* at = list; at && (at = strstr(at, word)) != nullptr; at += n)
    if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}

}  // namespace

void GlPresent::Probe(SDL_Window* window) {
  kind_ = Kind::kSwap;
  // A multisampled buffer is resolved into the window's pixels: what it keeps is not known.
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  if (sampleBuffers != 0 || !SoftwareRenderer()) return;
  if (ProbeCopy(window))
    kind_ = Kind::kCopy;
  else if (ProbeKeptSwap())
    kind_ = Kind::kKeptSwap;
}

bool GlPresent::ProbeCopy(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using QueryExtensions = const char* (*)(Display*, int);
  using CurrentDrawable = unsigned long (*)();
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto current = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  Display* display = info.info.x11.display;
  // The context must be GLX's on this very window, not EGL's on X11.
  if (!query || !current || current() != info.info.x11.window ||
      !HasWord(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
    return false;
  copy_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  display_ = display;
  drawable_ = info.info.x11.window;
  return copy_ != nullptr;
}

bool GlPresent::ProbeKeptSwap() {
  // Only the offscreen driver is known to draw through EGL (asking EGL under GLX is not safe).
  if (strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0) return false;
  using CurrentDisplay = EGLDisplay (*)();
  using CurrentSurface = EGLSurface (*)(EGLint);
  using QuerySurface = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint*);
  auto display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
  auto surface = reinterpret_cast<CurrentSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
  auto query = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
  if (!display || !surface || !query) return false;
  const EGLDisplay d = display();
  const EGLSurface s = surface(EGL_DRAW);
  if (d == EGL_NO_DISPLAY || s == EGL_NO_SURFACE) return false;
  EGLint behaviour = 0;
  if (query(d, s, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED) return true;
  // A swap does nothing to a pixel buffer; only a pixel buffer answers for its largest-size
  // flag (the value is left as it was for any other surface).
  const EGLint unanswered = -1;
  EGLint largest = unanswered;
  return query(d, s, EGL_LARGEST_PBUFFER, &largest) && largest != unanswered;
}

void GlPresent::Part(SDL_Window* window, const GlPixelRect& part, uint32_t h) {
  if (kind_ == Kind::kCopy) {
    copy_(display_, drawable_, part.left, int(h) - part.bottom, part.right - part.left,
          part.bottom - part.top);
    return;
  }
  SDL_GL_SwapWindow(window);
}

void GlPresent::Whole(SDL_Window* window, uint32_t w, uint32_t h) {
  if (kind_ == Kind::kCopy) {
    Part(window, {0, 0, int32_t(w), int32_t(h)}, h);
    return;
  }
  SDL_GL_SwapWindow(window);
}

}  // namespace plat::gfx::gl
