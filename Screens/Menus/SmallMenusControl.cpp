/*
 * Connects the buttons of five small menu screens to their actions and draws the colour preview on
 * one of them. Each starting callback looks its buttons up by id in the screen's layout and
 * attaches a handler, and most handlers just change the screen. The Graphics screen also hands its
 * colour pickers the profile's own arrays, which the preview reads again at each drawing, so an
 * edit shows without any copying. The preview picture is the one piece of state kept here: it is
 * loaded when that screen starts or the graphics objects are created, and must be released through
 * GraphicsControlReleasePreview.
 */
#include "Screens/Menus/SmallMenusControl.h"

#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngScreen.h"
#include "Platform/PlatMsg.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/UserProfile.h"

namespace {
constexpr const char* kPreviewFile = "Data/1010.dat";
// Left, top, width and height. The middle is 185 + 270 / 2 = 320, the x at which
// GraphicsControlRenderPreview aligns its two lines, and their y values of 330 and 360 lie between
// 300 and 390.
constexpr f32 kPreviewRect[4] = {185, 300, 270, 90};

// Owned here. It is null whenever no picture is loaded, including after a failed load.
EngTexture* g_preview = nullptr;

MWinButton* Find(const MenuScreenLayout& layout, const char* id) {
  return MenuLayoutGetButton(&layout, id);
}

void Wire(const MenuScreenLayout& layout, const char* id, MWinButtonSimpleCallback callback) {
  if (MWinButton* b = Find(layout, id)) b->SetSimpleCallback(callback);
}

// The Back (or Resume) button: its callback, and Escape presses it.
void WireEscape(const MenuScreenLayout& layout, const char* id, MWinButtonCallback callback) {
  if (MWinButton* b = Find(layout, id)) {
    b->SetCallback(callback, 0, 0);
    b->SetEscapeButtonForParentWindow();
  }
}

// The same wiring for a handler without arguments; the type of the callback picks the overload.
void WireEscape(const MenuScreenLayout& layout, const char* id, MWinButtonSimpleCallback callback) {
  if (MWinButton* b = Find(layout, id)) {
    b->SetSimpleCallback(callback);
    b->SetEscapeButtonForParentWindow();
  }
}

// The null test comes first because the comparisons read through info.
bool IsButton(const MWinCallbackInfo* info, const char* window, const char* id) {
  return info && strcmp(info->windowId, window) == 0 && strcmp(info->id, id) == 0;
}

// Releasing first lets this be called again while a picture is loaded without leaking it. A failed
// load deletes the new object too, so the screen goes on with text only.
void LoadPreview() {
  GraphicsControlReleasePreview();
  g_preview = new EngTexture();
  if (!g_preview->LoadFromFile(kPreviewFile, 0, ETAT_OPAQUE)) {
    GraphicsControlReleasePreview();
    return;
  }
  g_preview->PositionRatioedRect(kPreviewRect);
}
}  // namespace

void OptionsControlGotoOnlineScreenCB() { ScreensGoto(g_ScreenOnline); }
void OptionsControlGotoControlsScreenCB() { ScreensGoto(g_ScreenControls); }
void MpPausedControlGotoGraphicsScreenCB() { ScreensGoto(g_ScreenGraphics); }
void MpPausedControlViewRulesCB() { MainControlViewRules(); }

void PauseControlResumeCB() {
  // Escape presses Resume, so its key may still be marked as down here. It is cleared before the
  // game view returns, or that view could take the same press as a new request to pause.
  EngKeyStateTable[plat::VK_ESCAPE] = 0;
  ScreensStop();
}

void PauseControlQuitCB() { ScreensGoto(g_ScreenMain); }

void AboutControlBackCB(MWinCallbackInfo* info, u32, u32) {
  if (IsButton(info, kAboutLayout.window, "Back")) ScreensGoBack();
}

void ControlsControlBackCB(MWinCallbackInfo* info, u32, u32) {
  if (IsButton(info, kControlsLayout.window, "Back")) ScreensGoBack();
}

void GraphicsControlBackCB(MWinCallbackInfo* info, u32, u32) {
  if (!IsButton(info, kGraphicsLayout.window, "Back")) return;
  GraphicsControlReleasePreview();
  ScreensGoBack();
}

void OptionsControlStartingCB() {
  Wire(kOptionsLayout, "Graphics", MpPausedControlGotoGraphicsScreenCB);
  Wire(kOptionsLayout, "Controls", OptionsControlGotoControlsScreenCB);
  Wire(kOptionsLayout, "Online", OptionsControlGotoOnlineScreenCB);
  WireEscape(kOptionsLayout, "Back", UserNewControlBackCB);
}

void PauseControlStartingCB() {
  Wire(kPauseLayout, "Online", OptionsControlGotoOnlineScreenCB);
  Wire(kPauseLayout, "Graphics", MpPausedControlGotoGraphicsScreenCB);
  Wire(kPauseLayout, "Controls", OptionsControlGotoControlsScreenCB);
  Wire(kPauseLayout, "Rules", MpPausedControlViewRulesCB);
  Wire(kPauseLayout, "Quit", PauseControlQuitCB);
  WireEscape(kPauseLayout, "Resume", PauseControlResumeCB);
}

void AboutControlStartingCB() {
  if (MWinButton* b = Find(kAboutLayout, "Version")) b->Hide();
  WireEscape(kAboutLayout, "Back", AboutControlBackCB);
}

void ControlsControlStartingCB() { WireEscape(kControlsLayout, "Back", ControlsControlBackCB); }

void GraphicsControlStartingCB() {
  // Paired by index with the picker ids below, so both lists must keep the same order. The pickers
  // get pointers into UserProfile, and their changes land there directly.
  f32* colours[3] = {UserProfile.backgroundColour, UserProfile.ownChatColour,
                     UserProfile.opponentChatColour};
  const char* pickers[3] = {"BgCol", "Chat1Col", "Chat2Col"};
  for (i32 i = 0; i < 3; i++) {
    if (MWinButton* b = Find(kGraphicsLayout, pickers[i])) b->ColourRegisterVariable(colours[i]);
  }
  WireEscape(kGraphicsLayout, "Back", GraphicsControlBackCB);
  LoadPreview();
}

void GraphicsControlCreateGraphics() {
  // Without the test for the current screen, the picture would be loaded whenever graphics are
  // created, even when nothing shows it.
  if (ScreensGetCurrent() == g_ScreenGraphics && EngScreenIsStarted()) LoadPreview();
}

// May be called at any time and more than once: deleting null does nothing, and the pointer is
// reset after each release.
void GraphicsControlReleasePreview() {
  delete g_preview;
  g_preview = nullptr;
}

bool GraphicsControlHasPreview() { return g_preview && g_preview->IsCreated(); }

// Skips the whole preview without a device, toolkit or usable font. The drawing states are undone
// in reverse order at the end, so a new early return must not come between the set-up and that
// part.
void GraphicsControlRenderPreview() {
  MWin* mw = ScreensGetToolkit();
  if (!g_EngDeviceCurrent || !mw) return;
  MWinFonts* fonts = mw->GetFonts();
  EngFont* font = fonts->GetFont(fonts->GetFontNumFromID("Main"));
  if (!font || !font->IsCreated()) return;
  EngDevicePrepareFor2D(1);
  EngDeviceEnableBlendingType(0);
  // The picture is optional: without it the two chat colour lines are still drawn.
  if (GraphicsControlHasPreview()) {
    const f32* bg = UserProfile.backgroundColour;
    g_preview->DrawWithColour(bg[0], bg[1], bg[2], 1);
  }
  font->SetScale(0.6f, 1.4f);
  EngFontPrepareForDrawing(1);
  const f32* own = UserProfile.ownChatColour;
  const f32* other = UserProfile.opponentChatColour;
  font->SetColour(own[0], own[1], own[2], 0.7f);
  font->DrawStringAligned(320, 330, 1, 1, "Your Chat Colour", 1);
  font->SetColour(other[0], other[1], other[2], 0.7f);
  font->DrawStringAligned(320, 360, 1, 1, "Opponent Chat Colour", 1);
  EngFontRestoreAfterDrawing();
  EngDeviceDisableBlending();
  EngDeviceRestoreAfter2D();
}
