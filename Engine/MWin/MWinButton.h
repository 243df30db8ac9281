// Every control of the toolkit is one MWinButton whose kind (0..14) selects its behaviour.
// Each operation does the common part and then hands over to its kind's operations
// (MWinKinds.h). Buttons are made only by MWinWindow::AddButton and belong to one window,
// which keeps them in creation order (the later one lies on top).
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"
#include "Engine/MWin/MWinKindData.h"

class MWin;
class MWinWindow;
class MWinButton;
class EngFont;
class EngTexture;
struct MWinLayoutMetrics;

enum : i32 {
  MWIN_BUTTON_BASIC = 0,
  MWIN_BUTTON_TEXT = 1,
  MWIN_BUTTON_TEXTEDIT = 2,
  MWIN_BUTTON_LIST = 5,
  MWIN_BUTTON_CHECKBOX = 6,
  MWIN_BUTTON_CHOICE = 7,
  MWIN_BUTTON_PANEL = 8,
  MWIN_BUTTON_COLOUR = 9,
  MWIN_BUTTON_GAUGE = 10,
  MWIN_BUTTON_SCRIPT = 12,
  MWIN_BUTTON_SLIDER = 14,
  MWIN_BUTTON_KINDS = 15,
};

// Draw states, also the looks of a texture button.
enum : i32 {
  MWIN_STATE_NORMAL = 0,
  MWIN_STATE_OVER = 1,
  MWIN_STATE_PRESSED = 2,
  MWIN_STATE_DISABLED = 3,
};

// What a full callback receives; zero-filled before each use. Only the calling kind's
// details are set.
struct MWinCallbackInfo {
  char id[MWIN_ID_SIZE];
  char windowId[MWIN_ID_SIZE];
  MWinButton* button;
  i32 textEditEndedWithEnter;
  i32 listEvent;
  i32 listSelection;
  i32 checkBoxState;
  i32 choiceSelection;
  i32 panelEvent;
  i32 panelSelection;
  u8 panelHow;
  u8 colourDragging;
  u8 sliderDragging;
};

using MWinButtonCallback = void (*)(MWinCallbackInfo* info, u32 user1, u32 user2);
using MWinButtonSimpleCallback = void (*)();
using MWinButtonDrawCallback = void (*)(MWinButton* button, f32* rect, i32 state);

constexpr i32 MWIN_TEXT_MAX = 511;  // the longest text kept whole
constexpr i32 MWIN_TOKEN_SIZE = 64;

class MWinButton {
 public:
  MWinButton(MWin* mw, const char* id, MWinWindow* parent, i32 kind, const char* texButId,
             const char* text, f32 x, f32 y, f32 w, f32 h);
  ~MWinButton();
  MWinButton(const MWinButton&) = delete;
  MWinButton& operator=(const MWinButton&) = delete;

  // The operations every kind has.
  bool CreateGraphicsObjects();
  void DestroyGraphicsObjects();
  void UpdateLayout();
  void Draw();
  bool HandleMousePress(i32 button, i32 down, i32 value);
  bool HandleDoubleClick(i32 button);
  void CancelPress();
  void HandleMouseMove();
  bool HandleMouseWheel(i32 amount);
  bool HandleKeyDown(i32 key);
  bool HandleChar(i32 character);
  bool HandleKeyUp(i32 key);
  bool IsCapturingInput();
  // An open drop-down list takes every event of the desktop.
  bool IsGrabbingAllInput();
  void SetMouseOver();
  void Reset();
  bool Tick();
  // A text edit that edits stops (not ended with Enter).
  void StopEditing();

  // Placement, relative to the window's client origin.
  void SetPos(f32 x, f32 y);
  void SetPos(f32 x, f32 y, f32 w, f32 h);
  void SetRect(f32 x, f32 y, f32 w, f32 h) { SetPos(x, y, w, h); }
  bool GetRect(f32* rect, bool relative) const;
  bool GetRelativeRect(f32* rect) const { return GetRect(rect, true); }
  // Recomputes the absolute position and the text margin (also after the window moves).
  void UpdateAbsolutePos();
  bool ContainsPointer() const;

  // Texts.
  bool SetText(const char* text);
  bool SetTextF(const char* format, ...) ENG_PRINTF(2, 3);
  bool SetTextMultiline(const char* text);
  bool SetText2(const char* text);
  bool HasText() const { return HasText(0); }
  bool HasText(i32 n) const;
  char* GetTextP() { return GetTextP(0); }
  char* GetTextP(i32 n);
  void SetLanguageToken(const char* token);

  // Looks.
  bool SetFont(const char* fontId);
  void SetTextColour(f32 r, f32 g, f32 b, f32 a);
  void SetTextScale(f32 x, f32 y);
  void SetTextAlign(i32 align);
  void SetColour(f32 r, f32 g, f32 b, f32 a);
  void SetColourAlpha(f32 a);
  bool SetTexBut(const char* texButId);
  void SetTexButNone() { SetTexBut("MWIN_TEXBUT_NONE"); }
  void SetDrawCallback(MWinButtonDrawCallback callback) { drawCallback = callback; }

  // Callbacks.
  void SetCallback(MWinButtonCallback callback, u32 user1, u32 user2);
  void SetSimpleCallback(MWinButtonSimpleCallback callback);
  // Calls the callback as a click release does (without the sound); info is the kind's own
  // filled record, or null for the plain one.
  void CallCallback(MWinCallbackInfo* info);
  // Zero-fills info with the button's id, its window's id and the button.
  void InitCallbackInfo(MWinCallbackInfo* info) const;
  bool SetEscapeButtonForParentWindow();
  bool SetDefaultButtonForParentWindow();

  // A button shown or hidden under a resting pointer takes or loses the hover.
  void Hide();
  void Show();
  i32 GetState() const;
  bool IsClickable() const;
  const MWinLayoutMetrics* GetLayoutMetrics() const;
  // The size of the word-wrapped text #0 of a multiline button in its box; 0, 0 without one.
  bool GetMultilineTextSize(f32* width, f32* height);
  bool EnableScissorRect();
  void DisableScissorRect();
  // The plain text of a button (one or two lines, word-wrapped, or the language token), in
  // a box of the given width from the button's left (a negative width: the button's).
  void DrawButtonText(i32 state, f32 width = -1);
  // Draws standard slot's look, in state, at an absolute rectangle.
  void DrawStandard(i32 slot, i32 state, f32 x, f32 y, f32 w, f32 h);

  // A signed byte (MWIN_VAR_I8) or an i32 (MWIN_VAR_I32) receives a list's or a panel's
  // selection or a check box's state; null unbinds.
  void RegisterVariable(i32 type, void* pointer);
  void WriteBoundInt(i32 value);
  i32 ReadBoundInt() const;

  // Drop-down list (kind 5).
  void ListSetStringsCallback(i32 count, MWinStringsCallback callback);
  i32 ListGetPos();
  void ListSetPos(i32 position, bool notify);
  void ListSetPosNoCallback(i32 position) { ListSetPos(position, false); }
  bool ListIsOpen() const;
  void ListOpen();
  void ListClose(bool choose, bool notify);
  void ListSetHighlight(i32 index);
  void ListCalcOpenListVariables();

  // Scrolling panel (kind 8).
  void PanelSetStringsCallback(i32 count, i32 perPage, MWinStringsCallback callback);
  i32 PanelGetNumEntries() const { return panel.count; }
  i32 PanelGetPos() const { return panel.selected; }
  void PanelSetPos(i32 position, u8 event, u8 how);
  void PanelScrollToPos();
  void PanelEnableMultiPos(bool on);
  void PanelClearMultiPos();
  void PanelSetMultiPos(i32 index, u8 flag);
  i32 PanelGetNumMultiPos() const;
  i32 PanelGetMultiPos(i32 n) const;
  bool PanelGetVisibleRange(i32* first, i32* end) const;
  i32 PanelGetNumVisible() const;
  i32 PanelGetVisibleEntry(i32 row) const;
  bool PanelGetVisibleEntryRect(i32 row, f32* rect) const;
  // Check box (kind 6) and choice (kind 7). A choice keeps the caller's array of strings.
  void CheckboxSet(i8 value, bool notify);
  bool CheckboxIsChecked() const { return check.checked != 0; }
  void ChoiceSetStrings(i32 count, const char** strings);
  void ChoiceSetStringsLanguageToken(i32 count, const char* token);
  void ChoiceSetSel(i32 selection, bool notify);
  i32 ChoiceGetSel() const { return choice.selected; }
  void ChoiceRegisterVariable(i8* variable, bool notify);

  // Colour picker (kind 9): three floats bound, value = colour x multiplier + offset.
  void ColourRegisterVariableMult(f32* variable, f32 multiplier, f32 offset);
  void ColourRegisterVariable(f32* variable) { ColourRegisterVariableMult(variable, 1, 0); }
  void ColourSetFloat(f32 r, f32 g, f32 b, bool notify);
  void ColourSetFloatP(const f32* rgb, bool notify);

  // Gauge (kind 10), and the picture any kind with a standard background may carry.
  void GaugeSetValues(f32 value, f32 maximum);
  void PictureAttachTextureToButton(EngTexture* texture, u8 blendingType);
  void DrawPicture();

  // Script text (kind 12): the text is copied and split into paragraphs at line feeds.
  bool ScriptSetText(const char* text);
  void ScriptSetStyleColour(i32 style, f32 r, f32 g, f32 b);

  // Range slider (kind 14).
  void SliderSetLimits(f32 minimum, f32 maximum, f32 minWidth);
  void SliderSetRange(f32 low, f32 high, u8 dragging, bool notify);
  // True with a == b when the range is no wider than its minimum: one value.
  bool SliderGetValues(f32* a, f32* b) const;

  // The scroll position that puts the thumb's top at y (window-relative), and back.
  f32 PanelScrollFromThumbTop(f32 top) const;
  f32 PanelThumbTopFromScroll() const;
  // The font of the button prepared with its colour (tinted, dimmed when disabled) and its
  // scale (times metrics 4 and 5 when both are above 0); null without a font.
  EngFont* PrepareFont(i32 state);

  // Text edit (kind 2).
  void TextEditSetLength(i32 n);
  bool TextEditSetText(const char* text);
  bool TextEditSetNumber(i32 n);
  char* TextEditGetText();
  const char* TextEditGetTextOrEmpty();
  bool TextEditHasText();
  i32 TextEditGetNumber();
  void TextEditSetInputMode(i32 mode) { textEdit.inputMode = mode; }
  void TextEditSetClearOnEdit() { textEdit.clearOnEdit = 1; }
  void TextEditRegisterVariableString(char* buffer, i32 size);
  void TextEditRegisterVariableNumber(i32* variable, i32 size);
  bool TextEditIsEditing() const { return editing != 0; }
  bool TextEditStartEditing();
  void TextEditTurnOffEditing(u8 byEnter);

  MWin* mw;
  u8 interactive = 0;
  u8 mouseOver = 0;
  u8 pressed = 0;
  u8 enabled = 1;
  u8 shown = 1;  // written through Show and Hide, so the hover follows
  u8 editing = 0;
  MWinButtonCallback callback = nullptr;
  MWinButtonSimpleCallback simpleCallback = nullptr;
  u8 callbackSet = 0;
  MWinTextEditData textEdit = {};
  MWinListData list = {};
  MWinCheckData check = {};
  MWinChoiceData choice = {};
  MWinPanelData panel = {};
  MWinColourData colour = {};
  MWinPictureData picture = {};
  MWinGaugeData gauge = {};
  MWinScriptData script = {};
  MWinSliderData slider = {};
  MWinBoundVariable bound = {};
  f32 textScaleX = 1;
  f32 textScaleY = 1;
  u8 capturing = 0;
  f32 grabOffset = 0;
  char* text[2] = {nullptr, nullptr};
  i32 textLength[2] = {0, 0};
  i32 textAllocCount = 0;
  MWinButtonDrawCallback drawCallback = nullptr;
  char id[MWIN_ID_SIZE] = {};
  MWinWindow* window;
  MWinButton* prev = nullptr;
  MWinButton* next = nullptr;
  f32 x = 0, y = 0, w = 0, h = 0;
  f32 absX = 0, absY = 0;
  i32 kind;
  f32 textColour[4] = {0, 0, 0, 1};
  u8 tintOn = 0;
  f32 tint[4] = {1, 1, 1, 1};
  char texButId[MWIN_ID_SIZE] = {};
  i32 texButIndex = -1;
  u32 user1 = 0;
  u32 user2 = 0;
  char fontId[MWIN_ID_SIZE] = {};
  i32 fontNum = -1;
  i32 textAlign = 1;
  u8 multiline = 0;
  u8 fitTextToWidth = 1;
  f32 textMargin = 0;
  u8 languageOn = 0;
  char languageToken[MWIN_TOKEN_SIZE] = {};
  i32 languageTokenNum = -1;
  i32 languageSubTexts = 0;
  // Set while the button waits to be freed at the end of the outermost toolkit call.
  MWinButton* discardNext = nullptr;

 private:
  bool AllocAndSetText(i32 n, const char* value);
  void FreeText(i32 n);
};

// Buttons alive in the whole program.
extern i32 g_MWinButtonCount;
