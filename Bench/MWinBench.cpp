// One toolkit frame for a screen of 40 sliced, labelled buttons: the tick, the routing of a
// pointer move (the hover moves from button to button) and the render, on the recording
// device (which also formats a line for every device call, so the figure is an upper bound
// of the toolkit's own cost); and the same frame without a device (tick and routing only).
// Also a frame of a screen holding one of every kind (an editing text field, a list, a check
// box, a choice, a slider, a scrolled panel of 40 rows, a colour picker, a gauge and a script
// of wrapped paragraphs), on the recording and the GL device.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bench/BenchGl.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxRecording.h"
// The tests' own stand-in host and UI font, so that the benchmark draws what they check.
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/FontFixture.h"

namespace {

constexpr i32 kColumns = 5, kRows = 8;

// A 64 x 64 uncompressed 24-bit TGA skin: a frame around a lighter middle.
std::string WriteSkin() {
  std::string path =
      std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/mwin_bench_skin.tga";
  unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 24, 0x20};
  std::vector<unsigned char> pixels(64 * 64 * 3);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool frame = x < 16 || x >= 48 || y < 16 || y >= 48;
      unsigned char* p = &pixels[size_t(y * 64 + x) * 3];
      p[0] = frame ? 60 : 200;
      p[1] = frame ? 80 : 180;
      p[2] = frame ? 120 : 160;
    }
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(header, 1, sizeof(header), f);
    fwrite(pixels.data(), 1, pixels.size(), f);
    fclose(f);
  }
  return path;
}

// The screen: one 640 x 480 window of 40 buttons with the sliced skin and a label each.
void BuildScreen(MWin* mw, const std::string& skin) {
  MWinTextures* t = mw->GetTextures();
  t->AddTexture("Skin", skin.c_str(), 0, 0);
  t->AddTextureButton("Button", "Skin", 0, 0, 1, 1, "Skin", 0, 0, 1, 1, "Skin", 0, 0, 1, 1, "", 0,
                      0, 0, 0);
  t->SetTexButDrawStyle("Button", 3, 0.25f, 8, 3, 0.25f, 8);
  mw->Startup();
  MWinWindowInfo info{};
  info.w = 640;
  info.h = 480;
  snprintf(info.windowTexBut, sizeof(info.windowTexBut), "MWIN_TEXBUT_NONE");
  MWinWindow* w = mw->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
  for (i32 i = 0; i < kColumns * kRows; ++i) {
    char id[16];
    snprintf(id, sizeof(id), "Button %d", i);
    MWinButton* b = w->AddButton(id, MWIN_BUTTON_BASIC, "Button", id, 10 + f32(i % kColumns) * 125,
                                 10 + f32(i / kColumns) * 58, 115, 48);
    b->SetFont("Main");
    b->SetSimpleCallback([] {});
  }
}

// The pointer visits the buttons in turn, so every frame moves the hover.
void Frame(MWin* mw, i32 frame) {
  const i32 i = frame % (kColumns * kRows);
  mw->Tick();
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, 60 + (i % kColumns) * 125, 30 + (i / kColumns) * 58);
  mw->Render();
}

const char* Row(i32 i) {
  static char text[16];
  snprintf(text, sizeof(text), "Row %d", i);
  return text;
}

// One of every kind on the sliced skin; the text field edits.
void BuildEveryKind(MWin* mw, const std::string& skin) {
  BuildScreen(mw, skin);
  MWinWindow* w = mw->GetWindowFromIDs("Main", "W");
  w->RemoveAllButtons();
  auto add = [&](const char* id, i32 kind, f32 x, f32 y, f32 bw, f32 bh) {
    MWinButton* b = w->AddButton(id, kind, "Button", id, x, y, bw, bh);
    b->SetFont("Main");
    return b;
  };
  MWinButton* edit = add("Edit", MWIN_BUTTON_TEXTEDIT, 10, 10, 200, 30);
  edit->TextEditSetLength(30);
  edit->TextEditStartEditing();
  add("List", MWIN_BUTTON_LIST, 220, 10, 150, 30)->ListSetStringsCallback(40, Row);
  add("Check", MWIN_BUTTON_CHECKBOX, 380, 10, 120, 30);
  static const char* kChoices[] = {"One", "Two", "Three"};
  add("Choice", MWIN_BUTTON_CHOICE, 10, 50, 300, 30)->ChoiceSetStrings(3, kChoices);
  add("Slider", MWIN_BUTTON_SLIDER, 320, 50, 300, 30);
  MWinButton* panel = add("Panel", MWIN_BUTTON_PANEL, 10, 90, 200, 300);
  panel->PanelSetStringsCallback(40, 12, Row);
  panel->PanelSetPos(20, 0, 0);
  add("Colour", MWIN_BUTTON_COLOUR, 220, 90, 200, 140);
  add("Gauge", MWIN_BUTTON_GAUGE, 430, 90, 140, 140);
  MWinButton* script = add("Script", MWIN_BUTTON_SCRIPT, 220, 240, 400, 150);
  std::string text;
  for (i32 i = 0; i < 6; ++i)
    text += "<1>Heading\nA paragraph long enough to wrap over several lines of the script.\n";
  script->ScriptSetText(text.c_str());
}

// The pointer moves over the every-kind screen.
void EveryKindFrame(MWin* mw, i32 frame) {
  mw->Tick();
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, 20 + (frame % 60) * 10, 100 + (frame % 30) * 10);
  mw->Render();
}

using ScreenBuilder = void (*)(MWin* mw, const std::string& skin);

// The toolkit with the UI font as "Main" on a device of the tests' stand-in host.
class Toolkit {
 public:
  explicit Toolkit(plat::gfx::WindowHandle window, ScreenBuilder build = BuildScreen) {
    host_.sdlWindow = window;
    host_.Install();
    g_EngMiscScreenWidth = 640;
    g_EngMiscScreenHeight = 480;
    device_ = new EngDevice(host_);
    if (!device_->Create(1, 640, 480, 32, 60)) return;
    EngFontSetLogMissingChars(0);
    tess::test::CreateUiFont(&font_);
    mw = new MWin();
    mw->GetFonts()->AddUserFontPointer("Main", &font_);
    build(mw, WriteSkin());
  }
  ~Toolkit() {
    delete mw;
    font_.Destroy();
    delete device_;
    EngDeviceSetActiveHost(nullptr);
  }
  MWin* mw = nullptr;

 private:
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  EngFont font_;
};

using FrameFn = void (*)(MWin* mw, i32 frame);

void RunOnRecordingDevice(benchmark::State& state, ScreenBuilder build, FrameFn frameFn) {
  plat::gfx::Recorder rec;
  plat::gfx::test::UseRecording(&rec);
  {
    Toolkit toolkit(nullptr, build);
    if (!toolkit.mw) {
      state.SkipWithError("no recording device");
      return;
    }
    i32 frame = 0;
    size_t calls = 0;
    for (auto _ : state) {
      frameFn(toolkit.mw, frame++);
      calls = rec.calls.size();
      rec.Clear();
    }
    state.counters["deviceCalls"] = double(calls);
  }
  plat::gfx::test::UseRecording(nullptr);
}

// On the GL device under SDL's offscreen driver (Mesa's llvmpipe), presented every frame.
void RunOnGlOffscreen(benchmark::State& state, ScreenBuilder build, FrameFn frameFn) {
  tess::bench::OnOffscreenGlWindow(state, "toolkit bench", 640, 480, [&](SDL_Window* window) {
    Toolkit toolkit(window, build);
    if (!toolkit.mw) {
      state.SkipWithError("no GL device");
      return;
    }
    i32 frame = 0;
    for (auto _ : state) {
      frameFn(toolkit.mw, frame++);
      EngDeviceSwapBuffers();
    }
  });
}

void BM_ToolkitFrameRecordingDevice(benchmark::State& state) {
  RunOnRecordingDevice(state, BuildScreen, Frame);
}
BENCHMARK(BM_ToolkitFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_ToolkitFrameGlOffscreen(benchmark::State& state) {
  RunOnGlOffscreen(state, BuildScreen, Frame);
}
BENCHMARK(BM_ToolkitFrameGlOffscreen)->Unit(benchmark::kMicrosecond);

void BM_ToolkitFrameNoDevice(benchmark::State& state) {
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  MWin* mw = new MWin();
  BuildScreen(mw, WriteSkin());
  i32 frame = 0;
  for (auto _ : state) Frame(mw, frame++);
  delete mw;
}
BENCHMARK(BM_ToolkitFrameNoDevice)->Unit(benchmark::kMicrosecond);

void BM_EveryKindFrameRecordingDevice(benchmark::State& state) {
  RunOnRecordingDevice(state, BuildEveryKind, EveryKindFrame);
}
BENCHMARK(BM_EveryKindFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_EveryKindFrameGlOffscreen(benchmark::State& state) {
  RunOnGlOffscreen(state, BuildEveryKind, EveryKindFrame);
}
BENCHMARK(BM_EveryKindFrameGlOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
