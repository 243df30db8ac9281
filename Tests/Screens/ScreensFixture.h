// The menu screens as the game sets them up, with the toolkit on and no display: a temporary
// per-user folder with the profile cipher ready, the skin (its image files absent), a "Main"
// font that was never created, all sixteen screens registered.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/UsersFixture.h"

namespace tess::test {

class ScreensTest : public UsersFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The button of the current toolkit's screen, or null.
  MWinButton* Button(const char* collection, const char* window, const char* id);
  // A left click at (x, y) in the 640 x 480 space.
  void Click(f32 x, f32 y);
  void ClickButton(MWinButton* b);
  // The open popup's message ("" without one), a click on one of its buttons ("OK", "CANCEL",
  // "NO"), and text typed into its field.
  std::string PopupText();
  void AnswerPopup(const char* buttonId);
  void TypeIntoPopup(const std::string& text);
  // A saved profile of that name and country, not current, with no last player.
  void SaveUser(const char* name, const char* country);

  MWin* mw = nullptr;
  EngFont font;
};

// The Network screen as its layout alone: its control, which logs in at the lobby, replaced
// by nothing (for tests of the layout and of the panel drawn on it).
void NetworkScreenWithoutItsControl();

}  // namespace tess::test
