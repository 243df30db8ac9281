#include "App/Program.h"

#include <cstdio>
#include <new>

#include "App/ProgramInput.h"
#include "App/ProgramPictures.h"
#include "App/ProgramScreens.h"
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngEncryption.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDim.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngResModes.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Computer/TessaronComputer.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/GameCamera.h"
#include "Game/View/GameView.h"
#include "Game/View/TessaronClocks.h"
#include "Game/View/TessaronEffects.h"
#include "Game/View/TessaronSound.h"
#include "Game/View/TessaronTurnSound.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatSettings.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Startup/ResolutionDialog.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Skin/TessaronMWinFont.h"
#include "Screens/Players/UserScreens.h"
#include "Services/PrefFolder.h"
#include "Services/Resolution.h"
#include "Services/Users.h"
#include "Services/Various.h"

namespace {

// The network's end, however the program ends: the lobby gets its log-out, the opponent the
// close of the link, both within the transport's own shutdown wait, so that a dead peer cannot
// hold the end; the saved network game stays as last saved. Nothing is drawn and no screen
// starts: the display may be gone.
void EndNetwork() {
  MpSystemMainCloseWithin(MPSM_SHUTDOWN_WAIT_MS);
  MpSystemControlShutdownQuietly();
}

// With the display gone nothing more can be drawn or asked: the network ends as at any end, so
// that the lobby and the opponent see the program go and its ports are free, and the profile
// stays as last saved.
void DisplayLost() {
  DebugError("Main", "The display was lost - closing down");
  EndNetwork();
}

void DisplayRefused(const plat::DisplayError& e) {
  DebugError("Main", "The display refused a request (X error %d, request %d.%d)", e.error,
             e.request, e.minor);
}

constexpr f32 kVersion = 1.6f;
constexpr f32 kSettingsFileVersion = 1.5f;
constexpr u32 kUpdaterProgramIndex = 8;
constexpr i32 kUrlMax = 512;
EngFont s_gameFont;
Program* s_program = nullptr;

// The web pages the start-up dialog's buttons open: settings of the build.
const char* LinkCB(i32 code) {
  static char urls[3][kUrlMax];
  const char* name = code == 1 ? "HOME_PAGE_URL" : code == 2 ? "FORUMS_URL"
                   : code == 4 ? "BOARD_GAME_URL" : nullptr;
  if (!name) return nullptr;
  char* url = urls[code == 1 ? 0 : code == 2 ? 1 : 2];
  return plat::SettingGet(name, url, kUrlMax) ? url : nullptr;
}

bool GameInit() {
  char password[ENG_ENCRYPTION_MAX_PASSWORD + 1] = {};
  if (!plat::SettingGet("PROFILE_PASSWORD", password, sizeof password) ||
      !EngEncryptionInit(password)) {
    return false;
  }
  // The log first: what the language file's reading finds wrong must reach it.
  PrefFolderSetup("Tessaron", 1, "LogFile.txt");
  EngLanguagesInit("Data/Languages", nullptr);
  ResolutionSetup(kUpdaterProgramIndex, 0, kVersion, kSettingsFileVersion, LinkCB, 0, 0, 0, 0);
  UserScreensSetup();
  if (g_EngMainWindow) g_EngMainWindow->SetTitle("Tessaron");
  return true;
}

void WriteBanner() {
  const char* dashes = "---------------------------------------------------------------------------";
  DebugPlain("Tessaron");
  DebugPlain("%s", dashes);
  DebugPlain("Game Version %0.2f", static_cast<f64>(kVersion));
  DebugPlain("File Version %0.2f", static_cast<f64>(kVersion));
  DebugPlain("%s", dashes);
  DebugPlain("Architecture: PC");
  DebugPlain("%s", dashes);
}

// The board, the lobby panel over it, then the chat.
void ProgramRenderGame() {
  TessaronRender();
  MpSystemControlRender();
  MpMainRenderChat(false);
}

// The game view's own tick. A network game's chat fades here as well as once in the frame's
// tick: the fade goes by each line's age, so the second pass changes no alpha and at most lets
// a second faded-out line go in the same frame.
void TessaronTick() {
  TessaronPlayDueTurnSound();
  ComputerTick();
  EffectsTick();
  if (gvars.gameType == GAME_NETWORK) MpMainTickChat();
  ClocksTick();
  TutorialTick();
}

void GameTick() {
  if (SplashTick()) return;
  EngDeviceTurnOffLightingIfOn();
  if (EngKeyStateTable[plat::VK_ESCAPE] > 1) {
    EngKeyStateTable[plat::VK_ESCAPE] = 0;
    TessaronLeaveGameScreen();
    return;
  }
  NetworkControlTick();
  TessaronTick();
  MpMainTickChat();
}

}  // namespace

EngFont* ProgramGameFont() { return &s_gameFont; }
Program* ProgramGet() { return s_program; }

Program::~Program() { ProgramPrefetchPicturesEnd(); }

i8 Program::Init(const char*) {
  ProgramPrefetchPictures();
  if (!GameInit()) {
    ProgramPrefetchPicturesEnd();
    return 0;
  }
  SetLoopMode(ELM_CONSTANT_FRAME_RATE);
  // Listed and marked available, so that a later Alt+Enter finds the modes it picks from.
  EngResModesGetModesAvailable();
  WriteBanner();
  const i8 result = ResolutionDoDialog();
  if (result <= 0) ProgramPrefetchPicturesEnd();
  return result > 1 ? 1 : result;
}

i8 Program::PreDeviceInitCB() {
  gvars.gameType = GAME_IDLE;
  if (!SoundInit()) DebugError("GamePost3dInitCB", "Problem loading sounds");
  if (ResolutionGet()->cursorType == 0)
    ComDxWinSetupTextureCursor(window, "Data/1030.dat", 2, 2, 14, 20, 1, 0, 0);
  if (!TessaronInitGameData()) return 0;
  EffectsInit();
  ClocksReset();
  return ProgramScreensCreate(&s_gameFont) ? 1 : 0;
}

bool Program::CreateGraphicsObjectsCB() {
  GameLayoutGameScreen();
  if (!EngParticleSystemCreateGraphics()) return false;
  if (!s_gameFont.IsCreated()) {
    EngFontSetLogMissingChars(0);
    if (!TessaronMWinCreateFontApart(0, "Data/0102.dat", &s_gameFont)) {
      DebugError("GameCreateGraphics", "TessaronMWinCreateFontApart() failed");
      return false;
    }
  }
  GameViewSetFont(&s_gameFont);
  return GameViewCreateGraphics() && ProgramScreensCreateGraphics();
}

i8 Program::PostDeviceInitCB() {
  started = false;
  firstFrameShown = false;
  UserSetDefaults();
  if (!TessaronInitForNewGame(true)) return 0;
  GameCameraReset();
  DisplaySizeChanged();
  GameInputReset();
  const bool screens = ProgramScreensStart();
  // Everything the first frame shows is loaded by now.
  ProgramPrefetchPicturesEnd();
  if (!screens) return 0;
  // The black frames count from here, after the Users screen was built.
  startTime = EngMiscUpdateTime() + startDelay;
  return 1;
}

void Program::DestroyGraphicsObjects() {
  ProgramScreensDestroyGraphics();
  GameViewDestroyGraphics();
  EngParticleSystemDestroyGraphics();
  EngDimDestroyGraphics();
  s_gameFont.Destroy();
  GameViewSetFont(nullptr);
}

bool Program::Tick() {
  if (!g_EngDeviceCurrent) return false;
  if (!window) return true;
  if (!started) {
    if (g_EngMiscCurrentTime >= startTime) started = true;
    return true;
  }
  if (ProgramScreensOn()) {
    ProgramScreensTick();
    NetworkControlTick();
  } else {
    GameTick();
  }
  return true;
}

void Program::Render() {
  if (!g_EngDeviceCurrent || !EngDeviceBeginRenderingIfNeeded()) return;
  EngDeviceClearScreenAndZBuffer();
  if (started || firstFrameShown) {
    if (ProgramScreensOn())
      ProgramScreensRender();
    else if (!SplashRender(0))
      ProgramRenderGame();
  }
  firstFrameShown = true;
  if (!started) {
    EngDimRender(1.0f);
  } else if (g_EngMiscCurrentTime < startTime + kProgramFadeInSeconds) {
    EngDimRender(static_cast<f32>(1.0 - (g_EngMiscCurrentTime - startTime) / kProgramFadeInSeconds));
  }
  EngDeviceEndRendering();
}

bool Program::Input(i32 code, i32 a, i32 b) {
  if (!window) return false;
  // The lobby panel over the menus and the game takes its mouse events first, then the
  // toolkit; what they leave goes to the game (in the menus only the keys and typed
  // characters, which the chat may take).
  if (MpSystemControlInput(code, a, b)) return true;
  const bool menus = ProgramScreensOn();
  if (menus && ProgramScreensInput(code, a, b)) return true;
  switch (code) {
    case EIE_MOUSE_MOVE:
      if (!menus) GameInputMouseMove(a, b);
      return false;
    case EIE_MOUSE_BUTTON:
      if (menus) return false;
      TessaronMouseButton(static_cast<i8>(a), b != 0);
      return true;
    case EIE_MOUSE_WHEEL:
      if (menus) return false;
      TessaronRotatePiece(a);
      return true;
    case EIE_KEY_DOWN:
      return GameInputKeyDown(a);
    case EIE_CHAR:
      return GameInputChar(a);
    default:
      return false;
  }
}

void Program::DisplaySizeChanged() {
  if (!g_EngDeviceCurrent) return;
  GameResetView(ProgramScreensOn());
  NetworkControlUpdateLayout();
  if (window) {
    if (window->cursorShown) {
      window->ShowCursor();
    } else {
      window->HideCursor();
    }
  }
}

void Program::PreDeviceDestroyCB() {
  UserSave();
  EndNetwork();
  ResolutionUpdateSettingsFromCurrent();
  ResolutionSaveSettings();
}

void Program::Shutdown() {
  ProgramScreensRelease();
  EngLanguagesReleaseAll();
  SoundRelease();
}

bool Program::IsInternetAvailable() { return true; }

i32 ProgramRunMain(ProgramMakeFn make, const char* commandLine) {
  ProgramSetHooks();
  plat::SetDisplayLostHandler(DisplayLost);
  plat::SetDisplayErrorHandler(DisplayRefused);
  Program* program = make ? make() : new (std::nothrow) Program();
  if (!program) return 1;
  s_program = program;
  const i8 started = program->Start(nullptr, commandLine);
  if (started <= 0) {
    if (started == 0) {
      DebugError("Main", "Init Failed");
      DebugWriteFormattedMessagesToFile();
      EngMiscShowErrorRunningProgram();
    }
    delete program;
    s_program = nullptr;
    return started < 0 ? 0 : 1;
  }
  EngWindowSettings settings = g_EngWindowDefaultSettings;
  EngSafeStrcpy(settings.className, "TessaronClass", sizeof settings.className);
  u8 result = 0;
  EngWindow* window = program->CreateMainWindow("Tessaron", settings, &result);
  bool ok = window && window->CreateGraphicsDevice();
  if (ok) {
    program->MainLoop();
  }
  program->Close();
  delete program;
  s_program = nullptr;
  // A web page or the rules the program ended for open now that it is gone.
  VariousOpenUrlIfExiting();
  if (!ok) EngMiscShowErrorRunningProgram();
  return ok ? 0 : 1;
}
