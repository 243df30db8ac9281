// A font file through FreeType into the font's glyph sheets, on the recording graphics device:
// every character of the game's range rendered, measured, and everything given back.
#include <cmath>
#include <string>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/FakeHost.h"

namespace {

plat::gfx::Recorder s_rec;

bool SetUp() {
  static tess::test::FakeHost host;
  plat::gfx::test::UseRecording(&s_rec);
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  static EngDevice* device = new EngDevice(host);
  EngFontSetLogMissingChars(0);
  return device->Create(1, 640, 480, 32, 60);
}

}  // namespace

TESS_FUZZ_TARGET(font) {
  static const bool ready = SetUp();
  FUZZ_REQUIRE(ready, "the recording device");
  FuzzLogRestart();
  static const std::string file = std::string(FuzzTempFolder()) + "/font.ttf";
  FuzzWriteFile(file.c_str(), data, size);
  s_rec.Clear();  // the record of calls would grow with every input
  const int before = s_rec.liveObjects;
  {
    EngFont font;
    // The game's character range at a small size, so that each input renders quickly.
    if (font.Create(file.c_str(), 0, 144, 12, 32, 127, nullptr, 0, 0.3f, 0.1f, 1.68f, 6.44f,
                    0.0f, 0.015f, 0.0f, 0.0f, 1)) {
      FUZZ_REQUIRE(std::isfinite(font.GetStringWidth("Tessaron 1.6 #~")), "a width");
    }
    font.Destroy();
  }
  FUZZ_REQUIRE(s_rec.liveObjects == before, "a font left graphics objects behind");
  return 0;
}
