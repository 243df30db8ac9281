/*
 * Keeps one text buffer per help row, fills them all at the start of a game and picks the one to
 * draw from the game state. Rows that hold a tile count are written again when selected: rows 0
 * and 1 only after a count has changed, rows 8 and 9 on every call. Row 10 takes its text from the
 * result string instead of its buffer.
 */
#include "Game/View/GameHelpLine.h"

#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngText.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/View/GameView.h"

namespace {

// Each row has a text for the local player or one that follows the opponent's name.
struct HelpRow {
  const char* local;
  const char* opponent;
};
// A row sets exactly one of its two texts, and TessaronInitHelpStrings reports one that does not.
// The order is the numbering TessaronHelpRow returns: below 10, even rows address the local player
// and odd rows tell of the opponent.
constexpr HelpRow kRows[kHelpRows] = {
    {"Take 6 tiles from the main core", nullptr},
    {nullptr, "is taking tiles"},
    {"Your play", nullptr},
    {nullptr, "to play"},
    {"Place your tile", nullptr},
    {nullptr, "is placing a tile"},
    {"Place your stone", nullptr},
    {nullptr, "is placing a stone"},
    {"Waiting for you to take a tile from the main core", nullptr},
    {nullptr, "Waiting for %s"},
    {"", nullptr},
};

char s_text[kHelpRows][kHelpTextSize];
// Hand counts for which rows 0 and 1 were last written, the local player's first. Zero matches the
// initial texts, so an empty hand triggers no formatting.
i32 s_formattedCount[2];

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }
i32 Opp() { return 1 - Local(); }

// "Waiting for <name> to take a tile / <n> tiles from the main core".
void FormatWaiting(char* out, const char* name, i32 count) {
  if (count == 1) {
    snprintf(out, kHelpTextSize, "Waiting for %s to take a tile from the main core", name);
  } else {
    snprintf(out, kHelpTextSize, "Waiting for %s to take %d tiles from the main core", name, count);
  }
}

void FormatFirstTilesRows() {
  const i32 mine = gvars.hands[Local()].count;
  if (mine != s_formattedCount[0]) {
    s_formattedCount[0] = mine;
    if (kHandSlots - mine == 1) {
      snprintf(s_text[0], kHelpTextSize, "Take a tile");
    } else {
      snprintf(s_text[0], kHelpTextSize, "Take %d tiles", kHandSlots - mine);
    }
  }
  const i32 theirs = gvars.hands[Opp()].count;
  if (theirs != s_formattedCount[1]) {
    s_formattedCount[1] = theirs;
    FormatWaiting(s_text[1], TessaronGetOpponentName(true, false), kHandSlots - theirs);
  }
}

}  // namespace

void TessaronInitHelpStrings() {
  const char* name = TessaronGetOpponentName(false, true);
  for (i32 i = 0; i < kHelpRows; i++) {
    const HelpRow& row = kRows[i];
    s_text[i][0] = '\0';
    if ((row.local != nullptr) == (row.opponent != nullptr)) {
      DebugError("TessaronInitForNewGame", "Internal Error in help string %d", i);
      continue;
    }
    if (row.local) {
      EngSafeStrcpy(s_text[i], row.local, kHelpTextSize);
    } else {
      // Row 9 keeps a literal %s here, as its text is only an argument; TessaronHelpText rewrites
      // that row before returning it.
      snprintf(s_text[i], kHelpTextSize, "%s %s", name, row.opponent);
    }
  }
  s_formattedCount[0] = 0;
  s_formattedCount[1] = 0;
}

i32 TessaronHelpRow() {
  if (gvars.gameOver != 0) return 10;
  const bool localToMove = gvars.playerToMove == gvars.localPlayer;
  switch (gvars.playState) {
    case PS_FIRST_TILES:
      // The turn plays no part here: the prompt stays until the local hand is full.
      return gvars.hands[Local()].count < kHandSlots ? 0 : 1;
    case PS_NORMAL:
      return localToMove ? 2 : 3;
    case PS_HOLDING_TILE:
      return localToMove ? 4 : 5;
    case PS_HOLDING_STONE:
      return localToMove ? 6 : 7;
    case PS_TAKING_OWED:
      return localToMove ? 8 : 9;
    // TessaronHelpText turns -1 into an empty text before the row can serve as an index.
    default:
      return -1;
  }
}

const char* TessaronHelpText() {
  const i32 row = TessaronHelpRow();
  if (row < 0) return "";
  if (row == 10) return g_TessaronResultText;
  if (row <= 1) FormatFirstTilesRows();
  if (row == 8) {
    FormatWaiting(s_text[8], "you", gvars.tilesOwed[Local()]);
    return s_text[8];
  }
  if (row == 9) {
    FormatWaiting(s_text[9], TessaronGetOpponentName(true, false), gvars.tilesOwed[Opp()]);
    return s_text[9];
  }
  return s_text[row];
}

void TessaronDrawHelpLine() {
  if (gvars.gameType == GAME_TUTORIAL) return;
  const f32 colour[4] = {0.8f, 0.7f, 0.7f, 0.8f};
  GameViewDrawText(TessaronHelpText(), 320.0f, 14.0f, 1, 1, 1.1f, 1.2f, colour);
}
