// The message box drawn by the native UI, in the program's own process: the sign of its kind,
// the message wrapped to the box's width, and OK, or Yes and No. Escape and the window's close
// answer OK, or No; so does a request to end the program (a signal, the close of another of
// its windows), which the box leaves standing for the program to honour.
#pragma once
#include "Platform/PlatMsgBox.h"

namespace plat {

// Shows the box until it is answered; false when none can be shown (no screen, no font), and
// *answer is then unchanged.
bool BoxShow(const test::MsgBoxCall& call, test::MsgBoxShownHook hook, int* answer);

}  // namespace plat
