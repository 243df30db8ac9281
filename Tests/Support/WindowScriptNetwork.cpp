// The scripted player's ways through the menus into network play and back: a stored player's
// return to the main menu, the manual connection into the pre-game, and the popups' buttons.
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngScreen.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/WindowScript.h"
#include "Tests/Support/XTestInput.h"

namespace tess::test {

namespace {

bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }

MWin* OpenPopup() {
  MWin* mw = ScreensGetToolkit();
  return mw && mw->IsPopupOpen() && mw->popupWindow ? mw : nullptr;
}

void Shot(const char* prefix, const char* what) {
  if (prefix) ScreenShot((std::string(prefix) + what).c_str());
}

}  // namespace

bool WindowScriptProgram::ContinueToMainMenu() {
  if (menuStep > 1) return true;
  if (menuStep == 0 && g_EngMiscCurrentTime < startTime + kProgramFadeInSeconds) return false;
  if (menuWait-- > 0) return false;
  menuWait = kActionsPerMenuStep;
  if (menuStep == 0) {
    if (!OnScreen(g_ScreenUsers, "the program did not start on the Users screen")) return false;
    PointAtMenuButton(kUsersLayout, "Continue");
    menuStep = 1;
    return false;
  }
  if (!OnScreen(g_ScreenMain, "Continue Player did not reach the main menu")) return false;
  menuStep = 2;
  return true;
}

bool WindowScriptProgram::WalkToPreGame(bool host, u16 port, const char* shots) {
  constexpr i32 kDone = 11;
  if (netStep == kDone) return true;
  switch (netStep) {
    case 0:
      // A player who may play online (a solo score of 10), with no automatic log-in.
      UserProfile.AutoLogin = 0;
      UserProfile.bestSoloScore = 10;
      UserProfile.port = port;
      PointAtMenuButton(kMainLayout, "MpGame");
      break;
    case 1:  // the connection type: Manual Connection
      if (!OpenPopup()) return false;
      Shot(shots, "1-type");
      PressEscape();
      break;
    case 2:  // host or search
      if (!OpenPopup()) return false;
      if (host)
        TypeKey(XTestInput::kReturn);
      else
        PressEscape();
      break;
    case 3:
      if (host) {
        if (!On(g_ScreenDirectServer) || OpenPopup()) return false;
        Shot(shots, "2-direct-server");
        PointAtMenuButton(kDirectServerLayout, "Host");
        netStep = kDone - 1;
        return false;
      }
      if (!On(g_ScreenDirectClient)) return false;
      PointAtMenuButton(kDirectClientLayout, "Ip");
      break;
    case 4:
      for (char c : std::string("127.0.0.1")) TypeKey(static_cast<unsigned char>(c));
      break;
    case 5:
    case 8:
      TypeKey(XTestInput::kReturn);
      break;
    case 6:
      PointAtMenuButton(kDirectClientLayout, "Port");
      break;
    case 7:
      for (char c : std::to_string(port)) TypeKey(static_cast<unsigned char>(c));
      break;
    case 9:
      Shot(shots, "2-direct-client");
      PointAtMenuButton(kDirectClientLayout, "Search");
      break;
    default:
      if (!On(g_ScreenMpPreGame)) return false;
      netStep = kDone;
      return true;
  }
  ++netStep;
  return false;
}

std::string WindowScriptProgram::PopupMessage() const {
  MWin* mw = OpenPopup();
  MWinButton* text = mw ? mw->popupWindow->GetButtonFromID("MSG", false) : nullptr;
  const char* message = text ? text->GetTextP() : nullptr;
  return message ? message : "";
}

bool WindowScriptProgram::PopupButtonRect(i32 index, GameRect* rect) const {
  MWin* mw = OpenPopup();
  MWinButton* button = mw && index >= 0 && index < 3 ? mw->popupButtons[index] : nullptr;
  f32 r[4];
  if (!button || !button->GetRect(r, false)) return false;
  *rect = {r[0], r[1], r[2], r[3]};
  return true;
}

bool WindowScriptProgram::PointAtPopupButton(i32 index) {
  GameRect r;
  if (!PopupButtonRect(index, &r)) return false;
  PointAndClick(r);
  return true;
}

// The other side's message can replace the question between the pointing and the click (its
// Yes where the own question's was); so the click goes only after a look that it still stands,
// and the text answered is the one the click meets.
std::string WindowScriptProgram::AnswerPreGamePopup(bool* question) {
  const std::string text = PopupMessage();
  *question = text.find("resume") != std::string::npos;
  if (!*question) {
    PointAtPopupButton(0);
    return text;
  }
  if (text != lastQuestion) {
    lastQuestion = text;
    questionActs = 0;
    aimedQuestion = false;
  }
  if (aimedQuestion) {
    aimedQuestion = false;
    Click();
    return text;
  }
  GameRect yes;
  if (++questionActs % 4 != 0 || !PopupButtonRect(0, &yes)) return "";
  MoveToVirtual(yes.x + yes.w / 2.0f, yes.y + yes.h / 2.0f);
  aimedQuestion = true;
  return "";
}

bool WindowScriptProgram::ResumeOffered() {
  MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
  const char* text = start && start->enabled ? start->GetTextP() : nullptr;
  resumeActs = text && std::string(text) == "Resume" ? resumeActs + 1 : 0;
  return resumeActs >= 4;
}

}  // namespace tess::test
