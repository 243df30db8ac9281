/*
 * Saves the local user's network game to disk and loads it back for the same opponent. Set-up
 * fixes the user id, version and data size that files are checked against. A search records the
 * opponent's number and loads a matching file into a heap buffer; starting a game uses that number
 * and prepares a name and header in memory only. A save then writes header and data as one image,
 * and the first that succeeds deletes the user's other files. The operations share the record
 * behind g_state, and searching, starting and saving are refused before set-up.
 */
#include "Multiplayer/Save/MpSaveGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/DirList.h"
#include "Engine/Core/EngDates.h"
#include "Engine/Core/EngFile.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Platform/PlatFileReplace.h"
#include "Services/PrefFolder.h"

namespace {

MpSaveGameState g_ownState;
MpSaveGameState* g_state = &g_ownState;

void FreeLoaded() {
  // The getters take a null pointer to mean that no game is loaded, so pointer and size are
  // cleared together. With nothing loaded this does no harm, since free accepts null.
  free(g_state->loaded);
  g_state->loaded = nullptr;
  g_state->loadedSize = 0;
}

// A two-player game, and the opponent's number within it.
bool CheckPlayers(const char* where, i32 opponent) {
  const i32 players = MpPreGameGetGameDetails()->players;
  if (players != 2) {
    DebugError(where, "Invalid num players <%d>", players);
    return false;
  }
  // This also refuses -1, which the record holds until a search has named an opponent and again
  // after MpSaveGameExit.
  if (opponent != 0 && opponent != 1) {
    DebugError(where, "Invalid player num <%d>", opponent);
    return false;
  }
  return true;
}

// Calls visit with each of the local user's files in the listing's order.
template <typename Visit>
void ForEachOwnFile(Visit visit) {
  const char* folder = PrefFolderGetSubFolder(MP_SAVED_GAMES_FOLDER);
  // The filter reads the user id from g_state, so the selected record decides whose files are
  // visited.
  if (DirListOpenDir(folder, MpSaveGameFilterOwnFiles) && DirListPrepareToGetFilenamesInDir()) {
    // An empty name marks the end of the listing.
    for (const char* name = DirListGetNextFilenameInDir(); name[0];
         name = DirListGetNextFilenameInDir())
      visit(name, DirListGetFilenameWithPath(name));
    DirListCleanupAfterGettingFilenamesInDir();
  }
  // Reached whether or not the folder could be opened; the cleanup above runs only after a
  // successful prepare.
  DirListCloseDir();
}

// The local user's files but keep (none: all of them).
void DeleteOwnFiles(const char* keep) {
  ForEachOwnFile([keep](const char* name, const char* path) {
    if (keep && strcmp(name, keep) == 0) return;
    DebugInfo("MP_SAVE_GAME> Deleting file <%s>", name);
    EngFileDelete(path);
  });
}

// Id, name and country must all agree, so a player who has since changed name is not matched. The
// name comparison stops at the terminator, so bytes behind it do not count.
bool SameOpponent(const pl_vars& saved, const pl_vars& current) {
  return saved.userId == current.userId &&
         strncmp(saved.name, current.name, MP_PLAYER_NAME_SIZE) == 0 &&
         saved.country == current.country;
}

// One listed file: read whole and kept as the loaded game when its header is sound and names
// this opponent. Every field is bounded before use; a file that is refused is left on disk.
bool LoadIfMatching(const char* name, const char* path, const pl_vars& opponent) {
  const char* where = "MpSaveGameIsSavedGameAvailableForMpOpponent";
  const MpSaveGameState& s = *g_state;
  EngFile file;
  if (!file.OpenForReading(path, false)) return false;
  const i32 length = file.GetSize();
  u8 bytes[MP_SAVED_GAME_HEADER_SIZE];
  // The size is compared as a signed number, so a negative length is refused too instead of
  // turning into a huge unsigned one.
  if (length < static_cast<i32>(sizeof(bytes)) || !file.Read(bytes, sizeof(bytes))) {
    DebugError(where, "No header in <%s>", name);
    return false;
  }
  MpSavedGameHeader header;
  if (!MpSaveGameHeaderFromBytes(bytes, &header)) {
    DebugError(where, "Unterminated opponent name in <%s>", name);
    return false;
  }
  // Checked before the allocation below, so a file cannot choose how much memory is taken. A
  // written header has a count of at least 1, because the save counts up first.
  if (header.dataSize != s.dataSize || header.saveCount == 0) {
    DebugError(where, "Invalid header in <%s> [size %u, saves %u]", name, header.dataSize,
               header.saveCount);
    return false;
  }
  // The length must fit exactly: with a data size of 1000 the file has to hold 1124 bytes, so a
  // cut or extended file is refused.
  if (static_cast<u32>(length) != MP_SAVED_GAME_HEADER_SIZE + header.dataSize) {
    DebugError(where, "Invalid file size %d in <%s>", length, name);
    return false;
  }
  // A sound file of another version or opponent is an ordinary find, so it is passed over without
  // an error.
  if (header.version != s.version || !header.valid || !SameOpponent(header.opponent, opponent))
    return false;
  u8* data = static_cast<u8*>(malloc(header.dataSize));
  if (!data) {
    DebugError(where, "No memory");
    return false;
  }
  // Read into a buffer of its own, so a failed read leaves a game loaded earlier in the same
  // search untouched.
  if (!file.Read(data, header.dataSize)) {
    free(data);
    return false;
  }
  FreeLoaded();
  g_state->loaded = data;
  g_state->loadedSize = header.dataSize;
  DebugInfo("MP_SAVE_GAME> Got saved game: <%s>", name);
  return true;
}

// Builds the whole file in memory, header in bytes 0 to 123 and data from 124 on, so that the
// replacement receives both in one piece.
bool WriteSave(const char* where, const MpSavedGameHeader& header, const u8* data, u32 size) {
  const u32 total = MP_SAVED_GAME_HEADER_SIZE + size;
  u8* image = static_cast<u8*>(malloc(total));
  if (!image) {
    DebugError(where, "No memory");
    return false;
  }
  MpSaveGameHeaderToBytes(&header, image);
  memcpy(image + MP_SAVED_GAME_HEADER_SIZE, data, size);
  const char* path = PrefFolderGetSubFolder(MP_SAVED_GAMES_FOLDER, g_state->fileName);
  const plat::ReplaceResult result = plat::ReplaceFileDurably(path, image, total);
  // Released before the result is looked at, so success and failure both free it.
  free(image);
  if (result == plat::ReplaceResult::kOk) return true;
  DebugError(where, result == plat::ReplaceResult::kCreateFailed ? "Problem creating file <%s>"
                                                                 : "Problem writing file <%s>",
             g_state->fileName);
  return false;
}

}  // namespace

// Only the pointer is kept, so a caller's record must outlive its use here. Switching frees
// nothing: a game loaded in the previous record stays with that record.
void MpSaveGameUseState(MpSaveGameState* state) { g_state = state ? state : &g_ownState; }

bool MpSaveGameSetup(u32 userId, f32 version, u32 dataSize) {
  if (userId == 0) {
    DebugError("MpSaveGameSetup", "Invalid user id");
    return false;
  }
  if (dataSize == 0) {
    DebugError("MpSaveGameSetup", "Invalid data size");
    return false;
  }
  // Both arguments have passed by now, so a refused call leaves an earlier set-up as it was.
  MpSaveGameState& s = *g_state;
  FreeLoaded();
  s.userId = userId;
  s.version = version;
  s.dataSize = dataSize;
  // An invalid header and an empty name make saving fail until MpSaveGameInitNewSavedGame has
  // filled both.
  s.header.valid = 0;
  s.fileName[0] = 0;
  s.olderGamesPending = 0;
  s.setup = 1;
  DebugInfo("MP_SAVE_GAME> Setup ok.");
  return true;
}

bool MpSaveGameIsSetup() { return g_state->setup != 0; }

u32 MpSaveGameGetDataSize() { return g_state->setup ? g_state->dataSize : 0; }

bool MpSaveGameIsSavedGameAvailableForMpOpponent(i32 opponent) {
  const char* where = "MpSaveGameIsSavedGameAvailableForMpOpponent";
  MpSaveGameState& s = *g_state;
  if (!s.setup) {
    DebugError(where, "Not setup");
    return false;
  }
  // If no opponent was asked about before, the stored -1 comes through here and the next check
  // refuses it.
  if (opponent == -2) opponent = s.opponent;
  if (!CheckPlayers(where, opponent)) return false;
  // Kept even when the search finds nothing, because MpSaveGameInitNewSavedGame takes the opponent
  // from here.
  s.opponent = opponent;
  // What a search answers is what lies on disk now.
  FreeLoaded();
  const pl_vars current = *MpPreGameGetPlayerVars(opponent);
  bool found = false;
  // The search does not stop at a match: if the first and third files fit, the third replaces the
  // first as the loaded game.
  ForEachOwnFile([&](const char* name, const char* path) {
    DebugInfo("MP_SAVE_GAME> Got file <%s>", name);
    if (LoadIfMatching(name, path, current)) found = true;
  });
  if (!found) DebugInfo("MP_SAVE_GAME> Did not find any games.");
  return found;
}

// The data stays owned by the record: the next accepted search, set-up or exit frees it, so a
// caller that needs it longer must copy it. The size is zeroed first, so a null answer comes with
// size 0.
const u8* MpSaveGameGetSavedGameData(u32* size) {
  if (size) *size = 0;
  if (!g_state->setup) {
    DebugError("MpSaveGameGetSavedGameData", "Not setup");
    return nullptr;
  }
  if (!g_state->loaded) {
    DebugError("MpSaveGameGetSavedGameData", "No data exists");
    return nullptr;
  }
  if (size) *size = g_state->loadedSize;
  DebugInfo("MP_SAVE_GAME> Data retrieved.");
  return g_state->loaded;
}

u32 MpSaveGameGetSavedGameDataSize() {
  if (!g_state->setup) {
    DebugError("MpSaveGameGetSavedGameDataSize", "Not setup");
    return 0;
  }
  if (!g_state->loaded) {
    DebugError("MpSaveGameGetSavedGameDataSize", "No data exists");
    return 0;
  }
  return g_state->loadedSize;
}

bool MpSaveGameInitNewSavedGame() {
  const char* where = "MpSaveGameInitNewSavedGame";
  MpSaveGameState& s = *g_state;
  if (!s.setup) {
    DebugError(where, "Not setup");
    return false;
  }
  if (!CheckPlayers(where, s.opponent)) return false;
  const pl_vars& opponent = *MpPreGameGetPlayerVars(s.opponent);
  if (!opponent.detailsOk || opponent.userId == 0 || !opponent.name[0]) {
    DebugError(where, "Player 0 not setup");
    return false;
  }
  EngDateTime now;
  EngMiscGetDateTime(&now);
  // For user 42 at 09:07:03 the name starts with "42_" and ends with "_09_07_03.game", the two
  // ends MpSaveGameFilterOwnFiles looks for. Changing this format means changing the filter as
  // well.
  snprintf(s.fileName, sizeof(s.fileName), "%u_%02d_%02d_%04d_%02d_%02d_%02d.game", s.userId,
           now.date.day, now.date.month, now.date.year, now.time.hour, now.time.minute,
           now.time.second);
  // Version and data size stay zero here; each save fills them in.
  s.header = MpSavedGameHeader{};
  s.header.opponent = opponent;
  s.header.started = now;
  s.header.saveCount = 0;
  s.header.valid = 1;
  DebugInfo("MP_SAVE_GAME> Game init: <%s>", s.fileName);
  // The older files stay until this game's own first save lies on disk.
  s.olderGamesPending = 1;
  return true;
}

bool MpSaveGameSaveCurrentGame(const u8* data, u32 size) {
  const char* where = "MpSaveGameSaveCurrentGame";
  MpSaveGameState& s = *g_state;
  const char* refusal = !s.setup             ? "Not setup"
                        : !s.header.valid    ? "Internal Error"
                        : !s.fileName[0]     ? "Internal Error 2"
                        : !data || size == 0 ? "No data"
                                             : nullptr;
  if (refusal) {
    DebugError(where, "%s", refusal);
    return false;
  }
  // Worked on as a copy, so the count in the record rises only after a successful write: if the
  // fourth save fails, the retry is again number 4.
  MpSavedGameHeader next = s.header;
  ++next.saveCount;
  next.version = s.version;
  next.dataSize = size;
  if (!WriteSave(where, next, data, size)) return false;
  s.header = next;
  DebugInfo("MP_SAVE_GAME> Saved game.");
  // Done once per game, and only after a successful write, so a failed first save costs no older
  // file.
  if (s.olderGamesPending) {
    s.olderGamesPending = 0;
    DebugInfo("MP_SAVE_GAME> Deleting older games.");
    DeleteOwnFiles(s.fileName);
  }
  return true;
}

void MpSaveGameDeleteAllSavedGamesForCurrentOpponent() {
  if (!g_state->setup) {
    DebugError("MpSaveGameDeleteAllSavedGamesForCurrentOpponent", "Not setup");
    return;
  }
  DebugInfo("MP_SAVE_GAME> Deleting all games.");
  // With nothing to keep, files against other opponents go as well, and so does the running game's
  // own. The header in memory stays valid, so a later save writes that file again.
  DeleteOwnFiles(nullptr);
  DebugInfo("MP_SAVE_GAME> Deleted games for mp opp");
}

// The header and file name are left standing, but the cleared setup flag blocks saving, and the
// next set-up resets them.
void MpSaveGameExit() {
  FreeLoaded();
  g_state->opponent = -1;
  g_state->setup = 0;
  DebugInfo("MP_SAVE_GAME> Exit");
}

bool MpSaveGameFilterOwnFiles(u32, const char* name, const char*) {
  // The longest prefix is ten digits, the underscore and the terminator, 12 characters. The
  // underscore keeps user 4 from matching files of user 42.
  char prefix[16];
  const int n = snprintf(prefix, sizeof(prefix), "%u_", g_state->userId);
  const size_t length = strlen(name);
  const size_t suffix = strlen(".game");
  // The length test must come before the suffix test, which would otherwise point in front of a
  // short name. It also demands something in between: "42_.game" has 8 characters, not more than 3
  // + 5, and is refused.
  return strncmp(name, prefix, static_cast<size_t>(n)) == 0 &&
         length > static_cast<size_t>(n) + suffix &&
         strcmp(name + length - suffix, ".game") == 0;
}
