// The resume question that gives way to the opponent's keeps its buttons under the pointer:
// the player, asked "Do you wish to resume …", aims at Yes; the opponent's request comes in
// before the click and its question replaces the box; the click, through the real window,
// answers the opponent's question Yes.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Multiplayer/PreGame/MpPreGameInternal.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/WindowScript.h"

namespace {

struct Outcome {
  tess::test::ScriptReport script;
  i32 stateAfterClick = -1;
  bool popupAfterClick = true;
  std::string question;  // the box the click met
};
Outcome g_outcome;

class ResumeAsker : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    return new (std::nothrow) ResumeAsker();
  }
  ResumeAsker() : WindowScriptProgram(&g_outcome.script, 60 * 60, "the question took too long") {}

  // The opponent's request arrives on the frame after the pointer was aimed, before the click.
  void EveryFrame() override {
    if (shotDue_ && !--shotDue_) tess::test::ScreenShot("resume-opponents-question");
    if (!requestDue_) return;
    requestDue_ = false;
    MpPreGameIncomingResumeGameRequest(0);
    g_outcome.question = PopupMessage();
    shotDue_ = 2;  // the replaced box drawn, before the click
  }

  void Act() override {
    if (!WalkToMainMenu("anna", nullptr)) return;
    MpPreGameState& s = MpPreGameS();
    switch (step_++) {
      case 0:
        // The pre-game's own question, as its look for a saved game asks it.
        s.hooks.isScreenCurrent = [] { return true; };
        MpPreGameResumeTo(MP_RESUME_ASKING_OWN);
        s.hooks.popupYesNo("Do you wish to resume a previously played game ?",
                           MpPreGameAskResumeAnswerCB);
        break;
      case 1:
        break;  // drawn
      case 2:
        tess::test::ScreenShot("resume-own-question");
        break;
      case 3:
        if (!PointAtPopupButton(0)) Fail("no Yes on the own question");
        requestDue_ = true;
        break;
      case 4:
      case 5:
        break;  // the click and its release reach the toolkit
      default:
        g_outcome.stateAfterClick = s.resumeState;
        g_outcome.popupAfterClick = ScreensGetToolkit()->IsPopupOpen();
        g_EngProgram->RequestQuit();
        break;
    }
  }

 private:
  i32 step_ = 0;
  bool requestDue_ = false;
  i32 shotDue_ = 0;
};

TEST(ResumeQuestionX11, AClickAimedAtTheOwnQuestionsYesAnswersTheOpponentsQuestionThatReplacedIt) {
  const tess::test::WindowRun run = tess::test::RunInWindow(ResumeAsker::Make);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_EQ(g_outcome.question,
            "Your opponent wants to resume a previous played game.\n\nDo you want to resume this "
            "game?");
  EXPECT_EQ(g_outcome.stateAfterClick, MP_RESUME_WAITING_DATA) << "the click met no button";
  EXPECT_FALSE(g_outcome.popupAfterClick);
}

}  // namespace
