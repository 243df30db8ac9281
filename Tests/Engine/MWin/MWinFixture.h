// A toolkit switched on with no display: the pointer in pixels equals virtual units, the
// sound hook records its events, and screens are built from small tables.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinWindow.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

// A window record: fixed, no title bar, default looks.
MWinWindowInfo WindowInfo(f32 x, f32 y, f32 w, f32 h);

class MWinTest : public ::testing::Test {
 public:
  MWin* mw = nullptr;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A collection holding one window of the given body.
  MWinWindow* AddScreen(const char* collection, const char* window, f32 x = 0, f32 y = 0,
                        f32 w = 640, f32 h = 480);
  MWinButton* AddButton(MWinWindow* w, const char* id, i32 kind, f32 x, f32 y, f32 bw = 60,
                        f32 bh = 20);
  // Input in pixels (the screen is 640 x 480 pixels).
  bool Move(f32 x, f32 y);
  bool Press(i32 button = 0) { return mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, button, 1); }
  bool Release(i32 button = 0) { return mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, button, 0); }
  bool Click(f32 x, f32 y);
  bool Key(i32 key) { return mw->HandleInput(MWIN_EVENT_KEY_DOWN, key, 0); }

  // Records every full callback as "window:button".
  static void Record(MWinCallbackInfo* info, u32 user1, u32 user2);
  void Recording(MWinButton* b) { b->SetCallback(Record, 7, 9); }

  static std::vector<std::string> calls;
  static std::vector<int> sounds;
  static MWinTest* current;
  LogCapture log;
};

}  // namespace tess::test
