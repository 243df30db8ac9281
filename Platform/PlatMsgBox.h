// System message boxes with no owner, answering with Win32's button ids.
#pragma once
#include <string>

namespace plat {

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
enum MsgBoxIcon : int { kIconNone = 0, kIconExclamation = 1, kIconError = 2 };

// The texts are in the fonts' code page. The box is a window of the program's own, so that it
// goes with the program however the program ends. Without a display (or under SDL's offscreen
// and dummy drivers), and once the program was asked to end (EndRequested), the box goes to
// standard error and the answer is OK, or No for a question.
int MessageBox(MsgBoxIcon icon, const char* title, const char* text, bool yesNo);

struct Dialog;

namespace test {
struct MsgBoxCall {
  int icon;
  std::string title;
  std::string text;
  bool yesNo;
};
// While set, boxes are answered by the responder instead of shown.
using MsgBoxResponder = int (*)(const MsgBoxCall& call);
void SetMsgBoxResponder(MsgBoxResponder responder);
// While set, a box that is shown calls the hook after each time it is drawn and every 20 ms,
// with the box as a dialog (its buttons' ids are IDOK, IDYES, IDNO: test::Click,
// test::ControlPixels) and its screen corner.
using MsgBoxShownHook = void (*)(const MsgBoxCall& call, Dialog* box, int windowX, int windowY);
void SetMsgBoxShownHook(MsgBoxShownHook hook);
}  // namespace test

}  // namespace plat
