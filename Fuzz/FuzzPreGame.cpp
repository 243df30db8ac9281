/*
 * Wires the pre-game exchange to stand-alone hooks and starts it as server or client. Each start
 * forgets the saved games, stores the player's answer, installs a fresh set of hooks and only then
 * sets up the exchange, so nothing is started under the previous input's hooks.
 */
#include "Fuzz/FuzzPreGame.h"

#include <cstdlib>

#include "Engine/Core/EngText.h"
#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Net/TessaronNetForm.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Services/PrefFolder.h"

namespace {

void FillLocal(pl_vars* rec) {
  rec->userId = kFuzzLocalUserId;
  EngSafeStrcpy(rec->name, kFuzzLocalName, sizeof rec->name);
  rec->country = 12;
  rec->platform = 'W';
}

// A server with one opponent gets 2 players and starter 1; a client gets 0 and 255.
void InitSettings(u8 isServer, i32 opponents, i8* players, u8* starter) {
  *players = static_cast<i8>(isServer ? opponents + 1 : 0);
  *starter = isServer ? 1 : 255;
}

// The popup hook is a lambda without captures, so the answer reaches it through this variable.
int g_answer = 1;

void SetUpFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  // Set before the folder setup, so that the setup finds the temporary folder in the environment.
  setenv("XDG_DATA_HOME", FuzzTempFolder(), 1);
  PrefFolderSetup("Tessaron", 0, nullptr);
}

}  // namespace

void FuzzPreGameStart(bool asServer, FuzzGameMessages gameMessages, int answer) {
  SetUpFolder();
  // This makes the position only once; a caller that needs it put back calls FuzzGameRestore
  // itself.
  FuzzGameSetUp();
  MpPreGameForgetSavedGames();
  g_answer = answer;
  MpPreGameHooks hooks;
  MpPreGameFillResumeHooks(&hooks);
  // Reports a full-size saved game of the current version under the local player's id, whatever is
  // on disk.
  hooks.savedGameQuery = [](u32* id, f32* version, u32* size) {
    *id = kFuzzLocalUserId;
    *version = kSavedGameVersion;
    *size = kSavedGameBytes;
    return true;
  };
  hooks.convertSavedGame = TessaronMpConvertSavedGameCB;
  hooks.verifySavedGame = TessaronMpVerifySavedGameOkCB;
  // The callback runs before the popup call returns, so the code that asks is re-entered from
  // within its own question.
  hooks.popupYesNo = [](const char*, void (*answerCB)(int)) { answerCB(g_answer); };
  // Leaving keeps the (absent) transport as it is and forgets the saved games.
  hooks.leaveNetworkGame = MpPreGameForgetSavedGames;
  if (gameMessages) hooks.incomingGameMessage = gameMessages;
  hooks.initSettings = InitSettings;
  hooks.fillLocalPlayer = FillLocal;
  hooks.copyGameSetting = [](u8* playerStarter, const u8* gameStarter) {
    *playerStarter = *gameStarter;
  };
  hooks.startGame = [](u8) {};
  hooks.playerEnded = [](i32) {};
  hooks.connectionLost = [] {};
  hooks.isScreenCurrent = [] { return true; };
  hooks.resetChat = MpMainResetChat;
  MpPreGameSetHooks(&hooks);
  // The envelope and the link wired as the program wires them (there is no transport).
  MpSystemMainHooks transport;
  MpMessagesHooks messages;
  MpMainHooks link;
  // The call fills all three sets, but only messages and link are installed below.
  MpPreGameFillFloorHooks(&transport, &messages, &link);
  MpMessagesSetHooks(&messages);
  MpMainSetHooks(&link);
  MpPreGameSetup(1.6f, kFuzzLocalName);
  if (asServer)
    MpPreGameStartAsServer(1, false);
  else
    MpPreGameStartAsClient(false);
}
