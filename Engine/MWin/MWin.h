// The toolkit object: one for the whole program. It owns the desktop with its collections,
// windows and buttons, the toolkit's textures and fonts, a one-slot queue of deferred button
// callbacks and the settings with five sets of layout metrics. Everything it shows is drawn
// in the 640 x 480 virtual screen through the engine.
//
// A callback may remove or rebuild the collection, window or button that called it: removed
// objects are unlinked at once and freed only when the outermost toolkit call returns, and
// the routing of an event stops when the desktop changed under it.
#pragma once
#include "Engine/EngTexture.h"
#include "Engine/EngTypes.h"
#include "Engine/MWin/MWinIds.h"
#include "Engine/MWin/MWinSettings.h"

class MWinButton;
class MWinCollection;
class MWinDesktop;
class MWinFonts;
class MWinTextures;
class MWinWindow;
struct MWinCallbackInfo;

// Input events, as the window procedure numbers them.
enum : i32 {
  MWIN_EVENT_MOUSE_MOVE = 1,
  MWIN_EVENT_MOUSE_BUTTON = 2,
  MWIN_EVENT_DOUBLE_CLICK = 3,
  MWIN_EVENT_WHEEL = 4,
  MWIN_EVENT_KEY_DOWN = 5,
  MWIN_EVENT_KEY_UP = 6,
  MWIN_EVENT_CHAR = 7,
};

class MWin {
 public:
  MWin();
  ~MWin();
  MWin(const MWin&) = delete;
  MWin& operator=(const MWin&) = delete;

  bool Startup();
  bool Shutdown();
  bool IsOn() const { return on != 0; }
  bool CreateGraphicsObjects();
  void DestroyGraphicsObjects();
  bool Tick();
  void Render();
  bool HandleInput(i32 event, i32 a, i32 b);
  bool ButtonsChanged();

  MWinDesktop* GetDesktop() { return desktop; }
  MWinTextures* GetTextures() { return textures; }
  MWinFonts* GetFonts() { return fonts; }
  MWinCollection* GetCollectionFromID(const char* id);
  MWinWindow* GetWindowFromIDs(const char* collectionId, const char* windowId);
  MWinButton* GetButtonFromIDs(const char* collectionId, const char* windowId,
                               const char* buttonId);

  bool AddMessageToQueue(const char* collectionId, const char* windowId, const char* buttonId);
  bool ProcessQueueMessages();

  void GetSettings(MWinSettings* out) const;
  void SetSettings(const MWinSettings* in);
  const MWinSettings& Settings() const { return settings; }
  void SetScreenLayout(i32 layout);
  i32 GetScreenLayout() const { return screenLayout; }
  bool IsAnyTextEditEditing();

  // One line, vertically centred in the box (x, y, w, h) plus offset; align 0 left,
  // 1 centre, 2 right. fit squeezes a line wider than its room for this line only.
  void DrawText(i32 fontNum, i32 align, f32 margin, f32 x, f32 y, f32 w, f32 h, const f32* offset,
                const char* text, u8 prepare, u8 fit);
  void DrawTextInRect(i32 fontNum, i32 align, f32 margin, const f32* rect, const f32* offset,
                      const char* text, u8 prepare, u8 fit);
  void DrawMultilineText(i32 fontNum, i32 align, f32 x, f32 y, f32 w, f32 h, const char* text);
  bool IsMouseInRect(const f32* rect, const f32* offset) const;

  // The toolkit's calls: objects removed inside one are freed when the outermost returns.
  void EnterCall() { ++callDepth; }
  void LeaveCall();
  void Discard(MWinCollection* c);
  void Discard(MWinWindow* w);
  void Discard(MWinButton* b);
  // Counts every change of the desktop's objects that routing must not walk through.
  void DesktopChanged() { ++desktopGeneration; }
  u32 DesktopGeneration() const { return desktopGeneration; }
  // Routing stops when the toolkit went off or the desktop changed since generation.
  bool RoutingMustStop(u32 generation) const { return !on || desktopGeneration != generation; }

  // The deferred callback.
  char queueCollection[MWIN_ID_SIZE] = {};
  char queueWindow[MWIN_ID_SIZE] = {};
  char queueButton[MWIN_ID_SIZE] = {};
  i32 queueCount = 0;
  i32 screenLayout = 0;
  MWinSettings settings;
  u8 on = 0;
  MWinDesktop* desktop = nullptr;
  MWinTextures* textures = nullptr;
  MWinFonts* fonts = nullptr;
  EngTexture background;
  f32 mouseX = 0;  // virtual units; (-1, -1) while off
  f32 mouseY = 0;
  i32 datImageType = 2;

 private:
  void LoadBackground(bool* ok);
  bool DispatchInput(i32 event, i32 a, i32 b);
  void FreeDiscarded();

  i32 callDepth = 0;
  u32 desktopGeneration = 0;
  MWinCollection* discardedCollections = nullptr;
  MWinWindow* discardedWindows = nullptr;
  MWinButton* discardedButtons = nullptr;
};

// Holds a toolkit call open for its scope.
class MWinCallScope {
 public:
  explicit MWinCallScope(MWin* mw) : mw_(mw) { mw_->EnterCall(); }
  ~MWinCallScope() { mw_->LeaveCall(); }
  MWinCallScope(const MWinCallScope&) = delete;
  MWinCallScope& operator=(const MWinCallScope&) = delete;

 private:
  MWin* mw_;
};

// Finds the button and sets its full callback.
void MWinSetButtonCallback(MWin* mw, const char* collectionId, const char* windowId,
                           const char* buttonId, void (*callback)(MWinCallbackInfo*, u32, u32),
                           u32 user1, u32 user2);
