// The tutorial's 27 pages, in the words the game has always shown (its spelling kept).
#include "Game/Tutorial/TessaronTutorial.h"

namespace {

// The order is part of the tutorial's logic: entry n - 1 is step n, and StepDone, StepMissed and
// TutorialSetupStep name steps by number, so inserting a page means renumbering their cases. The
// third value decides how a page is left. With true the continue button leads on; with false
// StepDone needs a case for that step, or the tutorial stays there. The line count also places the
// button: on page 1 its top is at 220 + 2 * 24 + 10 = 278. Page 3 has a fixed place instead.
constexpr TutorialPageDef kPages[kTutorialSteps] = {
    {320, 220, true, 2,
     {"The tile above is always placed on", "the board at the start of a game."}},
    {490, 230, false, 6,
     {"To start the game,", "each player takes 6", "tiles from the main core.", "",
      "Do this now by clicking", "on the tiles below."}},
    {170, 230, true, 6,
     {"You now have 6 tiles", "in your game hand.", "", "All of these tiles are available ",
      "to place on the board when it is", "your turn to play."}},
    {320, 220, true, 2,
     {"To explain the tile placing rules we will", "just have one tile in our hand for now."}},
    {320, 200, false, 7,
     {"A tessaron is a large black or white circle on a tile.", "",
      "To place a tile, at least one tessaron in one tile must",
      "connect to a tessaron of the same colour in the other tile.", "",
      "Connect the tile below by clicking on it and moving it to",
      "a side of the tile on the board then clicking again."}},
    {320, 220, false, 4,
     {"A tile cannot be played if a white tessaron", "is touching a black tessaron or visa versa.",
      "", "Connect the tile below to the board to continue."}},
    {320, 210, false, 5,
     {"A tile can be rotated in your hand or while placing it on",
      "the board using the mouse wheel, right mouse button,",
      "bracket keys, Z and X keys, or Page Up and Page Down keys.", "",
      "Connect the tile below to the board to continue."}},
    {320, 250, true, 1, {"Great."}},
    {320, 200, false, 6,
     {"Catalysts are the small dots or crosses on a tile.", "",
      "If you connect a catalyst to a tessaron on", "another tile the catalyst gets activated.", "",
      "Activate the catalyst below to continue."}},
    {320, 200, false, 5,
     {"The single dot catalyst has been activated", "by the tessaron.  This allows you to move one",
      "tile from the main core to your core.", "",
      "Click a tile in the main core to move it to your core."}},
    {320, 210, false, 6,
     {"You now have a tile in your core.", "", "When it is your turn to play you may use your",
      "move to move a tile from your core to your hand.", "",
      "Click the tile in the your core to move it to your hand."}},
    {320, 250, true, 1, {"Great."}},
    {320, 230, false, 4,
     {"The two-dots catalyst when activated allows you",
      "to move two tiles from the main core to your core.", "",
      "Activte the two-dots catalyst below to continue."}},
    {320, 260, false, 1, {"You can now take two tiles from the main core."}},
    {320, 230, false, 4,
     {"The cross catalyst gives you an extra", "move when playing in two player games.", "",
      "Activate the cross catalyst to proceed."}},
    {320, 250, true, 1, {"Great."}},
    {320, 200, true, 5,
     {"There are 4 tiles with \"big tessaron\" on them.", "These are shown in your hand below.", "",
      "They act just like a tile with four tessaron of that",
      "color on it, and they also act like a regular catalyst."}},
    {320, 220, true, 4,
     {"Stones are used to claim ownership of", "a group of connected tessaron.", "",
      "Each player has three stones - yours are shown below."}},
    {320, 210, false, 7,
     {"Place one of your stones below on the board to",
      "claim ownership of a group of black or white", "tessaron connected together on the board.",
      "", "The stone must not completly cover a tessaron,",
      "and will appear solid when you are in an area", "permitted to drop the stone."}},
    {320, 240, false, 5,
     {"A stone cannot be placed on a group already", "owned by another stone.", "",
      "Place another stone on the other group of", "tessaron on the board to continue."}},
    {320, 210, true, 5,
     {"A tessaron group is closed when it does not", "have any tessaron exposed to the board.", "",
      "Each closed tessaron group you own earns you points,",
      "one point for each tessaron in the closed group."}},
    {320, 240, true, 3,
     {"Above the black tessaron group is closed and",
      "is worth 7 points, whereas the white tessaron",
      "group is still open and is not worth anything yet."}},
    {320, 240, true, 3,
     {"If a closed tessaron group is owned by two players",
      "(caused by two smaller groups being joined together)", "this group is not worth anything."}},
    {320, 210, true, 5,
     {"You can do 1 of 3 things when it is your turn to play:", "", "1) Play a tile from your hand",
      "2) Move a tile from your core", "3) Place a stone on the board"}},
    {320, 220, true, 4,
     {"You lose if you cannot make a move.", "", "The game is normally over when there",
      "are no more tiles in the main core."}},
    {320, 210, true, 5,
     {"Scores are counted as follows:", "",
      "1 point for each tessaron in each tessaron group you own",
      "1 point for each tile left in your hand", "2 points for each tile left in your core"}},
    {320, 220, true, 4,
     {"The game can be played solo, but it", "is much more fun with two players.", "",
      "(End of Tutorial)"}},
};

// Counts characters without the terminator. It is written out because strlen is not constexpr in
// standard C++, and PagesFit has to run while compiling.
constexpr i32 Length(const char* s) {
  i32 n = 0;
  while (s[n] != '\0') n++;
  return n;
}

// Every page holds as many lines as it says, each within the page record's line length.
constexpr bool PagesFit() {
  // The array's size is fixed at 27, so a surplus page does not compile, while a forgotten one
  // leaves a zeroed entry at the end whose line count of 0 fails the first test.
  for (const TutorialPageDef& p : kPages) {
    if (p.lineCount < 1 || p.lineCount > kTutorialPageLines) return false;
    for (i32 i = 0; i < kTutorialPageLines; i++) {
      // Slots below the count must hold text and those from the count on must be null. This
      // catches a wrong count both ways: with a count of 4 and three strings, slot 3 is null
      // though 3 < 4; with a count of 2 and three strings, slot 2 is filled though it should not
      // be.
      if ((p.lines[i] != nullptr) != (i < p.lineCount)) return false;
      // The null test comes first because Length reads through its pointer. Exactly 63 characters
      // still pass.
      if (p.lines[i] && Length(p.lines[i]) > kTutorialLineChars) return false;
    }
  }
  return true;
}
// A page that breaks these rules stops the build, so TutorialRender and the button placement can
// rely on the line count at run time.
static_assert(PagesFit());

}  // namespace

const TutorialPageDef& TutorialPageDefFor(i32 step) {
  // Steps count from 1 and the table from 0. Both 0 and 28 give the first page, so the index stays
  // within 0 to 26.
  if (step < 1 || step > kTutorialSteps) step = 1;
  return kPages[step - 1];
}
