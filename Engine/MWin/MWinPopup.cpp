// Popups: a window in a collection of its own, "MWIN_POPUP", above everything else with the
// rest of the screen dimmed. They are modal without a loop of their own: every other
// collection is inactive while one is up, and a button closes it and then reports the result
// through the caller's callback. One popup at a time: a second one is refused, a build that
// fails is taken down again, and a screen change that removes the popup's collection takes
// the popup state with it.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"

namespace {

constexpr const char* kCollection = "MWIN_POPUP";
constexpr const char* kButtonIds[3] = {"OK", "CANCEL", "NO"};
constexpr f32 kWrapMargin = 60;
constexpr f32 kButtonGap = 6;
constexpr f32 kScreenH = 480;

void CopyIdIfSet(char* dest, const char* id) {
  if (!MWinIsEmptyID(id)) MWinCopyID(dest, id);
}

void CopyIfSet(f32* dest, const f32* in, i32 n) {
  for (i32 i = 0; i < n; ++i)
    if (in[i] >= 0) dest[i] = in[i];
}

// The result of a popup button is its user value.
void ButtonPressed(MWinCallbackInfo* info, u32 result, u32) {
  MWin* mw = info->button->mw;
  if (i32(result) == MWIN_POPUP_FIRST && mw->popupTarget) {
    MWinButton* field = mw->popupTextEdit;
    if (field && field->editing) field->TextEditTurnOffEditing(0);
    const i32 room = mw->popupTargetSize - 1;
    size_t n = strlen(mw->popupText);
    if (n > size_t(room)) n = size_t(room);
    memcpy(mw->popupTarget, mw->popupText, n);
    mw->popupTarget[n] = '\0';
  }
  MWinPopupCallback callback = mw->popupCallback;
  mw->PopupCloseCollection();
  if (callback) callback(i32(result));
}

// Enter in the text field presses OK at the next tick.
void TextFieldEnded(MWinCallbackInfo* info, u32, u32) {
  MWin* mw = info->button->mw;
  if (info->textEditEndedWithEnter && mw->popupWindow && mw->popupButtons[0])
    mw->popupWindow->SendButtonCallCallbackMessage(mw->popupButtons[0]);
}

}  // namespace

void MWin::PopupSetDefaults() {
  MWinPopupStyle& s = popupStyle;
  memset(&s, 0, sizeof(s));
  strcpy(s.windowTexBut, "MWIN_TEXBUT_DEFAULT");
  strcpy(s.titleTexBut, "MWIN_TEXBUT_DEFAULT");
  strcpy(s.titleFont, "MWIN_FONT_DEFAULT");
  strcpy(s.buttonTexBut, "MWIN_TEXBUT_DEFAULT");
  strcpy(s.buttonFont, "MWIN_FONT_DEFAULT");
  s.buttonColour[3] = s.titleColour[3] = 1;
  s.buttonScale[0] = s.buttonScale[1] = s.titleScale[0] = s.titleScale[1] = 1;
  s.minWidth = 200;
  s.maxWidth = 400;
  s.buttonWidth = 60;
  s.buttonHeight = 30;
  s.titleAlign = 0;
}

void MWin::PopupSetStyle(const char* windowTexBut, const char* titleTexBut, const char* titleFont,
                         const char* buttonTexBut, const char* buttonFont, f32 br, f32 bg, f32 bb,
                         f32 ba, f32 bsx, f32 bsy, f32 tr, f32 tg, f32 tb, f32 ta, f32 tsx,
                         f32 tsy, i32 titleAlign) {
  MWinPopupStyle& s = popupStyle;
  CopyIdIfSet(s.windowTexBut, windowTexBut);
  CopyIdIfSet(s.titleTexBut, titleTexBut);
  CopyIdIfSet(s.titleFont, titleFont);
  CopyIdIfSet(s.buttonTexBut, buttonTexBut);
  CopyIdIfSet(s.buttonFont, buttonFont);
  const f32 button[6] = {br, bg, bb, ba, bsx, bsy};
  const f32 title[6] = {tr, tg, tb, ta, tsx, tsy};
  CopyIfSet(s.buttonColour, button, 4);
  CopyIfSet(s.buttonScale, button + 4, 2);
  CopyIfSet(s.titleColour, title, 4);
  CopyIfSet(s.titleScale, title + 4, 2);
  if (titleAlign != -1) s.titleAlign = titleAlign;
}

void MWin::PopupSetSizes(f32 minWidth, f32 maxWidth, f32 buttonWidth, f32 buttonHeight) {
  const f32 in[4] = {minWidth, maxWidth, buttonWidth, buttonHeight};
  const f32 reset[4] = {200, 400, 60, 20};
  f32* out[4] = {&popupStyle.minWidth, &popupStyle.maxWidth, &popupStyle.buttonWidth,
                 &popupStyle.buttonHeight};
  for (i32 i = 0; i < 4; ++i) {
    if (in[i] > 0)
      *out[i] = in[i];
    else if (in[i] == -2)
      *out[i] = reset[i];
  }
}

void MWin::PopupSetButtonTexts(const char* first, const char* second) {
  const char* in[2] = {first, second};
  for (i32 i = 0; i < 2; ++i)
    if (in[i] && in[i][0] && strlen(in[i]) < size_t(MWIN_TEXT_CAPTION))
      strcpy(popupCaptions[i], in[i]);
}

void MWin::PopupSetButtonTexts3(const char* first, const char* third, const char* second) {
  PopupSetButtonTexts(first, second);
  if (third && third[0] && strlen(third) < size_t(MWIN_TEXT_CAPTION))
    strcpy(popupCaptions[2], third);
}

// Opening, completing, closing --------------------------------------------------------------

bool MWin::PopupCreateCollection() {
  if (!desktop) {
    DebugError("MWin::PopupCreateCollection", "No desktop");
    return false;
  }
  // A second popup would overwrite the saved activation of the screen behind the first.
  if (popupCollection || popupOpen) {
    DebugError("MWin::PopupCreateCollection", "A popup is open already");
    return false;
  }
  for (MWinCollection* c = desktop->first; c; c = c->next) {
    c->savedActive = c->active;
    for (MWinWindow* w = c->GetFirstWindow(); w; w = w->next) w->savedActive = w->active;
    c->Deactivate();
  }
  desktop->dimAlpha = 0.5f;
  desktop->dimOn = 1;
  popupCollection = desktop->AddCollection(kCollection);
  if (!popupCollection) {
    DebugError("MWin::PopupCreateCollection", "Could not create new collection");
    PopupForget();
    return false;
  }
  return true;
}

bool MWin::PopupCompleteSetup(MWinPopupCallback callback) {
  if (popupSavedHover >= 0)
    DebugError("MWin::PopupCompleteSetup", "Internal Error (mwp_save_mouse_over_collections)");
  popupSavedHover = i8(settings.hoverActivatesCollection);
  settings.hoverActivatesCollection = 0;
  popupCallback = callback;
  popupOpen = 1;
  return true;
}

bool MWin::PopupCloseCollection() {
  if (!desktop) {
    DebugError("MWin::PopupCloseCollection", "No desktop");
    return false;
  }
  if (popupSavedHover < 0)
    DebugError("MWin::PopupCloseCollection", "Internal Error (mwp_save_mouse_over_collections)");
  if (popupCollection)
    desktop->RemoveCollection(kCollection);
  else
    PopupForget();
  return true;
}

bool MWin::PopupCloseIfOpen() {
  if (!popupOpen) return false;
  return PopupCloseCollection();
}

void MWin::CollectionRemoved(MWinCollection* c) {
  if (c && c == popupCollection) PopupForget();
}

void MWin::PopupRollBack() {
  if (popupCollection)
    desktop->RemoveCollection(kCollection);
  else
    PopupForget();
}

void MWin::PopupForget() {
  popupCollection = nullptr;
  popupWindow = nullptr;
  popupButtons[0] = popupButtons[1] = popupButtons[2] = nullptr;
  popupTextEdit = nullptr;
  popupTarget = nullptr;
  popupTargetSize = 0;
  popupCallback = nullptr;
  desktop->dimOn = 0;
  if (popupSavedHover >= 0) settings.hoverActivatesCollection = u8(popupSavedHover);
  popupSavedHover = -1;
  popupOpen = 0;
  PopupRestoreActivation();
}

void MWin::PopupRestoreActivation() {
  for (MWinCollection* c = desktop->first; c; c = c->next) {
    if (c->savedActive) c->Activate();
    for (MWinWindow* w = c->GetFirstWindow(); w; w = w->next) {
      if (w->savedActive) w->active = 1;
      w->savedActive = 0;
    }
    c->savedActive = 0;
  }
}

// Building ----------------------------------------------------------------------------------

namespace {

void StyleButton(MWinButton* b, const MWinPopupStyle& s) {
  b->SetFont(s.buttonFont);
  b->SetTextColour(s.buttonColour[0], s.buttonColour[1], s.buttonColour[2], s.buttonColour[3]);
  b->SetTextScale(s.buttonScale[0], s.buttonScale[1]);
}

// The size of the message wrapped at the popup's width, in the buttons' font and scale.
void MeasureMessage(MWin* mw, const MWinPopupStyle& s, const char* text, f32* w, f32* h) {
  *w = *h = 0;
  i32 number = MWIN_FONT_STANDARD;
  if (!mw->GetFonts()->ResolveControlFont(s.buttonFont, "MWin::Popup", &number)) return;
  EngFont* font = mw->GetFonts()->GetFont(number);
  if (!font) return;
  f32 oldX = 1, oldY = 1;
  font->GetScale(&oldX, &oldY);
  const MWinLayoutMetrics& m = mw->Settings().metrics[mw->GetScreenLayout()];
  const f32 mx = m.Get(MWIN_METRIC_TEXT_SCALE_X), my = m.Get(MWIN_METRIC_TEXT_SCALE_Y);
  const bool metricScale = mx > 0 && my > 0;
  font->SetScale(s.buttonScale[0] * (metricScale ? mx : 1), s.buttonScale[1] * (metricScale ? my : 1));
  font->DrawMultilineText(0, 0, s.maxWidth - kWrapMargin, kScreenH, 1, 0, text, 0, 0, w, h,
                          nullptr, nullptr);
  font->SetScale(oldX, oldY);
}

// The language's caption of a popup button, or null.
const char* LanguageCaption(i32 slot, i32 kind) {
  if (EngLanguagesGetNumLanguages() < 1) return nullptr;
  const char* token = slot == 0   ? (kind == 2 ? "Popup_Yes" : "Popup_OK")
                      : slot == 1 ? (kind == 2 ? "Popup_No" : "Popup_Cancel")
                                  : "Popup_No";
  return EngLanguagesDoesFirstStringExist(token) ? EngLanguagesGetFirstString(token) : nullptr;
}

}  // namespace

bool MWin::Popup(const char* title, const char* text, i32 firstKind, i32 secondKind,
                 i32 thirdKind, f32 extraWidth, f32 extraHeight) {
  if (!popupCollection) return false;
  const MWinPopupStyle& s = popupStyle;
  MWinWindowInfo info = {};
  info.x = info.y = -1;
  info.dragMode = MWIN_DRAG_TITLE;
  info.titleBar = title && title[0];
  if (info.titleBar && strlen(title) < sizeof(info.title)) strcpy(info.title, title);
  MWinCopyID(info.windowTexBut, s.windowTexBut);
  MWinCopyID(info.titleTexBut, s.titleTexBut);
  MWinCopyID(info.titleFont, s.titleFont);

  const bool message = text && text[0];
  f32 textW = 0, textH = 0;
  if (message) {
    MeasureMessage(this, s, text, &textW, &textH);
    textH += 3;
  }
  const i32 kinds[3] = {firstKind, secondKind, thirdKind};
  const i32 n = (firstKind > 0) + (secondKind > 0) + (thirdKind > 0);
  const f32 bw = s.buttonWidth, bh = s.buttonHeight;
  f32 width = s.minWidth + extraWidth;
  if (textW + kWrapMargin > width) width = textW + kWrapMargin;
  if (n > 0 && n * bw + (n + 1) * kButtonGap > width) width = n * bw + (n + 1) * kButtonGap;
  info.w = width;
  info.h = extraHeight + (message ? textH + 10 : 0) + (n > 0 ? bh + 20 : 0);
  popupWindow = popupCollection->AddWindow("MWIN_POPUP_WIN", &info);
  if (!popupWindow) {
    DebugError("MWin::Popup", "Could not create popup window");
    return false;
  }
  if (info.titleBar) {
    popupWindow->SetTitleColour(s.titleColour[0], s.titleColour[1], s.titleColour[2],
                                s.titleColour[3]);
    popupWindow->SetTitleScale(s.titleScale[0], s.titleScale[1]);
    popupWindow->SetTitleAlign(s.titleAlign);
  }
  const f32 W = popupWindow->rect[2], H = popupWindow->rect[3];
  if (message) {
    MWinButton* msg = popupWindow->AddButton("MSG", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_NONE", "", -1,
                                             n > 0 ? 10 : 6, W - 20, textH);
    StyleButton(msg, s);
    msg->SetTextMultiline(text);
  }

  f32 xs[3] = {W / 2 - bw / 2, W / 2 - bw / 2, W / 2 - bw / 2};
  if (n == 3) {
    const f32 middle = W / 2 - bw / 2;
    xs[2] = middle;
    xs[0] = middle - bw - kButtonGap;
    xs[1] = 0.75f * W - bw / 2 > middle + bw + kButtonGap ? 0.75f * W - bw / 2
                                                          : middle + bw + kButtonGap;
  } else if (firstKind > 0 && secondKind > 0) {
    xs[0] = W / 2 - kButtonGap / 2 - bw;
    xs[1] = W / 2 + kButtonGap / 2;
  }
  const char* defaults[3] = {firstKind == 2 ? "Yes" : "Ok",
                             secondKind == 2 && n != 3 ? "No" : "Cancel", "No"};
  for (i32 i = 0; i < 3; ++i) {
    if (kinds[i] <= 0) continue;
    const char* caption = popupCaptions[i][0] ? popupCaptions[i] : nullptr;
    if (!caption) caption = LanguageCaption(i, n == 3 && i == 1 ? 1 : kinds[i]);
    if (!caption) caption = defaults[i];
    MWinButton* b = popupWindow->AddButton(kButtonIds[i], MWIN_BUTTON_TEXT, s.buttonTexBut,
                                           caption, xs[i], H - 10 - bh, bw, bh);
    StyleButton(b, s);
    const u32 result = i == 0 ? MWIN_POPUP_FIRST : i == 1 ? MWIN_POPUP_SECOND : MWIN_POPUP_THIRD;
    b->SetCallback(ButtonPressed, result, 0);
    popupButtons[i] = b;
  }
  if (n != 3) {
    if (firstKind == 1) popupButtons[0]->SetDefaultButtonForParentWindow();
    if (secondKind == 1) popupButtons[1]->SetEscapeButtonForParentWindow();
  }
  for (char* caption : popupCaptions) caption[0] = '\0';
  return true;
}

bool MWin::PopupBuild(const char* title, const char* text, i32 first, i32 second, i32 third,
                      MWinPopupCallback callback) {
  if (!PopupCreateCollection()) return false;
  if (!Popup(title, text, first, second, third, 0, 0)) {
    PopupRollBack();
    return false;
  }
  return PopupCompleteSetup(callback);
}

bool MWin::PopupOK(const char* title, const char* text, MWinPopupCallback callback) {
  return PopupBuild(title, text, 1, 0, 0, callback);
}

bool MWin::PopupOKNoCallback(const char* title, const char* text) {
  return PopupBuild(title, text, 1, 0, 0, nullptr);
}

bool MWin::PopupOKNoTitle(const char* text) { return PopupBuild(nullptr, text, 1, 0, 0, nullptr); }

bool MWin::PopupOKCancel(const char* title, const char* text, MWinPopupCallback callback) {
  return PopupBuild(title, text, 1, 1, 0, callback);
}

bool MWin::PopupYesNo(const char* title, const char* text, MWinPopupCallback callback) {
  return PopupBuild(title, text, 2, 2, 0, callback);
}

bool MWin::PopupYesNoInPlace(const char* title, const char* text, MWinPopupCallback callback) {
  const MWinButton* aimed = popupOpen ? popupButtons[0] : nullptr;
  if (!aimed) return PopupYesNo(title, text, callback);
  const f32 x = aimed->absX, y = aimed->absY;
  PopupCloseIfOpen();
  if (!PopupYesNo(title, text, callback)) return false;
  const MWinButton* yes = popupButtons[0];
  const f32* r = popupWindow->rect;
  popupWindow->Move(r[0] + x - yes->absX, r[1] + y - yes->absY, r[2], r[3]);
  return true;
}

bool MWin::PopupYesNoCancel(const char* title, const char* text, MWinPopupCallback callback) {
  return PopupBuild(title, text, 2, 1, 1, callback);
}

bool MWin::PopupMessage(const char* title, const char* text) {
  return PopupBuild(title, text, 0, 0, 0, nullptr);
}

bool MWin::PopupMessageForSeconds(const char* title, const char* text, f64 seconds) {
  PopupCloseIfOpen();
  if (!PopupMessage(title, text)) return false;
  EngMiscDrawFrame(true, false);
  EngMiscDrawFrame(true, false);
  EngMiscWait(seconds);
  PopupCloseIfOpen();
  if (g_EngProgram) g_EngProgram->RequestRedraw();
  return true;
}

// The text popup ----------------------------------------------------------------------------

bool MWin::PopupAddTextField(bool withMessage) {
  const MWinPopupStyle& s = popupStyle;
  MWinButton* msg = popupWindow->GetButtonFromID("MSG", false);
  // Below the message, or at the top: the field never runs into the message or the buttons.
  const f32 y = withMessage && msg ? msg->y + msg->h + 10 : 10;
  MWinButton* field = popupWindow->AddButton("TEXTEDIT", MWIN_BUTTON_TEXTEDIT, s.buttonTexBut, "",
                                             -1, y, popupWindow->rect[2] - 40, s.buttonHeight);
  if (!field) return false;
  StyleButton(field, s);
  field->TextEditRegisterVariableString(popupText, popupTargetSize);
  field->SetCallback(TextFieldEnded, 0, 0);
  popupTextEdit = field;
  return true;
}

bool MWin::PopupTextEdit(const char* title, const char* text, char* buffer, i32 size,
                         MWinPopupCallback callback) {
  if (!buffer || size < 1) return false;
  if (!PopupCreateCollection()) return false;
  // The field edits a copy; only OK writes it back into the caller's buffer.
  popupTargetSize = size < i32(sizeof(popupText)) ? size : i32(sizeof(popupText));
  const size_t n = strnlen(buffer, size_t(popupTargetSize - 1));
  memcpy(popupText, buffer, n);
  popupText[n] = '\0';
  const bool message = text && text[0];
  const f32 extraHeight = popupStyle.buttonHeight + 10;
  if (!Popup(title, text, 1, 1, 0, 0, extraHeight) || !PopupAddTextField(message)) {
    PopupRollBack();
    return false;
  }
  popupTarget = buffer;
  popupTargetSize = size;
  PopupCompleteSetup(callback);
  MWinButton* field = popupTextEdit;
  // The pointer is put on the field, which then takes the hover as anything under it does.
  mouseX = field->absX + field->w / 2;
  mouseY = field->absY + field->h / 2;
  pointerKnown = 1;
  if (g_EngMainWindow) g_EngMainWindow->SetCursorPosRatioed(mouseX, mouseY);
  field->TextEditStartEditing();
  return true;
}
