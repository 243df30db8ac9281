#include "Platform/PlatMsgBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/PlatCodePage.h"

namespace plat {
namespace {
test::MsgBoxResponder g_responder = nullptr;

// SDL's screenless drivers have nobody to click a box: it would wait forever.
bool Screenless() {
  const char* driver = getenv("SDL_VIDEODRIVER");
  return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
}

Uint32 FlagsOf(MsgBoxIcon icon) {
  if (icon == kIconError) return SDL_MESSAGEBOX_ERROR;
  if (icon == kIconExclamation) return SDL_MESSAGEBOX_WARNING;
  return SDL_MESSAGEBOX_INFORMATION;
}
}  // namespace

int MessageBox(MsgBoxIcon icon, const char* title, const char* text, bool yesNo) {
  std::string t = title ? title : "", m = text ? text : "";
  if (g_responder) return g_responder(test::MsgBoxCall{icon, t, m, yesNo});
  std::string title8 = Cp1252ToUtf8(t.c_str()), text8 = Cp1252ToUtf8(m.c_str());
  SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
       "OK"}};
  SDL_MessageBoxButtonData yn[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
  SDL_MessageBoxData data{FlagsOf(icon), nullptr,         title8.c_str(), text8.c_str(),
                          yesNo ? 2 : 1, yesNo ? yn : ok, nullptr};
  int pressed = 0;
  if (!Screenless() && SDL_ShowMessageBox(&data, &pressed) == 0 && pressed > 0) return pressed;
  fprintf(stderr, "%s: %s\n", title8.c_str(), text8.c_str());
  return yesNo ? IDNO : IDOK;
}

namespace test {
void SetMsgBoxResponder(MsgBoxResponder responder) { g_responder = responder; }
}  // namespace test

}  // namespace plat
