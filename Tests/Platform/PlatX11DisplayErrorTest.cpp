// X errors on a real X server (run under xvfb-run): a request the display refuses neither
// ends nor hangs the program, and each kind of refusal is told once. The requests are made in
// a process of the test's own with a bounded wait, so that the old answers to a refusal (Xlib
// ending the process, or SDL's handler asking the display again from inside Xlib's callback
// and waiting there for good) fail the test rather than take it down or hold it.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "Platform/PlatCore.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"
// Last: the X headers define short macro names.
#include <SDL_syswm.h>
#include <X11/Xproto.h>

namespace {

constexpr int kWaitMs = 5000;

struct Refusals {
  int told;
  plat::DisplayError first[4];
  int wentOn;  // the process made its next request after the refusals
};
Refusals* g_refusals = nullptr;

void Note(const plat::DisplayError& e) {
  if (g_refusals->told < 4) g_refusals->first[g_refusals->told] = e;
  g_refusals->told++;
}

// In the forked process: the display's own window, then requests naming it as what it is
// not, each answered before the next.
[[noreturn]] void RefusedRequests() {
  if (!plat::VideoInit()) _exit(2);
  plat::SetDisplayErrorHandler(Note);
  plat::WindowDesc desc;
  desc.title = "refusals";
  desc.width = 200;
  desc.height = 100;
  desc.openGl = false;
  const plat::WinId win = plat::CreateWindow(
      desc, [](void*, const plat::Msg& m) { return plat::DefaultProc(m); }, nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!win || !SDL_GetWindowWMInfo(plat::SdlWindowOf(win), &info)) _exit(3);
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) _exit(4);
  using FreeFn = int (*)(Display*, XID);
  using SyncFn = int (*)(Display*, Bool);
  auto freePixmap = reinterpret_cast<FreeFn>(dlsym(xlib, "XFreePixmap"));
  auto freeColormap = reinterpret_cast<FreeFn>(dlsym(xlib, "XFreeColormap"));
  auto sync = reinterpret_cast<SyncFn>(dlsym(xlib, "XSync"));
  if (!freePixmap || !freeColormap || !sync) _exit(5);
  Display* display = info.info.x11.display;
  const Window window = info.info.x11.window;
  freePixmap(display, window);
  sync(display, False);
  freePixmap(display, window);  // the same refusal again
  sync(display, False);
  freeColormap(display, window);
  sync(display, False);
  SDL_SetWindowTitle(plat::SdlWindowOf(win), "went on");
  sync(display, False);
  g_refusals->wentOn = 1;
  _exit(0);
}

TEST(PlatX11DisplayErrors, EachKindOfRefusedRequestIsToldOnceAndTheProgramGoesOn) {
  tess::test::X11VideoDriver driver;
  if (!driver.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  void* shared =
      mmap(nullptr, sizeof(Refusals), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  g_refusals = new (shared) Refusals{};
  // The process starts SDL afresh: nothing of this one's display connection goes with it.
  plat::VideoShutdown();
  SDL_Quit();
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child == 0) RefusedRequests();
  ASSERT_GT(child, 0);
  int status = -1;
  pid_t ended = 0;
  for (int waited = 0; (ended = waitpid(child, &status, WNOHANG)) == 0 && waited < kWaitMs;
       waited += 20)
    usleep(20 * 1000);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  const Refusals seen = *g_refusals;
  munmap(shared, sizeof(Refusals));
  g_refusals = nullptr;
  ASSERT_EQ(ended, child) << "the process hung on the refusal";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the refusal ended the process";
  EXPECT_TRUE(seen.wentOn);
  ASSERT_EQ(seen.told, 2);
  EXPECT_EQ(seen.first[0].error, BadPixmap);
  EXPECT_EQ(seen.first[0].request, X_FreePixmap);
  EXPECT_EQ(seen.first[1].error, BadColor);
  EXPECT_EQ(seen.first[1].request, X_FreeColormap);
}

}  // namespace
