// The program's entry point. The engine's window, device and the rules exist, but the
// application class that wires them together, the toolkit and the screens do not yet, so the
// program says what exists and ends.
#include <cstdio>

#include "Game/StartupWiring.h"

int main() {
  StartupWireHooks();
  std::printf(
      "Tessaron is not playable yet. Built so far: the engine's foundation (log, files, clock,\n"
      "random numbers), the main window with its input and display modes, the graphics device,\n"
      "textures and fonts, encrypted player profiles and language texts, the game rules with the\n"
      "computer player, the network link, sound, web requests, the STUN test and the lobby's\n"
      "messages. Still to come: the UI toolkit, the screens, the lobby client and the application\n"
      "that joins them. Run ./test.sh to build and test what exists.\n");
  return 0;
}
