// The program's entry point. The main window and the game screens are not built yet, so the
// program says what exists and ends.
#include <cstdio>

int main() {
  std::printf(
      "Tessaron is not playable yet: the main window, the graphics device and the game screens\n"
      "are still being built. What exists so far is the engine's foundation and the rules\n"
      "library; run ./test.sh to build and test it.\n");
  return 0;
}
