/*
 * Answers a message box from the test responder if one is set, else from the box on screen, else
 * with a fixed reply after writing the text to standard error.
 */
#include "Platform/PlatMsgBox.h"

#include <cstdio>

#include "Platform/NativeUi/PlatBox.h"
#include "Platform/PlatCodePage.h"
#include "Platform/PlatMsg.h"

namespace plat {
namespace {
test::MsgBoxResponder g_responder = nullptr;
test::MsgBoxShownHook g_shownHook = nullptr;
}  // namespace

int MessageBox(MsgBoxIcon icon, const char* title, const char* text, bool yesNo) {
  const test::MsgBoxCall call{icon, title ? title : "", text ? text : "", yesNo};
  if (g_responder) return g_responder(call);
  int answer = 0;
  // Once an end is requested BoxShow is not called at all; when it returns false, answer is
  // ignored.
  if (!EndRequested() && BoxShow(call, g_shownHook, &answer)) return answer;
  fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(call.title.c_str()).c_str(),
          Cp1252ToUtf8(call.text.c_str()).c_str());
  return yesNo ? IDNO : IDOK;
}

namespace test {
void SetMsgBoxResponder(MsgBoxResponder responder) { g_responder = responder; }
void SetMsgBoxShownHook(MsgBoxShownHook hook) { g_shownHook = hook; }
}  // namespace test

}  // namespace plat
