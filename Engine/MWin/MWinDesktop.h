// The toolkit's top level: the list of collections (the last one on top), the dimming drawn
// behind the active collection while a popup is up, and the first stage of input routing.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWin;
class MWinButton;
class MWinCollection;
class MWinWindow;

class MWinDesktop {
 public:
  explicit MWinDesktop(MWin* mw);
  ~MWinDesktop();
  MWinDesktop(const MWinDesktop&) = delete;
  MWinDesktop& operator=(const MWinDesktop&) = delete;

  MWinCollection* AddCollection(const char* id);
  bool RemoveCollection(const char* id);
  void RemoveAllCollections();
  MWinCollection* GetCollectionFromID(const char* id);
  bool CollectionExists(const char* id);
  MWinCollection* GetActiveCollection();
  MWinWindow* GetActiveWindow();
  MWinButton* GetCapturingButton();
  MWinCollection* GetLastCollection();
  // A visible window of the collection that the pointer's moves go to lies under the pointer.
  bool IsPointerOverAWindow();
  bool Tick();
  void Render();
  bool CreateGraphicsObjects();
  void DestroyGraphicsObjects();

  bool HandleMouseMove();
  bool HandleMousePress(i32 button, i32 down, i32 value);
  bool HandleDoubleClick(i32 button);
  bool HandleMouseWheel(i32 amount);
  bool HandleKeyDown(i32 key);
  bool HandleChar(i32 character);
  bool HandleKeyUp(i32 key);

  MWin* mw;
  MWinCollection* first = nullptr;
  u8 dimOn = 0;
  f32 dimAlpha = 0.5f;

 private:
  MWinCollection* Find(const char* id, bool reportMissing, const char* where);
  void Unlink(MWinCollection* c);
  // The open drop-down list that takes every event, or null.
  MWinButton* GrabbingButton();
  // Every active collection gets the event, while the desktop stays as it was.
  template <typename Deliver>
  bool ToActiveCollections(Deliver deliver);
};
