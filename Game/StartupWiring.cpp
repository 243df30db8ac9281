/*
 * Joins modules at start-up by filling small tables of function pointers and handing each to its
 * owner, so window creation, message sending, pre-game flag resets and country lookup reach code
 * those owners do not include.
 */
#include "Game/StartupWiring.h"

#include "Engine/Device/EngDeviceWindowHolder.h"
#include "Engine/EngDeviceObjects.h"
#include "Engine/EngWindow.h"
#include "Game/TessaronNet.h"
#include "Menus/Country.h"
#include "Multiplayer/MpLobbyMessages.h"
#include "Multiplayer/MpMessages.h"
#include "Multiplayer/MpPreGame.h"

void StartupWireHooks() {
  EngWindowHooks window;
  window.makeDevice = EngDeviceMakeWindowHolder;
  EngWindowSetHooks(&window);
  EngDeviceSetHooks(EngDeviceObjectsHooks());

  TessaronNetHooks net;
  net.send = MpMessagesSendMessage;
  net.resetPreGameFlags = MpPreGameResetPlayerFlags;
  TessaronNetSetHooks(&net);

  MpLobbyHooks lobby;
  lobby.countryPosFromName = CountryGetPosFromName;
  MpLobbySetHooks(&lobby);
}
