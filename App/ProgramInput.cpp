/*
 * Turns pointer moves, key presses and typed characters into camera moves, hover updates and chat
 * input. Each pointer move is measured against the position the last one left, so after a reset
 * the next move counts as zero. A key reaches the tile rotation only when no menu screen is on and
 * the chat's input is closed. The key handler returns true only for keys the chat took.
 */
#include "App/ProgramInput.h"

#include "App/ProgramScreens.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/GameCamera.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Platform/PlatMsg.h"
#include "Screens/Screens.h"

namespace {
bool s_havePointer = false;
i32 s_lastX = 0;
i32 s_lastY = 0;

bool Held(u32 vk) { return EngKeyStateTable[vk] > 1; }
}  // namespace

void GameInputReset() { s_havePointer = false; }

void GameInputTakePointer() {
  GameInputReset();
  // Lies far outside a window, so a coordinate still holding it means no position was given and
  // the hover stays as it was.
  constexpr i32 kUnknown = -1000000;
  i32 x = kUnknown, y = kUnknown;
  if (g_EngMainWindow) g_EngMainWindow->GetCursorPos(&x, &y);
  if (x != kUnknown && y != kUnknown) TessaronUpdateMouseOver(x, y);
}

void GameInputMouseMove(i32 x, i32 y) {
  const i32 dx = s_havePointer ? x - s_lastX : 0;
  const i32 dy = s_havePointer ? y - s_lastY : 0;
  const bool button = Held(plat::VK_LBUTTON) || Held(plat::VK_RBUTTON) || Held(plat::VK_MBUTTON);
  if (Held(plat::VK_CONTROL)) {
    if (button) {
      GameCameraTilt(dx, dy);
    } else {
      GameCameraTurnAndZoom(dx, dy);
    }
  } else if (Held(plat::VK_SHIFT)) {
    GameCameraPan(dx, dy);
  } else {
    TessaronUpdateMouseOver(x, y);
  }
  // Stored whichever branch ran, so pressing Ctrl or Shift midway starts from the latest position
  // and the camera does not jump.
  s_havePointer = true;
  s_lastX = x;
  s_lastY = y;
}

bool GameInputKeyDown(i32 key) {
  const bool chatOpen = MpMainIsChatInputOpen();
  // Escape is the tick's (it leaves the game screen) unless it closes the chat's input.
  if (key == plat::VK_ESCAPE && !chatOpen) return false;
  if (ProgramScreensOn()) {
    if (ScreensGetCurrent() != g_ScreenMpPreGame) return false;
    if (key == plat::VK_SPACE && !chatOpen) {
      MpMainOpenChatInput();
      return true;
    }
    return MpMainChatKeyInput(key);
  }
  if (key == plat::VK_SPACE && !chatOpen && gvars.gameType == GAME_NETWORK) {
    MpMainOpenChatInput();
    return true;
  }
  if (chatOpen) {
    const bool taken = MpMainChatKeyInput(key);
    if (key >= 0 && key < 256) EngKeyStateTable[key] = 0;  // the game does not see it held
    return taken;
  }
  TessaronHandleRotateKeys(key);
  return false;
}

bool GameInputChar(i32 character) {
  if (ProgramScreensOn() ? ScreensGetCurrent() != g_ScreenMpPreGame : !MpMainIsChatInputOpen())
    return false;
  return MpMainChatCharInput(static_cast<u8>(character));
}
