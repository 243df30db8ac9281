#include "Tests/Support/GlDrivers.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace tess::test {

namespace {
int PinOne(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  for (const char* part : {"libGL", "libEGL", "libglapi", "/dri/", "libgallium", "libLLVM"})
    if (strstr(name, part)) {
      // Already loaded: this only adds a reference that is never given back.
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      break;
    }
  return 0;
}
}  // namespace

void PinGlDrivers() { dl_iterate_phdr(PinOne, nullptr); }

bool LoadAndPinGlDrivers(std::string* why) {
  // The driver is named too: one an earlier test left up would stand in for the x11 one.
  auto failed = [why](const char* step) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (why)
      *why = std::string(step) + " on the " + (driver ? driver : "no") + " video driver: " +
             SDL_GetError();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failed("video");
  bool ok = SDL_GL_LoadLibrary(nullptr) == 0 || failed("GL library");
  if (ok) {
    PinGlDrivers();
    SDL_Window* window = SDL_CreateWindow("pin", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    ok = context != nullptr || failed(window ? "GL context" : "GL window");
    if (context) SDL_GL_DeleteContext(context);
    PinGlDrivers();  // the driver proper comes with the first context
    if (window) SDL_DestroyWindow(window);
    SDL_GL_UnloadLibrary();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace tess::test

// The GL drivers keep a few buffers of their own until the process ends; the drivers are
// not the program's code, so the leak checker leaves their allocations out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n";
}

// The software driver's shader compiler keeps thread-local data in a library loaded at run
// time, whose block the C library allocates with malloc on the thread's first use. The
// sanitizer runtime of this toolchain takes any such block that starts 16 bytes into a page for
// one with an old C library's header in front, reads a start and a size from the bytes before
// it, and its leak check then crashes scanning that made-up range at exit ("Tracer caught
// signal 11"), whenever the heap's layout puts the block there. Without the interception the
// blocks are still scanned: they are heap blocks reached through the thread's own table.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
