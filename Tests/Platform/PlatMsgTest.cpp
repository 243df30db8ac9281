/*
 * Feeds hand-made SDL events into the platform layer's queue and checks the Windows-style messages
 * that come out. A test pushes events stamped with the window's SDL id, then calls Drain, which
 * pumps until nothing waits and returns the messages without dispatching them. Record keeps in
 * g_received what reaches the window itself, through Dispatch or from inside a call such as
 * RestoreWindow. That list outlives a test, so it is cleared just before the step to be observed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"

namespace {

using plat::Msg;

std::vector<Msg> g_received;

// Stores the message before the default handling, which can send further messages into this same
// procedure: a WM_CLOSE therefore stands ahead of the WM_DESTROY it causes.
int64_t Record(void*, const Msg& msg) {
  g_received.push_back(msg);
  return plat::DefaultProc(msg);
}

// A real SDL window on SDL's offscreen driver fed with SDL events: on an X server the real
// pointer's entries, leaves and buttons would mix with them.
class PlatMsgTest : public ::testing::Test {
 protected:
  // The driver has to be chosen before VideoInit starts SDL's video. The last step drains what
  // creating the window left in the queue, so that a test counts only messages from its own
  // events.
  void SetUp() override {
    driver_.Use("offscreen");
    if (!plat::VideoInit()) TESS_SKIP_WITHOUT_DISPLAY() << "no SDL video driver";
    plat::WindowDesc desc;
    desc.title = "msg";
    desc.width = 320;
    desc.height = 200;
    desc.openGl = false;
    win_ = plat::CreateWindow(desc, Record, nullptr);
    ASSERT_NE(win_, 0u);
    sdlId_ = SDL_GetWindowID(plat::SdlWindowOf(win_));
    Drain();
  }
  void TearDown() override {
    plat::DestroyWindow(win_);
    plat::test::ClearQueue();
  }
  // The messages waiting now, in order (the quit message as WM_QUIT).
  std::vector<Msg> Drain() {
    std::vector<Msg> out;
    Msg m;
    // PumpOne answers 1 when nothing waits, 0 for a quit and another value for a message in m. A
    // quit gets an entry built here, so that m is not read for it.
    for (int r; (r = plat::PumpOne(&m)) != 1;) out.push_back(r == 0 ? Msg{0, plat::WM_QUIT} : m);
    return out;
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  void Key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = sdlId_;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    Push(e);
  }
  void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = sdlId_;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  void Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdlId_;
    e.window.event = id;
    Push(e);
  }
  void Button(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = sdlId_;
    e.button.button = button;
    e.button.clicks = 1;
    Push(e);
  }
  tess::test::VideoDriverSwitch driver_;
  plat::WinId win_ = 0;
  Uint32 sdlId_ = 0;
};

TEST_F(PlatMsgTest, KeysBecomeKeyOrSystemKeyMessagesWithWindowsCodes) {
  struct Case {
    const char* name;
    Uint32 type;
    SDL_Scancode sc;
    SDL_Keycode sym;
    Uint16 mod;
    Uint8 repeat;
    uint32_t id;  // 0: no message
    uint64_t vk;
  };
  // The codes are Windows virtual keys: function keys run from 112 for F1, so F10 is 121, and
  // keypad digits from 96, so keypad 7 is 103. F10 and F12 are system keys even without Alt, F9 is
  // not. AltGr, seen as right Alt with left Ctrl, leaves a letter an ordinary key. A repeated
  // Alt+Enter gives nothing, whereas a held letter repeats.
  const Case cases[] = {
      {"Alt alone", SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0, plat::WM_SYSKEYDOWN,
       18},
      {"Alt+Enter", SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0,
       plat::WM_SYSKEYDOWN, 13},
      {"Alt+Enter held", SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 1, 0, 0},
      {"Alt released", SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, 0, 0, plat::WM_SYSKEYUP, 18},
      {"F10", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, 0, 0, plat::WM_SYSKEYDOWN, 121},
      {"F12 up", SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12, 0, 0, plat::WM_SYSKEYUP, 123},
      {"F9", SDL_KEYDOWN, SDL_SCANCODE_F9, SDLK_F9, 0, 0, plat::WM_KEYDOWN, 120},
      {"AltGr letter", SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL, 0,
       plat::WM_KEYDOWN, 'Q'},
      {"letter held repeats", SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0, 1, plat::WM_KEYDOWN, 'A'},
      {"right Shift", SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, 0,
       plat::WM_KEYDOWN, 16},
      {"right Ctrl up", SDL_KEYUP, SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, 0, plat::WM_KEYUP, 17},
      {"left bracket", SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, 0,
       plat::WM_KEYDOWN, 219},
      {"keypad 7", SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7, 0, 0, plat::WM_KEYDOWN, 103},
      {"Escape", SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0, plat::WM_KEYDOWN, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.type, c.sc, c.sym, c.mod, c.repeat);
    std::vector<Msg> got = Drain();
    if (!c.id) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, c.id);
    EXPECT_EQ(got[0].w, c.vk);
    EXPECT_EQ(got[0].win, win_);
  }
}

TEST_F(PlatMsgTest, TextArrivesAsPrintableCharactersOfTheCodePage) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = sdlId_;
  // Six characters go in and four come out: C3 A9 becomes 0xE9, the euro sign (E2 82 AC) becomes
  // 0x80, and the tab, a control character, and the snowman, which the code page lacks, are
  // dropped.
  snprintf(e.text.text, sizeof e.text.text, "%s", "a\xC3\xA9\xE2\x82\xAC\t\xE2\x98\x83 ");
  Push(e);
  std::vector<uint64_t> chars;
  for (const Msg& m : Drain()) {
    EXPECT_EQ(m.id, plat::WM_CHAR);
    chars.push_back(m.w);
  }
  EXPECT_EQ(chars, (std::vector<uint64_t>{'a', 0xE9, 0x80, ' '}));

  // Typed with Alt held, a letter is a system key and no character.
  Key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_LALT);
  snprintf(e.text.text, sizeof e.text.text, "%s", "x");
  Push(e);
  std::vector<Msg> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, plat::WM_SYSKEYDOWN);
  // The same letter without Alt, with e still holding the x, gives the key message and then the
  // character: Alt's effect on text does not last beyond its own key press.
  Key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, 0);
  Push(e);
  got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].id, plat::WM_CHAR);

  // After Alt alone, a key Windows has no code for (the '<' key of European keyboards)
  // still types its character.
  Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
  Key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, 0);
  Key(SDL_KEYDOWN, SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0);
  snprintf(e.text.text, sizeof e.text.text, "%s", "<");
  Push(e);
  got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].id, plat::WM_CHAR);
  EXPECT_EQ(got[2].w, static_cast<uint64_t>('<'));
}

TEST_F(PlatMsgTest, MovesCoalesceAndNothingOfTheMouseArrivesWhileOutside) {
  // Four moves from (1,-1) to (4,-4) wait together and only the newest is given. The negative y
  // shows that PointY restores the sign from the packed value.
  for (int i = 1; i <= 4; i++) Motion(i, -i);
  std::vector<Msg> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, plat::WM_MOUSEMOVE);
  EXPECT_EQ(plat::PointX(got[0].l), 4);
  EXPECT_EQ(plat::PointY(got[0].l), -4);

  // The request is made once, so the first leave uses it up. The move and the button release that
  // follow belong to a pointer outside and yield nothing.
  ASSERT_TRUE(plat::TrackMouseLeave(win_));
  Window(SDL_WINDOWEVENT_LEAVE);
  Motion(500, 10);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  Window(SDL_WINDOWEVENT_LEAVE);  // one leave per request
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, plat::WM_MOUSELEAVE);

  Window(SDL_WINDOWEVENT_ENTER);
  Motion(7, 8);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, plat::WM_MOUSEMOVE);
  EXPECT_EQ(got[1].id, plat::WM_RBUTTONDOWN);
}

TEST_F(PlatMsgTest, WheelDeltaIsInWindowsUnits) {
  struct Case {
    float y;
    Uint32 direction;
    int delta;
  };
  for (const Case c :
       {Case{1.0f, SDL_MOUSEWHEEL_NORMAL, 120}, Case{-2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
        Case{0.5f, SDL_MOUSEWHEEL_NORMAL, 60}, Case{1.0f, SDL_MOUSEWHEEL_FLIPPED, -120}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = sdlId_;
    // The whole-number y loses the fraction, 0.5 becoming 0, so a delta of 60 needs preciseY: 0.5
    // times the 120 of a full notch. The flipped direction reverses the sign, turning 1.0 into
    // -120.
    e.wheel.preciseY = c.y;
    e.wheel.y = static_cast<Sint32>(c.y);
    e.wheel.direction = c.direction;
    Push(e);
    std::vector<Msg> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(plat::WheelDelta(got[0].w), c.delta);
  }
}

// Each time a window is uncovered, shown, restored or resized, what it shows must be put on
// the screen again; its other events ask nothing of the kind.
TEST_F(PlatMsgTest, EveryExposureOfAWindowIsCounted) {
  struct Case {
    SDL_WindowEventID event;
    uint32_t more;
  };
  const Case cases[] = {{SDL_WINDOWEVENT_EXPOSED, 1},    {SDL_WINDOWEVENT_SHOWN, 1},
                        {SDL_WINDOWEVENT_RESTORED, 1},   {SDL_WINDOWEVENT_MAXIMIZED, 1},
                        {SDL_WINDOWEVENT_SIZE_CHANGED, 1}, {SDL_WINDOWEVENT_FOCUS_GAINED, 0},
                        {SDL_WINDOWEVENT_MOVED, 0}};
  for (const Case& c : cases) {
    // The count is not asked per window and keeps running across cases, so the check takes the
    // difference; being unsigned, it holds even if the count wraps.
    const uint32_t before = plat::WindowExposures();
    Window(c.event);
    Drain();
    EXPECT_EQ(plat::WindowExposures() - before, c.more) << "event " << int(c.event);
  }
}

TEST_F(PlatMsgTest, WindowEventsOfACallArriveInsideItAndCloseDestroys) {
  // Queued before the call, so that RestoreWindow finds it and hands WM_SIZE to Record before
  // returning; the empty Drain shows that nothing is left over for later pumping.
  Window(SDL_WINDOWEVENT_RESTORED);
  g_received.clear();
  plat::RestoreWindow(win_);
  ASSERT_FALSE(g_received.empty());
  EXPECT_EQ(g_received.back().id, plat::WM_SIZE);
  EXPECT_EQ(g_received.back().w, plat::SIZE_RESTORED);
  EXPECT_TRUE(Drain().empty());

  Window(SDL_WINDOWEVENT_CLOSE);
  // Stands behind the close in the queue, so that a message for the window is still held once the
  // window has been destroyed.
  Motion(1, 1);
  std::vector<Msg> got = Drain();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].id, plat::WM_CLOSE);
  g_received.clear();
  plat::Dispatch(got[0]);  // default handling destroys the window, sending WM_DESTROY
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[1].id, plat::WM_DESTROY);
  EXPECT_FALSE(plat::WindowExists(win_));
  EXPECT_EQ(plat::Dispatch(got.back()), 0);  // messages for a gone window are dropped

  plat::PostQuit(0);
  Msg m;
  EXPECT_EQ(plat::PumpOne(&m), 0);
  EXPECT_EQ(plat::PumpOne(&m), 1);
}

}  // namespace

namespace {

// Titles are in the fonts' code page, as every text of the program; the system shows UTF-8.
TEST_F(PlatMsgTest, TitlesReachTheSystemAsUtf8) {
  plat::SetTitle(win_, "Caf\xE9 \x80");
  EXPECT_STREQ(SDL_GetWindowTitle(plat::SdlWindowOf(win_)), "Caf\xC3\xA9 \xE2\x82\xAC");
  plat::WindowDesc desc;
  // A title given at creation does not pass through the test's SetTitle call and must be converted
  // as well: FC becomes C3 BC.
  desc.title = "Men\xFC";
  desc.openGl = false;
  desc.width = 64;
  desc.height = 48;
  plat::WinId other = plat::CreateWindow(desc, Record, nullptr);
  ASSERT_NE(other, 0u);
  EXPECT_STREQ(SDL_GetWindowTitle(plat::SdlWindowOf(other)), "Men\xC3\xBC");
  plat::DestroyWindow(other);
}

}  // namespace
