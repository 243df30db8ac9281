// A collection groups the windows of one screen. It keeps one window list per screen
// layout; every operation uses the list of the layout in force (its own when set, else the
// toolkit's).
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"
#include "Engine/MWin/MWinSettings.h"

class MWin;
class MWinDesktop;
class MWinWindow;
struct MWinWindowInfo;

class MWinCollection {
 public:
  MWinCollection(MWin* mw, MWinDesktop* desktop, const char* id);
  ~MWinCollection();
  MWinCollection(const MWinCollection&) = delete;
  MWinCollection& operator=(const MWinCollection&) = delete;

  MWinWindow* AddWindow(const char* id, MWinWindowInfo* info);
  MWinWindow* GetWindowFromID(const char* id, bool report);
  MWinWindow* GetActiveWindow();
  MWinWindow* GetFirstWindow();
  void Activate();
  void Deactivate();
  void SetScreenLayout(i32 layout);
  i32 GetScreenLayout() const;
  bool Tick();
  void Draw();
  bool CreateGraphicsObjects();
  void DestroyGraphicsObjects();

  bool HandleMouseMove();
  bool HandleMousePress(i32 button, i32 down, i32 value);
  bool HandleDoubleClick(i32 button);
  bool HandleMouseWheel(i32 amount);
  bool HandleKeyDown(i32 key);
  bool HandleChar(i32 character);
  bool HandleKeyUp(i32 key);

  MWinDesktop* desktop;
  u8 active = 0;
  MWin* mw;
  char id[MWIN_ID_SIZE] = {};
  i32 ownLayout = 0;
  u8 ownLayoutSet = 0;
  MWinWindow* windows[MWIN_SCREEN_LAYOUTS] = {};
  MWinCollection* next = nullptr;
  MWinCollection* prev = nullptr;
  u8 savedActive = 0;
  MWinCollection* discardNext = nullptr;

 private:
  // The layout in force, checked: one outside 0..4 is logged under where and set to 0.
  i32 CheckedLayout(const char* where);
  // Every active window gets the event, while the desktop stays as it was.
  template <typename Deliver>
  bool ToActiveWindows(Deliver deliver);
};
