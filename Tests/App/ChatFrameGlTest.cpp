// The chat through the program's own start-up, input and frame on SDL's offscreen GL, over the
// board of a network game and under the titles of the MpPreGame and MpPaused screens: Space
// opens the input, typed characters and Enter send a line, a received line shows in the others'
// colour; each frame is saved as a PNG (TESSARON_SCREENSHOT_DIR, else the working folder) for
// looking at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "App/Program.h"
#include "App/ProgramScreens.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngText.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Platform/Gfx/GlDevice.h"
#include "Screens/Startup/Splash.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsgBox.h"
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TestSupport.h"

namespace {

void PlayWindowed(plat::Dialog* dialog) {
  plat::test::Click(dialog, 1002);
  plat::test::Click(dialog, 1000);
}

void Frame(Program* program) {
  EngMiscUpdateTime();
  if (program->window) program->window->DoFrameStep();
  program->DoTick();
  program->DoDraw();
}

// A few tiles round the start so that the chat stands over a board in play.
void BoardInPlay() {
  gvars.gameType = GAME_COMPUTER;
  TessaronInitForNewGame(true);
  i32 tile = 0;
  for (i32 x = 21; x < 25; x++) {
    for (i32 y = 22; y < 25; y++, tile++) {
      if (tile == kStartPiece) continue;
      gvars.grid[x][y] = static_cast<i8>(tile);
      gvars.pieces[tile].location = LOC_BOARD;
    }
  }
  gvars.playState = PS_NORMAL;
  TessaronUpdateLayoutVars();
  gvars.gameType = GAME_NETWORK;
}

// The back buffer as B, G, R, A rows from the top.
tess::test::TestImage ReadBack() {
  tess::test::TestImage image;
  image.width = static_cast<uint32_t>(g_EngMiscScreenWidth);
  image.height = static_cast<uint32_t>(g_EngMiscScreenHeight);
  std::string rgba(size_t(image.width) * image.height * 4, '\0');
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
               GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  image.bgra.resize(rgba.size());
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* from =
        reinterpret_cast<const uint8_t*>(rgba.data()) + size_t(image.height - 1 - y) * image.width * 4;
    uint8_t* to = &image.bgra[size_t(y) * image.width * 4];
    for (uint32_t x = 0; x < image.width; ++x) {
      to[4 * x] = from[4 * x + 2];
      to[4 * x + 1] = from[4 * x + 1];
      to[4 * x + 2] = from[4 * x];
      to[4 * x + 3] = 255;
    }
  }
  return image;
}

// Pixels in the virtual band [y0, y1) at x below 320 whose colour leans as the chat's own
// (blue above red) or the others' (green above blue) text does.
int CountTinted(const tess::test::TestImage& image, f32 y0, f32 y1, bool own) {
  int n = 0;
  const uint32_t top = static_cast<uint32_t>(y0 * g_EngMiscRatioY);
  const uint32_t bottom = static_cast<uint32_t>(y1 * g_EngMiscRatioY);
  const uint32_t right = static_cast<uint32_t>(320.0f * g_EngMiscRatioX);
  for (uint32_t y = top; y < bottom && y < image.height; ++y)
    for (uint32_t x = 0; x < right; ++x) {
      const uint8_t* p = image.At(x, y);  // B, G, R
      const int b = p[0], g = p[1], r = p[2];
      if (own ? (b > 150 && b > r + 60) : (g > 130 && g > b + 40 && r > b)) ++n;
    }
  return n;
}

// The own line and the received one below it in the first two slots under the title of the
// screen's layout, and nothing of the own line over the title.
void ExpectLinesUnderTheTitle(const tess::test::TestImage& shot, const MenuScreenLayout* layout) {
  MWinButton* title = MenuLayoutGetButton(layout, "Title");
  ASSERT_NE(title, nullptr);
  f32 r[4];
  ASSERT_TRUE(title->GetRect(r, false));
  const f32 top = r[1] + r[3];
  EXPECT_EQ(CountTinted(shot, 0.0f, top, true), 0) << "the own line over the title";
  EXPECT_GT(CountTinted(shot, top, top + MP_CHAT_LINE_HEIGHT, true), 20) << "the own line";
  EXPECT_GT(CountTinted(shot, top + MP_CHAT_LINE_HEIGHT, top + 2 * MP_CHAT_LINE_HEIGHT, false), 20)
      << "the received line";
}

class ChatFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    plat::test::SetDialogResponder(PlayWindowed);
    // The first PLAY's internet test tells the player in boxes; they are answered OK here as
    // the player would, so that a real display shows none and nothing waits on it.
    plat::test::SetMsgBoxResponder(
        [](const plat::test::MsgBoxCall&) -> int { return plat::IDOK; });
    testLog_ = DebugGetLogFilename();
  }
  // The program's chat and log are the next test's too.
  void TearDown() override {
    plat::test::SetDialogResponder(nullptr);
    plat::test::SetMsgBoxResponder(nullptr);
    MpMainResetChat(nullptr, false);
    MpSystemMainShutdown();
    MpPreGameSetHooks(nullptr);
    MpMainSetup();
    DebugSetLogFilename(testLog_.c_str(), false);
  }
  // The program as the entry point starts it, a few frames in.
  Program* StartProgram() {
    ProgramSetHooks();
    Program* program = new Program();
    program->startDelay = 0.0;
    if (program->Start(nullptr, "") <= 0) return nullptr;
    EngWindowSettings settings = g_EngWindowDefaultSettings;
    u8 result = 0;
    if (!program->CreateMainWindow("Tessaron", settings, &result) ||
        !program->window->CreateGraphicsDevice())
      return nullptr;
    for (int i = 0; i < 5; ++i) Frame(program);
    return program;
  }
  // The program on the board of a network game, the chat Alice's.
  Program* StartInNetworkGame() {
    Program* program = StartProgram();
    if (!program) return nullptr;
    SplashStop();
    ScreensStop();
    BoardInPlay();
    MpMainResetChat("Alice", false);
    return program;
  }
  // As the player chats: Space opens the input (the Space's own character is not taken), the
  // line typed, Enter sends it; the opponent answers; then the start of another line.
  void Chat(Program* program, const char* said, const char* answer, const char* typing) {
    auto key = [&](i32 vk) { EXPECT_TRUE(program->Input(5, vk, 0)) << vk; };
    auto type = [&](const std::string& text) {
      for (char c : text) program->Input(7, static_cast<u8>(c), 0);
    };
    key(32);
    type(std::string(" ") + said);
    key(13);
    MpMainAddChatLine(0, "Bob", answer, 0);
    key(32);
    type(typing);
    const MpMainChatState& chat = MpMainChatGetState();
    ASSERT_EQ(chat.count, 2);
    EXPECT_EQ(std::string(chat.lines[0].text), std::string("Alice: ") + said);
    EXPECT_EQ(std::string(chat.lines[1].text), std::string("Bob: ") + answer);
    EXPECT_EQ(std::string(chat.lines[2].text), std::string(": ") + typing);
    EXPECT_GT(chat.inputWidth, MP_CHAT_X) << "measured with the game's font";
  }
  // A few frames past the fade from black, then one drawn and read back, saved under name.
  tess::test::TestImage Shot(Program* program, const char* name) {
    program->startTime = g_EngMiscCurrentTime - 1.0;
    for (int i = 0; i < 3; ++i) Frame(program);
    program->Render();
    tess::test::TestImage image = ReadBack();
    const char* dir = getenv("TESSARON_SCREENSHOT_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/" + name;
    tess::test::WriteFile(path, tess::test::PngBytes(image, tess::test::PngKind::kRgb));
    std::printf("screenshot: %s\n", path.c_str());
    return image;
  }

  tess::test::TempDir home_;
  std::string testLog_;
};

TEST_F(ChatFrame, TheChatStandsOverTheBoardOfANetworkGame) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  Program* program = StartInNetworkGame();
  ASSERT_NE(program, nullptr);

  Chat(program, "Good luck, Bob!", "Thanks, you too.", "Your move");
  // The keys are the chat's while it is open: the game does not see them held.
  EngKeyStateTable[90] = 2;
  EXPECT_TRUE(program->Input(5, 90, 0));
  EXPECT_EQ(EngKeyStateTable[90], 0);

  const tess::test::TestImage image = Shot(program, "chat-over-board.png");

  EXPECT_GT(CountTinted(image, 30.0f, 48.0f, true), 20) << "the own line at the top";
  EXPECT_GT(CountTinted(image, 48.0f, 66.0f, false), 20) << "the received line below it";
  EXPECT_GT(CountTinted(image, 456.0f, 480.0f, true), 20) << "the input line at the bottom";
  EXPECT_EQ(CountTinted(image, 80.0f, 120.0f, false), 0) << "nothing below the lines";

  // Escape closes the open input and the game does not see it; with the input closed it
  // leaves the game screen.
  EngKeyStateTable[27] = 2;  // as the window's key-down sets it
  EXPECT_TRUE(program->Input(5, 27, 0));
  EXPECT_FALSE(MpMainIsChatInputOpen());
  Frame(program);
  EXPECT_FALSE(ProgramScreensOn());
  EngKeyStateTable[27] = 2;
  EXPECT_FALSE(program->Input(5, 27, 0));
  Frame(program);
  EXPECT_TRUE(ProgramScreensOn());

  program->Close();
  delete program;
}

// This program hosting Alice's game, with Bob's details and presence arrived: Start pulses,
// and the two have chatted while waiting.
TEST_F(ChatFrame, TheChatOnThePreGameScreen) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  Program* program = StartProgram();
  ASSERT_NE(program, nullptr);
  SplashStop();
  MpPreGameHooks hooks;
  MpPreGameFillScreenHooks(&hooks);
  hooks.resetChat = MpMainResetChat;
  hooks.initSettings = [](u8, i32 opponents, i8* players, u8* starter) {
    *players = static_cast<i8>(opponents + 1);
    *starter = 1;
  };
  hooks.fillLocalPlayer = [](pl_vars* rec) {
    rec->userId = 101;
    EngSafeStrcpy(rec->name, "Alice", sizeof rec->name);
    rec->country = 12;
    rec->platform = 'W';
  };
  hooks.copyGameSetting = [](u8* playerStarter, const u8* gameStarter) {
    *playerStarter = *gameStarter;
  };
  MpPreGameSetHooks(&hooks);
  MpPreGameSetup(1.6f, "Alice");
  MpPreGameStartAsServer(1, false);
  ScreensGoto(g_ScreenMpPreGame);
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenMpPreGame);
  // Bob in the screen, then his details (what is sent back has no transport and is logged).
  pl_vars bob{};
  bob.playerNum = -1;
  bob.userId = 202;
  EngSafeStrcpy(bob.name, "Bob", sizeof bob.name);
  bob.country = 34;
  bob.platform = 'W';
  bob.inMenu = 1;
  bob.detailsOk = 1;
  u8 image[MP_PL_VARS_SIZE];
  MpPreGamePlayerVarsToNetOrder(&bob, image);
  MpPreGameIncomingMessage(0, MP_PG_IN_MENU, nullptr, 0);
  MpPreGameIncomingMessage(0, MP_PG_MY_DETAILS, image, sizeof image);
  MWinButton* status = MpPreGameGetButton(MPPREGAME_STATUS);
  ASSERT_NE(status, nullptr);
  EXPECT_STREQ(status->GetTextP(), "Press the start button to begin the game.");
  EXPECT_TRUE(MpPreGameIsStartShown());

  Chat(program, "Hi Bob, ready when you are", "Ready! Pressing Start now", "Same here");

  const tess::test::TestImage shot = Shot(program, "pregame-screen.png");
  ExpectLinesUnderTheTitle(shot, &kMpPreGameLayout);
  EXPECT_STREQ(MpPreGameGetButton(MPPREGAME_START)->GetTextP(), "Start");

  program->Close();
  delete program;
}

// Chatting in a network game, then the MpPaused screen and the screens it leads to: the lines
// move under each one's title, and back to the top of the board when the game goes on.
TEST_F(ChatFrame, TheChatStandsUnderThePausedScreensTitles) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  Program* program = StartInNetworkGame();
  ASSERT_NE(program, nullptr);
  Chat(program, "One moment please", "Take your time.", "Back");

  const struct {
    i32 screen;
    const MenuScreenLayout* layout;
    const char* shot;
  } screens[] = {{g_ScreenMpPaused, &kMpPausedLayout, "paused-screen.png"},
                 {g_ScreenGraphics, &kGraphicsLayout, "paused-graphics.png"},
                 {g_ScreenControls, &kControlsLayout, "paused-controls.png"}};
  ScreensSetCurrentAndStart(g_ScreenMpPaused);
  for (const auto& s : screens) {
    SCOPED_TRACE(s.shot);
    if (ScreensGetCurrent() != s.screen) ScreensGoto(s.screen);
    ASSERT_EQ(ScreensGetCurrent(), s.screen);
    ExpectLinesUnderTheTitle(Shot(program, s.shot), s.layout);
  }
  ScreensStop();
  const tess::test::TestImage game = Shot(program, "paused-then-board.png");
  EXPECT_GT(CountTinted(game, 30.0f, 48.0f, true), 20) << "the own line at the top";

  program->Close();
  delete program;
}

}  // namespace
