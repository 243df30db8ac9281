#include "Tests/Support/GlDrivers.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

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
