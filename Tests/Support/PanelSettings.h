// Lobby panel settings that its set-up accepts: the game, the player and the port filled, one
// opponent, the 640 x 480 area, the bar's opacity and the fade on; no font, no atlas file.
#pragma once
#include <cstring>

#include "Multiplayer/LobbyPanel/MpSystemControl.h"

namespace tess::test {

inline MpSystemControlSettings PanelSettings() {
  MpSystemControlSettings s{};
  strcpy(s.game, "Tessaron");
  s.version = 1.6f;
  s.userId = 7;
  strcpy(s.name, "Ada");
  strcpy(s.country, "Norway");
  s.port = 4088;
  s.minOpponents = s.maxOpponents = 1;
  s.connected = [](u8, i32) {};
  s.screenWidth = 640;
  s.screenHeight = 480;
  s.alpha = 0.8f;
  s.fade = 1;
  return s;
}

}  // namespace tess::test
