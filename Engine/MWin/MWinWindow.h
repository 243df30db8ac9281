// A window: a rectangle of the 640 x 480 screen holding an ordered list of buttons, with an
// optional title bar above its body, a (decorative) hide button, a background look, and an
// Esc and an Enter button. Windows are made only by MWinCollection::AddWindow.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"

class MWin;
class MWinButton;
class MWinCollection;

enum : i32 {
  MWIN_DRAG_FIXED = 0,
  MWIN_DRAG_TITLE = 1,
  MWIN_DRAG_ANYWHERE = 2,
};

struct MWinWindowInfo {
  f32 x, y;  // negative: centred on that axis
  f32 w, h;  // negative: 100
  i32 dragMode;
  u8 hideButton;
  u8 titleBar;
  char title[256];
  char titleTexBut[MWIN_ID_SIZE];
  char windowTexBut[MWIN_ID_SIZE];
  char titleFont[MWIN_ID_SIZE];
};

using MWinWindowKeyCallback = bool (*)(i32 key);

class MWinWindow {
 public:
  MWinWindow(MWin* mw, const char* id, MWinCollection* collection, MWinWindowInfo* info);
  ~MWinWindow();
  MWinWindow(const MWinWindow&) = delete;
  MWinWindow& operator=(const MWinWindow&) = delete;

  MWinButton* AddButton(const char* id, i32 kind, const char* texButId, const char* text, f32 x,
                        f32 y, f32 w, f32 h);
  MWinButton* GetButtonFromID(const char* id, bool report);
  MWinButton* GetButtonFromIDChecked(const char* id) { return GetButtonFromID(id, true); }
  void SetEscapeButton(MWinButton* b) { escapeButton = b; }
  void SetDefaultButton(MWinButton* b) { enterButton = b; }
  bool SendButtonCallCallbackMessage(MWinButton* b);
  void Move(f32 x, f32 y, f32 w, f32 h);
  void SetTitleFont(const char* fontId);
  void SetTitleColour(f32 r, f32 g, f32 b, f32 a);
  void SetTitleScale(f32 x, f32 y);
  void SetTitleAlign(i32 align) { titleAlign = align; }
  bool SetTitleTexBut(const char* id);
  bool SetWindowTexBut(const char* id);
  void RemoveAllButtons();
  bool CreateGraphicsObjects();
  void DestroyGraphicsObjects();
  bool Tick();
  void Draw();

  // Input, reached through the collection.
  bool HandleMousePress(i32 button, i32 down, i32 value);
  bool HandleMouseMove();
  bool HandleKeyDown(i32 key);
  bool HandleDoubleClick(i32 button);
  bool HandleMouseWheel(i32 amount);
  bool HandleChar(i32 character);
  bool HandleKeyUp(i32 key);

  // The body extended upwards by the title bar contains the pointer.
  bool IsUnderPointer() const;
  bool IsPointerInTitle() const;
  // The last button of the list whose hovered flag is set.
  MWinButton* GetHoveredButton() const;
  // Every button loses its pressed flag; hovered ones are reset.
  void ReleaseButtons();
  void Deactivate();
  f32 TitleHeight() const;
  // A text edit of this window under the pointer is editing.
  bool IsTextEditEditing() const;

  MWin* mw;
  MWinButton* hideButton = nullptr;
  u8 active = 0;
  u8 visible = 1;
  u8 dragging = 0;
  f32 dragStart[4] = {};  // pointer x, y and window x, y
  MWinWindowKeyCallback keyCallback = nullptr;
  char id[MWIN_ID_SIZE] = {};
  MWinCollection* collection;
  MWinButton* first = nullptr;
  MWinButton* last = nullptr;
  MWinWindow* prev = nullptr;
  MWinWindow* next = nullptr;
  MWinWindowInfo info = {};
  f32 rect[4] = {};        // the body, screen coordinates
  f32 titleRect[4] = {};   // relative to the body's origin
  f32 clientRect[4] = {};  // relative to the body's origin
  MWinButton* escapeButton = nullptr;
  MWinButton* enterButton = nullptr;
  i32 titleFontNum = -1;
  i32 titleTexBut = -1;
  i32 windowTexBut = -1;
  u8 savedActive = 0;
  f32 titleColour[4] = {0, 0, 0, 1};
  f32 titleScale[2] = {1, 1};
  i32 titleAlign = 0;
  u8 tintOn = 0;
  f32 tint[4] = {1, 1, 1, 1};
  MWinWindow* discardNext = nullptr;

 private:
  void SetupWindow(MWinWindowInfo* info);
  void SetPosition(f32 x, f32 y);
  void SetPos();  // title, client rectangles and the hide button
  bool ResolveTexBut(const char* id, i32 standardSlot, i32* out);
  void MoveFocus(bool backwards);
};
