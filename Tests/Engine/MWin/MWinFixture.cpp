/*
 * Runs a 640 x 480 toolkit for each test, feeds it pointer input and gathers what it reports in
 * static lists, which plain function callbacks can reach. SetUp empties the lists and sets the
 * screen size and sound hook before the MWin starts; TearDown deletes the MWin while the hook is
 * still set. A test adds a screen first, then buttons to the window it returns.
 */
#include "Tests/Engine/MWin/MWinFixture.h"

#include <cstring>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/MWin/MWinSound.h"

namespace tess::test {

std::vector<std::string> MWinTest::calls;
std::vector<int> MWinTest::sounds;
MWinTest* MWinTest::current = nullptr;

MWinWindowInfo WindowInfo(f32 x, f32 y, f32 w, f32 h) {
  MWinWindowInfo info{};
  info.x = x;
  info.y = y;
  info.w = w;
  info.h = h;
  strcpy(info.titleTexBut, "MWIN_TEXBUT_DEFAULT");
  strcpy(info.windowTexBut, "MWIN_TEXBUT_DEFAULT");
  strcpy(info.titleFont, "MWIN_FONT_DEFAULT");
  return info;
}

void MWinTest::SetUp() {
  current = this;
  calls.clear();
  sounds.clear();
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  const MWinSoundHooks hooks = {[](i32 event) { sounds.push_back(event); }};
  MWinSoundSetHooks(&hooks);
  mw = new MWin();
  mw->Startup();
}

void MWinTest::TearDown() {
  delete mw;
  MWinSoundSetHooks(nullptr);
  current = nullptr;
}

MWinWindow* MWinTest::AddScreen(const char* collection, const char* window, f32 x, f32 y, f32 w,
                                f32 h) {
  MWinCollection* c = mw->GetDesktop()->AddCollection(collection);
  if (!c) return nullptr;
  MWinWindowInfo info = WindowInfo(x, y, w, h);
  return c->AddWindow(window, &info);
}

MWinButton* MWinTest::AddButton(MWinWindow* w, const char* id, i32 kind, f32 x, f32 y, f32 bw,
                                f32 bh) {
  return w->AddButton(id, kind, "MWIN_TEXBUT_DEFAULT", id, x, y, bw, bh);
}

bool MWinTest::Move(f32 x, f32 y) { return mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, i32(x), i32(y)); }

bool MWinTest::Click(f32 x, f32 y) {
  // The press carries no position, so the pointer has to be moved first. Only the release's result
  // is returned.
  Move(x, y);
  Press();
  return Release();
}

void MWinTest::Record(MWinCallbackInfo* info, u32 user1, u32 user2) {
  // These are the two values Recording registers, so each call also checks that they arrive
  // unchanged.
  EXPECT_EQ(user1, 7u);
  EXPECT_EQ(user2, 9u);
  calls.push_back(std::string(info->windowId) + ":" + info->id);
}

}  // namespace tess::test
