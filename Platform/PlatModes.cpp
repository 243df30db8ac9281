/*
 * Answers what display 0 and the GL driver offer, with SDL's pixel formats turned into Direct3D's
 * numbers. The functions share one static state, in which values scripted by the test functions
 * come before the real display. Sample counts are probed at the first query that needs them and
 * kept from then on. The probe asks the driver for its list and, failing that, tries one count
 * after another.
 */
#include "Platform/PlatModes.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <vector>

#include "Platform/PlatCore.h"

namespace plat {
namespace {
struct State {
  bool scripted = false;
  std::vector<DisplayMode> modes;
  bool hasDesktop = false;
  DisplayMode desktop;
  test::MultisampleFn multisample = nullptr;
  bool probed = false;
  // Indexed by the sample count itself, so 16 samples need 17 entries.
  bool samples[17] = {};
};
State g;

uint32_t FormatOf(Uint32 sdl) {
  switch (sdl) {
    case SDL_PIXELFORMAT_ARGB8888:
      return kFmtA8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
      return kFmtR5G6B5;
    case SDL_PIXELFORMAT_RGB555:
      return kFmtX1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555:
      return kFmtA1R5G5B5;
    case SDL_PIXELFORMAT_ARGB4444:
      return kFmtA4R4G4B4;
    case SDL_PIXELFORMAT_RGB444:
      return kFmtX4R4G4B4;
    case SDL_PIXELFORMAT_RGB24:
      return kFmtR8G8B8;
    default:
      break;
  }
  // A format without a case above goes by its bit depth: another 16-bit order counts as R5G6B5,
  // and whatever is neither 16 nor 15 bits as X8R8G8B8.
  int bits = SDL_BITSPERPIXEL(sdl);
  if (bits == 16) return kFmtR5G6B5;
  if (bits == 15) return kFmtX1R5G5B5;
  return kFmtX8R8G8B8;
}

// Without the query below: asks for a visual with the count and keeps it only when the visual
// has exactly that many (a hidden window and context for each count).
bool ProbeSamples(int count) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, count);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  bool ok = false;
  if (w) {
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    int got = 0;
    // The driver may grant another count than the one asked for: a request for 3 that yields 4
    // must not list 3 as supported.
    if (ctx && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0) ok = got == count;
    if (ctx) SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
  }
  // SDL keeps these attributes for the next GL window too, which would otherwise ask for the
  // probe's multisampling.
  SDL_GL_ResetAttributes();
  return ok;
}

// The exact sample counts the driver gives a multisampled colour buffer, asked of one
// hidden context (the counts its visuals offer too). False when the context cannot be had
// or the driver cannot be asked.
bool QuerySampleCounts() {
  SDL_GL_ResetAttributes();
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  bool asked = false;
  if (SDL_GLContext ctx = SDL_GL_CreateContext(w)) {
    auto query = reinterpret_cast<PFNGLGETINTERNALFORMATIVPROC>(
        SDL_GL_GetProcAddress("glGetInternalformativ"));
    if (query && SDL_GL_ExtensionSupported("GL_ARB_internalformat_query")) {
      GLint n = 0;
      query(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
      // The clamp keeps a negative or huge answer from sizing the vector.
      std::vector<GLint> counts(size_t(std::clamp(n, 0, 64)));
      if (!counts.empty())
        query(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, GLsizei(counts.size()), counts.data());
      for (GLint c : counts)
        if (c >= 2 && c <= 16) g.samples[c] = true;
      // Set even when the list is empty: the driver has answered, so ProbeOnce skips the trial of
      // each count.
      asked = true;
    }
    SDL_GL_DeleteContext(ctx);
  }
  SDL_DestroyWindow(w);
  SDL_GL_ResetAttributes();
  return asked;
}

void ProbeOnce() {
  if (g.probed) return;
  // Set before the work, so a failed probe is not repeated and its counts stay unsupported.
  g.probed = true;
  if (!VideoInit()) return;
  if (QuerySampleCounts()) return;
  for (int count = 2; count <= 16; count++) g.samples[count] = ProbeSamples(count);
}
}  // namespace

int ListModes(DisplayMode* out, int max) {
  if (g.scripted) {
    int n = 0;
    for (const DisplayMode& m : g.modes)
      if (n < max) out[n++] = m;
    return n;
  }
  if (!VideoInit()) return -1;
  int count = SDL_GetNumDisplayModes(0);
  if (count < 0) return -1;
  int n = 0;
  for (int i = 0; i < count && n < max; i++) {
    SDL_DisplayMode m;
    // A skipped mode takes no slot, so out is filled without gaps and the result can be below
    // SDL's count.
    if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w < 1 || m.h < 1) continue;
    out[n++] = DisplayMode{m.w, m.h, m.refresh_rate, FormatOf(m.format)};
  }
  return n;
}

bool DesktopMode(DisplayMode* out) {
  if (!out) return false;
  if (g.scripted) {
    if (g.hasDesktop) *out = g.desktop;
    return g.hasDesktop;
  }
  SDL_DisplayMode m;
  if (!VideoInit() || SDL_GetDesktopDisplayMode(0, &m) != 0 || m.w < 1) return false;
  *out = DisplayMode{m.w, m.h, m.refresh_rate, FormatOf(m.format)};
  return true;
}

int MultisampleQualityLevels(uint32_t format, int type) {
  if (g.multisample) return g.multisample(format, type);
  if (type == 0) return 1;
  // Type 1 and all types outside the array end here, before samples is indexed.
  if (type < 2 || type > 16) return 0;
  ProbeOnce();
  return g.samples[type] ? 1 : 0;
}

namespace test {
void SetModes(const std::vector<DisplayMode>* modes, const DisplayMode* desktop) {
  // The mode list alone switches scripting on: a desktop given without one is stored, but
  // DesktopMode still asks SDL.
  g.scripted = modes != nullptr;
  g.modes = modes ? *modes : std::vector<DisplayMode>{};
  g.hasDesktop = desktop != nullptr;
  if (desktop) g.desktop = *desktop;
}
void SetMultisample(MultisampleFn fn) { g.multisample = fn; }
}  // namespace test

}  // namespace plat
