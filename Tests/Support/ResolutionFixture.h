// The start-up settings over a temporary per-user folder: a work area with a task bar, four
// display modes, the module set up with test web pages, and the message boxes recorded.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatShell.h"
#include "Platform/PlatWindow.h"
#include "Services/Resolution.h"
#include "Tests/Support/ScreenGlobals.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/UsersFixture.h"

namespace tess::test {

// Codes other than 1, 2 and 4 have no page and give null.
inline const char* ResolutionLink(i32 code) {
  return code == 1 ? "https://home.test/" : code == 2 ? "https://forums.test/"
       : code == 4 ? "https://board.test/" : nullptr;
}

// Levels are numbered 0, then 2, 4 and so on, skipping 1: with levels = 3 the row holds 0, 2, 4.
// The count must fit the row's own array.
inline EngResModeRow ResolutionMode(i32 w, i32 h, i32 bits, i32 levels) {
  EngResModeRow r{w, h, bits, 22, levels, {}};
  for (i32 i = 0; i < levels; i++) r.levels[i] = EngResModeLevel{i == 0 ? 0 : 2 * i, 0};
  return r;
}

class ResolutionFolder : public UsersFolder {
 protected:
  void SetUp() override {
    UsersFolder::SetUp();
    plat::test::UseFakeWindows(true);
    plat::test::SetWorkArea(plat::Rect{0, 0, 1920, 1040});  // a task bar of 40 pixels below
    // Emptied first, since the loop appends: the four modes land at indexes 0 to 3 whatever an
    // earlier test left.
    g_EngResModeCount = 0;
    for (const EngResModeRow& m :
         {ResolutionMode(1280, 1024, 16, 1), ResolutionMode(1280, 1024, 32, 3),
          ResolutionMode(1920, 1080, 32, 3), ResolutionMode(1920, 1200, 32, 2)})
      g_EngResModes[g_EngResModeCount++] = m;
    // Has two levels, while the listed mode of the same size and depth has three.
    g_EngResDesktopMode = ResolutionMode(1920, 1080, 32, 2);
    g_EngWindowDefaultSettings = EngWindowSettings{};
    boxes.clear();
    plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall& c) -> int {
      boxes.push_back(c);
      return plat::IDOK;
    });
    ResolutionSetup(8, 0, 1.6f, 1.5f, ResolutionLink, 0, 0, 0, 0);
  }
  // Clears the shell recorder too, which SetUp never sets, so one installed by a test does not
  // outlive it. The base folder goes last, the reverse of SetUp.
  void TearDown() override {
    plat::test::SetMsgBoxResponder(nullptr);
    plat::test::SetShellRecorder(nullptr);
    plat::test::UseFakeWindows(false);
    g_EngResModeCount = 0;
    UsersFolder::TearDown();
  }
  std::string File() const { return home_.path() + "/Quorvane/Tessaron/Resolution.dat"; }
  std::string ReadBack() const { return ReadFile(File()); }
  // Copies instead of casting, because a field's offset in the file need not be aligned for T. The
  // caller keeps offset + sizeof(T) within bytes.
  template <typename T>
  T At(const std::string& bytes, size_t offset) const {
    T v{};
    memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  // Gives the file image of the defaults with one change, without touching the disk. The change is
  // made to the live settings, which stay changed afterwards.
  std::string Saved(void (*change)(ResolutionSettings*)) {
    ResolutionSetDefaults();
    change(ResolutionGet());
    u8 out[RESOLUTION_FILE_SIZE];
    ResolutionWrite(*ResolutionGet(), out);
    return std::string(reinterpret_cast<char*>(out), sizeof out);
  }
  // Static because the responder captures nothing and can reach no fixture object; SetUp therefore
  // empties it for each test.
  static inline std::vector<plat::test::MsgBoxCall> boxes;
  // The settings applied to the engine's screen values are this test's only.
  ScreenGlobalsKept screen_;
  EngProgram program_;
};

}  // namespace tess::test
