#include "Fuzz/FuzzPreGame.h"

#include "Engine/Core/EngMisc.h"
#include "Multiplayer/MpMain.h"
#include "Multiplayer/MpMainChat.h"
#include "Multiplayer/MpPreGame.h"

namespace {

void FillLocal(pl_vars* rec) {
  rec->userId = kFuzzLocalUserId;
  EngSafeStrcpy(rec->name, kFuzzLocalName, sizeof rec->name);
  rec->country = 12;
  rec->platform = 'W';
}

void InitSettings(u8 isServer, i32 opponents, i8* players, u8* starter) {
  *players = static_cast<i8>(isServer ? opponents + 1 : 0);
  *starter = isServer ? 1 : 255;
}

}  // namespace

void FuzzPreGameStart(bool asServer, FuzzGameMessages gameMessages) {
  MpPreGameHooks hooks;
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
  hooks.resetChat = MpMainResetChat;  // the chat takes message 99
  MpPreGameSetHooks(&hooks);
  MpPreGameSetup(1.6f, kFuzzLocalName);
  if (asServer)
    MpPreGameStartAsServer(1, false);
  else
    MpPreGameStartAsClient(false);
}
