#include <SDL2/SDL.h>

#include "Platform/Gfx/Gfx.h"

namespace plat::gfx {

namespace {
SystemFactory s_factory = nullptr;
}

void SetSystemFactory(SystemFactory factory) { s_factory = factory; }

System* Direct3DCreate(uint32_t sdkVersion) {
  if (sdkVersion != kSdkVersion && sdkVersion != kSdkVersionOld) return nullptr;
  return s_factory ? s_factory(sdkVersion) : CreateGlSystem(sdkVersion);
}

// The layer is built with the engine: every version the engine asks for is present.
bool CheckVersion(uint32_t sdkVersion, uint32_t) {
  return sdkVersion == kSdkVersion || sdkVersion == kSdkVersionOld;
}

void PrepareGlWindowAttributes(uint32_t samples, uint32_t depthBits, uint32_t stencilBits) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Direct3D's X8R8G8B8 back buffer has no alpha: destination alpha reads as 1.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, int(depthBits));
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, int(stencilBits));
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? int(samples) : 0);
}

}  // namespace plat::gfx
