#include "Screens/Network/MpPreGameControl.h"

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"

namespace {

constexpr const char* kQuitTitle = "QUIT";
constexpr const char* kQuitText =
    "Are you sure you wish to quit ? \n\nThe multiplayer connection will be lost.";
f32 s_startPulse = 0.0f;

MWinButton* Start() { return MpPreGameGetButton(MPPREGAME_START); }

// The Start button back to its plain state: not pressed or hovered, and not to be pressed.
void DisableStart(MWinButton* start) {
  if (start->mouseOver) start->Reset();
  start->enabled = 0;
}

bool PopupOpen() {
  MWin* mw = ScreensGetToolkit();
  return mw && mw->IsPopupOpen();
}

// The players panel's flags and icons go with the first of their boxes, so that a popup and
// its dimming cover them as they cover the rest of the screen.
void DrawPlayersBox(MWinButton*, f32*, i32) { MpPreGameDrawPlayersBox(); }

bool ScreenCurrent() {
  MWin* mw = ScreensGetToolkit();
  return mw && mw->IsOn() && ScreensGetCurrent() == g_ScreenMpPreGame;
}

}  // namespace

void MpPreGameFillScreenHooks(MpPreGameHooks* hooks) {
  hooks->isScreenCurrent = ScreenCurrent;
  hooks->updateStatusLine = MpPreGameUpdateStatusBar;
  // The resume exchange's questions and messages, without titles.
  // A question that replaces an open one keeps its buttons where the player is aiming.
  hooks->popupYesNo = [](const char* text, void (*answer)(int)) {
    if (MWin* mw = ScreensGetToolkit()) mw->PopupYesNoInPlace(nullptr, text, answer);
  };
  hooks->popupOk = [](const char* text) {
    if (MWin* mw = ScreensGetToolkit()) mw->PopupOK(nullptr, text, nullptr);
  };
  hooks->popupForSeconds = [](const char* text, f64 seconds) {
    if (MWin* mw = ScreensGetToolkit()) mw->PopupMessageForSeconds(nullptr, text, seconds);
  };
  hooks->closePopup = [] {
    if (MWin* mw = ScreensGetToolkit()) mw->PopupCloseIfOpen();
  };
  hooks->screenInfo = [](i32* toolkitOn, i32* screen) {
    MWin* mw = ScreensGetToolkit();
    *toolkitOn = mw && mw->IsOn() ? 1 : 0;
    *screen = ScreensGetCurrent();
  };
}

void MpPreGameStartingCB() {
  if (!MpPreGameGetMainWinWindowButtons()) return;
  MpPreGameScreenStarting();
  MWinButton* start = Start();
  start->SetSimpleCallback(MpPreGameStartCB);
  MpPreGameGetButton(MPPREGAME_QUIT)->SetSimpleCallback(MpPreGameQuitCB);
  MpPreGameGetButton(MPPREGAME_FLAG1)->SetDrawCallback(DrawPlayersBox);
  MpPreGameSetStartShown(false);
  DisableStart(start);
  if (MpMainGetRole() == MP_ROLE_NONE) {
    DebugError("MpPreGameStartingCB", "Internal Error 001");
    MpSystemMainShutdown();
    MpMainClearChatName();
    MpPreGameAfterQuit();
    return;
  }
  if (pl_vars* local = MpPreGameGetLocalPlayerVars()) local->inMenu = 1;
  MpPreGameUpdatePlayersBox();
  MpPreGameUpdateStatusBar();
}

void MpPreGameControlTickCB() {
  if (!Start() || PopupOpen()) return;
  MpMainTickChat();
  if (MpPreGameIsVersionMismatch()) return;
  const i32 resume = MpPreGameGetResumeState();
  if (resume >= 2 && resume <= 6) {
    MpPreGameResumeResends();
    return;
  }
  if (MpPreGameTickExchange()) return;  // the game started, or the resume failed
  MWinButton* start = Start();
  if (!start || !MpPreGameIsStartShown()) return;
  const f32 c = 0.5f + 0.5f * EngMiscPulse(&s_startPulse, 2.0f * g_EngFrameTime);
  start->SetTextColour(c, c, c, 1.0f);
  start->SetText(resume == MP_RESUME_READY ? "Resume" : "Start");
}

void MpPreGameUpdateStatusBar() {
  MWinButton* status = MpPreGameGetButton(MPPREGAME_STATUS);
  MWinButton* start = Start();
  if (!status || !start) return;
  MpPreGameSetStartShown(false);
  start->SetText("Start");
  bool enabled = false;
  status->SetText(MpPreGameGetStatusText(&enabled));
  // A Start that stays pressable keeps its hover: the pointer resting on it while the
  // opponent's messages change the line must still press it with the next click.
  if (!enabled) {
    DisableStart(start);
    return;
  }
  start->enabled = 1;
  MpPreGameSetStartShown(true);
}

void MpPreGameStartCB() { MpPreGamePressStart(); }

void MpPreGameQuitCB() {
  if (MWin* mw = ScreensGetToolkit()) mw->PopupOKCancel(kQuitTitle, kQuitText, MpPreGameAfterQuitMsg);
}

void MpPreGameAfterQuitMsg(i32 answer) {
  if (answer != MWIN_POPUP_FIRST) return;
  MpPreGameQuitNetworkGame();
  MpPreGameAfterQuit();
}

void MpPreGameRender() { MpMainRenderChat(false); }
