// System message boxes with no owner, answering with Win32's button ids.
#pragma once
#include <string>

namespace plat {

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
enum MsgBoxIcon : int { kIconNone = 0, kIconExclamation = 1, kIconError = 2 };

// The texts are in the fonts' code page. Without a display (or under SDL's offscreen and
// dummy drivers) the box goes to standard error and the answer is OK, or No for a question.
int MessageBox(MsgBoxIcon icon, const char* title, const char* text, bool yesNo);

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
}  // namespace test

}  // namespace plat
