// The toolkit object: one for the whole program. It owns the desktop with its collections,
// windows and buttons, the toolkit's textures and fonts, a one-slot queue of deferred button
// callbacks and the settings with five sets of layout metrics. Everything it shows is drawn
// in the 640 x 480 virtual screen through the engine.
//
// A callback may remove or rebuild the collection, window or button that called it: removed
// objects are unlinked at once and freed only when the outermost toolkit call returns, and
// the routing of an event stops when the desktop changed under it.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/Texture/EngTexture.h"

constexpr i32 MWIN_TEXT_CAPTION = 511;

class MWinButton;
class MWinCollection;
class MWinDesktop;
class MWinFonts;
class MWinTextures;
class MWinWindow;
struct MWinCallbackInfo;

using MWinPopupCallback = void (*)(i32 result);

// Popup results.
enum : i32 {
  MWIN_POPUP_SECOND = 0,  // Cancel, or No of a Yes/No popup
  MWIN_POPUP_FIRST = 1,   // OK or Yes
  MWIN_POPUP_THIRD = 2,   // No of a Yes/No/Cancel popup
};

// How popups look: texture buttons and fonts by id, colours, scales and sizes.
struct MWinPopupStyle {
  char windowTexBut[MWIN_ID_SIZE];
  char titleTexBut[MWIN_ID_SIZE];
  char titleFont[MWIN_ID_SIZE];
  char buttonTexBut[MWIN_ID_SIZE];
  char buttonFont[MWIN_ID_SIZE];
  f32 buttonColour[4];
  f32 buttonScale[2];
  f32 titleColour[4];
  f32 titleScale[2];
  f32 minWidth, maxWidth, buttonWidth, buttonHeight;
  i32 titleAlign;
};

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

  // Popups (MWinPopup.cpp): modal by deactivating every other collection; the answer comes
  // through the result callback. Only one is open at a time.
  bool PopupOK(const char* title, const char* text, MWinPopupCallback callback);
  bool PopupOKNoCallback(const char* title, const char* text);
  bool PopupOKNoTitle(const char* text);
  bool PopupOKCancel(const char* title, const char* text, MWinPopupCallback callback);
  bool PopupYesNo(const char* title, const char* text, MWinPopupCallback callback);
  // Replaces the open popup (without its answer) by a Yes/No question whose Yes stands where
  // the open popup's first button stood, so that a pointer aimed at the one meets the other;
  // with no popup open, PopupYesNo.
  bool PopupYesNoInPlace(const char* title, const char* text, MWinPopupCallback callback);
  bool PopupYesNoCancel(const char* title, const char* text, MWinPopupCallback callback);
  // Only OK writes the typed text back into buffer (at most size - 1 characters).
  bool PopupTextEdit(const char* title, const char* text, char* buffer, i32 size,
                     MWinPopupCallback callback);
  bool PopupMessage(const char* title, const char* text);
  // Draws two frames itself, then waits the seconds and closes the popup.
  bool PopupMessageForSeconds(const char* title, const char* text, f64 seconds);
  void PopupSetStyle(const char* windowTexBut, const char* titleTexBut, const char* titleFont,
                     const char* buttonTexBut, const char* buttonFont, f32 br, f32 bg, f32 bb,
                     f32 ba, f32 bsx, f32 bsy, f32 tr, f32 tg, f32 tb, f32 ta, f32 tsx, f32 tsy,
                     i32 titleAlign);
  void PopupSetSizes(f32 minWidth, f32 maxWidth, f32 buttonWidth, f32 buttonHeight);
  void PopupSetButtonTexts(const char* first, const char* second);
  void PopupSetButtonTexts3(const char* first, const char* third, const char* second);
  bool IsPopupOpen() const { return popupOpen != 0; }
  bool PopupCloseIfOpen();
  bool PopupCreateCollection();
  bool Popup(const char* title, const char* text, i32 firstKind, i32 secondKind, i32 thirdKind,
             f32 extraWidth, f32 extraHeight);
  bool PopupCompleteSetup(MWinPopupCallback callback);
  bool PopupCloseCollection();
  // The desktop lost a collection: the popup's takes the popup state with it.
  void CollectionRemoved(MWinCollection* c);

  // The toolkit's calls: objects removed inside one are freed when the outermost returns.
  void EnterCall() { ++callDepth; }
  void LeaveCall();
  void Discard(MWinCollection* c);
  void Discard(MWinWindow* w);
  void Discard(MWinButton* b);
  // Counts every change of the desktop's objects that routing must not walk through.
  void DesktopChanged() {
    ++desktopGeneration;
    LayoutChanged();
  }
  // What lies under the pointer may have changed: a collection added, removed, activated or
  // deactivated, a window added, activated or moved, a button added, removed, moved, shown or
  // hidden. Only a move of the pointer marks a button hovered, and a press counts only on a
  // hovered one; so before the next event is routed or the next tick runs, the hover is taken
  // again from where the pointer rests, and the first click on what came under it counts.
  void LayoutChanged() { layoutChanged = 1; }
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
  u8 pointerKnown = 0;  // a move was routed since the toolkit went on
  i32 datImageType = 2;

  // The colour pickers' shared textures: the hue bar and the shade square.
  EngTexture pickerHue;
  EngTexture pickerSquare;
  bool CreatePickerTextures();
  void ReleasePickerTextures();

  // The popup state.
  u8 popupOpen = 0;
  i8 popupSavedHover = -1;  // the hover-activates-collection setting saved, -1 none
  MWinPopupStyle popupStyle;
  char popupCaptions[3][MWIN_TEXT_CAPTION] = {};
  MWinPopupCallback popupCallback = nullptr;
  MWinCollection* popupCollection = nullptr;
  MWinWindow* popupWindow = nullptr;
  MWinButton* popupButtons[3] = {};
  MWinButton* popupTextEdit = nullptr;
  // The text popup edits its own copy; OK writes it into the caller's buffer.
  char popupText[MWIN_TEXT_CAPTION + 1] = {};
  char* popupTarget = nullptr;
  i32 popupTargetSize = 0;

 private:
  void LoadBackground(bool* ok);
  bool DispatchInput(i32 event, i32 a, i32 b);
  // After a change of the layout: a move where the pointer rests, at the toolkit's pointer
  // (the last move it routed), so the hover and the order of the queued events agree. Before
  // the first move there is no pointer to take it from.
  void HoverFromRestingPointer();
  void FreeDiscarded();
  bool PopupBuild(const char* title, const char* text, i32 first, i32 second, i32 third,
                  MWinPopupCallback callback);
  // Takes a popup whose build failed down again.
  void PopupRollBack();
  void PopupForget();
  void PopupSetDefaults();
  void PopupRestoreActivation();
  bool PopupAddTextField(bool withMessage);

  i32 callDepth = 0;
  u32 desktopGeneration = 0;
  u8 layoutChanged = 0;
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

// The x a line of the box (x, w) is aligned on: its left edge, middle or right edge.
f32 MWinAlignAnchor(i32 align, f32 x, f32 w);

// Finds the button and sets its full callback.
void MWinSetButtonCallback(MWin* mw, const char* collectionId, const char* windowId,
                           const char* buttonId, void (*callback)(MWinCallbackInfo*, u32, u32),
                           u32 user1, u32 user2);
