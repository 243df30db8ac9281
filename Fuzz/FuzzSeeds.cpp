/*
 * Builds the starting inputs of the fuzz targets, mostly by filling the program's own records and
 * running them through its own serializers, with some texts and damaged forms written by hand. The
 * seed functions hand their bytes to one shared Writer, which stores them by target and name and
 * remembers any failure in a flag. A failure therefore does not stop the later groups; it only
 * turns the final result false. PreGameSeeds takes the base position without setting the game up
 * itself, so it has to run after GameSeeds.
 */
#include "Fuzz/FuzzSeeds.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngEncryption.h"
#include "Fuzz/FuzzFontSeed.h"
#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzPreGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/TessaronStones.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameRecords.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatTime.h"
#include "Services/PrefFolder.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/WavFixture.h"

namespace {

using Bytes = std::vector<u8>;

// Collects the outcome of the whole run: ok starts true, and once a write or a seed function
// clears it nothing sets it again.
struct Writer {
  std::string dir;
  bool ok = true;
  void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::filesystem::path folder = std::filesystem::path(dir) / target;
    // The error_code form reports a failure instead of throwing, and a folder that already exists
    // is no error, so many seeds can share one target folder.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ok = ok && !error && out.good();
  }
};

// Puts the selector or message-id bytes a target expects in front of a serialized body; without a
// tail the head alone is the input.
Bytes Cat(std::initializer_list<u8> head, const Bytes& tail = {}) {
  Bytes out(head);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

Bytes RecordImage(const GameVars& record) {
  Bytes out(kGameVarsBytes);
  TessaronGameVarsToBytes(&record, out.data());
  return out;
}

// The base position as the peer sends it: its seats are the other way round.
GameVars AsPeer(GameVars record) {
  // The record came in by value, so the swap leaves the caller's position as it was. Only the two
  // seats change; the board and hands stay put.
  std::swap(record.localPlayer, record.oppPlayer);
  return record;
}

Bytes Snapshot(u32 code, const GameVars& record) {
  Bytes out(kSnapshotBytes);
  TessaronWriteSnapshot(code, &record, out.data());
  return out;
}

// The base position with a stone of each player on the first tessaron corners of the board.
GameVars WithStones() {
  GameVars record = FuzzGameBase();
  i32 placed = 0;
  // placed is both the count of stones laid and the index of the player who gets the next one. All
  // three loops test it, so the search ends as soon as players 0 and 1 have theirs.
  for (i32 x = 0; x < kGridSize && placed < 2; x++) {
    for (i32 y = 0; y < kGridSize && placed < 2; y++) {
      const i32 tile = record.grid[x][y];
      // A negative entry is a cell without a tile and must not be used as an index into pieces.
      if (tile < 0) continue;
      for (i32 c = 0; c < 4 && placed < 2; c++) {
        // The corner is looked up with the tile's present rotation, so the stone sits on the
        // corner as it lies on the board, not as the tile was defined.
        const i32 type = PiecesCornerType(tile, record.pieces[tile].rotation, c);
        if (type != PART_BLACK && type != PART_WHITE) continue;
        StonesRecord& stones = record.stones[placed];
        StonesCornerPosition(x, y, c, &stones.board[0].x, &stones.board[0].y);
        stones.onBoard = 1;
        stones.inReserve = 2;
        placed++;
        // Leaves the tile after one stone, so the two players' stones never share a tile.
        break;
      }
    }
  }
  return record;
}

// Feeds four targets from two positions, the plain base and the base with stones, so that records,
// snapshots, saved games and envelopes agree with each other.
void GameSeeds(Writer* w) {
  FuzzGameSetUp();
  const GameVars base = FuzzGameBase();
  const GameVars stones = WithStones();
  w->Put("gamevars", "position", RecordImage(base));
  w->Put("gamevars", "stones", RecordImage(stones));

  // Byte 0 is the message id the snapshot target reads, here 6, and the snapshot follows as its
  // payload. One position goes out under six codes, so that each code's path starts from a valid
  // body.
  for (u32 code : {1u, 4u, 5u, 8u, 10u, 13u})
    w->Put("snapshot", "code-" + std::to_string(code), Cat({6}, Snapshot(code, AsPeer(base))));
  w->Put("snapshot", "stones", Cat({6}, Snapshot(5, AsPeer(stones))));
  // The held position is two big-endian floats, 4 + 4 = 8 bytes, which fills the buffer exactly.
  Bytes held(8);
  EngByteWriter put(held.data(), 8);
  put.F32BE(1.25f);
  put.F32BE(-3.5f);
  w->Put("snapshot", "held", Cat({4}, held));
  // The id alone, with no payload: the target then passes a null pointer and length 0.
  w->Put("snapshot", "request", {5});

  MpSavedGameData saved;
  // The host's save names the local player and its seat; the second save is the other side's, with
  // Bob in seat 1 and stones on the board.
  TessaronWriteSavedGame(kSavedGameVersion, true, kFuzzLocalName, base.localPlayer, &base, &saved);
  w->Put("savedgame", "by-host", Bytes(saved.bytes, saved.bytes + kSavedGameBytes));
  TessaronWriteSavedGame(kSavedGameVersion, false, "Bob", 1, &stones, &saved);
  w->Put("savedgame", "by-client", Bytes(saved.bytes, saved.bytes + kSavedGameBytes));

  // Envelope inputs have two bytes before the message id, so the same snapshot that follows {6}
  // above follows {1, 0, 6} here.
  w->Put("envelope", "snapshot", Cat({1, 0, 6}, Snapshot(4, AsPeer(base))));
  w->Put("envelope", "held", Cat({0, 0, 4}, held));
}

// Value-initialization zeroes the fields not set here, so the serialized image is the same on
// every run. A name too long for its field is cut and still terminated.
pl_vars Player(i8 num, u16 userId, const char* name) {
  pl_vars p{};
  p.playerNum = num;
  p.userId = userId;
  snprintf(p.name, sizeof p.name, "%s", name);
  p.country = 12;
  p.platform = 'W';
  p.detailsOk = 1;
  p.inMenu = 1;
  return p;
}

// The vector gets its full network size first, because the converter writes through a bare pointer
// and is told no length.
Bytes Image(const pl_vars& p) {
  Bytes out(MP_PL_VARS_SIZE);
  MpPreGamePlayerVarsToNetOrder(&p, out.data());
  return out;
}

Bytes Image(const GameDetails& d) {
  Bytes out(MP_GAME_DETAILS_SIZE);
  MpPreGameGameDetailsToNetOrder(&d, out.data());
  return out;
}

// One pre-game message in the target's form: [opponent][id][length, 16 bits][payload].
Bytes Message(u8 id, const Bytes& payload = {}) {
  // The length goes out low byte first: a payload of 300 bytes gives 44, 1, and Message(88, {1})
  // gives 0, 88, 1, 0, 1. Two bytes hold at most 65535, so larger payloads do not fit this form.
  const u32 n = static_cast<u32>(payload.size());
  return Cat({0, id, static_cast<u8>(n & 0xff), static_cast<u8>(n >> 8)}, payload);
}

void Append(Bytes* to, const Bytes& more) { to->insert(to->end(), more.begin(), more.end()); }

// Scripts whole pre-game conversations. The first byte of each picks the role, 0 for client and 1
// for server, with 2 and 3 for the same roles when a saved game is resumed; the messages follow in
// the order the peer would send them.
void PreGameSeeds(Writer* w) {
  GameDetails details{};
  details.version = 160000;
  details.one = 1;
  details.players = 2;
  details.starter = 1;
  details.player[0] = Player(0, 202, "Bob");
  details.player[0].serverOwn = 1;
  // The local player takes seat 1 here because these details come from Bob, who as the server
  // holds seat 0.
  details.player[1] = Player(1, kFuzzLocalUserId, kFuzzLocalName);
  const pl_vars client = Player(-1, 303, "Carol");

  // This program as the client: the server's presence, its details, the start.
  Bytes asClient = {0};
  for (u8 id : {97, 94, 91}) Append(&asClient, Message(id));
  Append(&asClient, Message(93, Image(details)));
  w->Put("pregame", "client", asClient);
  // This program as the server: the client in the menu, its details, its start.
  Bytes asServer = {1};
  for (u8 id : {96, 95}) Append(&asServer, Message(id));
  Append(&asServer, Message(92, Image(client)));
  Append(&asServer, Message(90));
  Append(&asServer, Message(88, {1}));
  w->Put("pregame", "server", asServer);
  w->Put("pregame", "mismatch", Cat({0}, Message(84)));
  // The peer asks to resume and sends its saved game (in its network form), the player agrees.
  MpSavedGameData saved;
  const GameVars base = FuzzGameBase();
  TessaronWriteSavedGame(kSavedGameVersion, false, "Bob", 1, &base, &saved);
  // The conversion works in place, so the wire copy below must be taken after it; a copy made
  // before would hold the local form.
  TessaronMpConvertSavedGameCB(saved.bytes, kSavedGameBytes, true);
  const Bytes wire(saved.bytes, saved.bytes + kSavedGameBytes);
  Bytes resumeAsClient = asClient;
  // Reuses the finished client script and changes only its role byte from 0 to 2; the resume
  // messages are then added behind the start.
  resumeAsClient[0] = 2;
  for (const Bytes& m : {Message(87), Message(85, wire), Message(86, {1})}) Append(&resumeAsClient, m);
  w->Put("pregame", "client-resume", resumeAsClient);
  // Built afresh instead of copied from asServer, because the resume request comes right after the
  // client's details, without messages 90 and 88.
  Bytes resumeAsServer = {3};
  for (u8 id : {96, 95}) Append(&resumeAsServer, Message(id));
  Append(&resumeAsServer, Message(92, Image(client)));
  for (const Bytes& m : {Message(87), Message(85, wire)}) Append(&resumeAsServer, m);
  w->Put("pregame", "server-resume", resumeAsServer);

  w->Put("envelope", "game-details", Cat({0, 0, 93}, Image(details)));
  w->Put("envelope", "my-details", Cat({1, 0, 92}, Image(client)));
  w->Put("envelope", "corruption", {1, 0, 98});
  // The text fills all 78 bytes with no terminating zero, so the receiver has to bound it by
  // itself.
  w->Put("envelope", "chat", Cat({0, 0, 99}, Bytes(78, 'a')));
  w->Put("envelope", "lobby", {0, 0, 110, 1, 2, 3});

  // The chat: a peer's line, the player typing a long line, Enter, a fade.
  Bytes chatLine(78, 0);
  // The name starts at offset 0 and the text at offset 35. The buffer was zeroed, so both end in a
  // zero: the text covers bytes 35 to 45.
  memcpy(chatLine.data(), "Bob", 3);
  memcpy(chatLine.data() + 35, "hello there", 11);
  // After the 80 and its high byte 0 come a 0, the id 99 and the 78-byte line, 80 bytes in all.
  Bytes chat = Cat({1, 0, 80, 0, 99}, chatLine);
  // Each typed character is a pair, 1 and the character, so this sentence of 42 characters adds 84
  // bytes.
  for (char c : std::string("a few words typed past the end of one line"))
    Append(&chat, {1, static_cast<u8>(c)});
  Append(&chat, {2, 13, 3, 255, 3, 80, 2, 40, 2, 27});
  w->Put("chat", "lines", chat);
}

// A file that cannot be opened gives an empty vector, not an error; the caller judges success by
// other means.
Bytes FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Alice's game against Bob as the saved-game module writes it, after one save and after two.
void SavedGameFileSeeds(Writer* w) {
  setenv("XDG_DATA_HOME", FuzzTempFolder(), 1);
  PrefFolderSetup("Tessaron", 0, nullptr);
  // The clock is held at a fixed time because the module names its file after it. The literal name
  // below has the same values, with day and month before the year, and would not be found under a
  // running clock.
  const plat::LocalTime started = {2026, 12, 24, 16, 35, 22};
  plat::test::SetLocalTime(&started);
  MpPreGameState pregame{};
  MpSaveGameState saves{};
  MpPreGameUseState(&pregame);
  MpSaveGameUseState(&saves);
  pregame.details.players = 2;
  pregame.details.player[1] = Player(1, 202, "Bob");
  // Replaces the country 12 that Player sets; the savedgamefile target accepts only an opponent
  // with country 34.
  pregame.details.player[1].country = 34;
  FuzzGameSetUp();
  const GameVars base = FuzzGameBase();
  MpSavedGameData saved;
  TessaronWriteSavedGame(kSavedGameVersion, true, kFuzzLocalName, base.localPlayer, &base, &saved);
  const char* path = PrefFolderGetSubFolder(MP_SAVED_GAMES_FOLDER, "101_24_12_2026_16_35_22.game");
  bool ok = MpSaveGameSetup(kFuzzLocalUserId, kSavedGameVersion, kSavedGameBytes);
  // The result is dropped on purpose: finding no earlier game here does not count as a failure.
  MpSaveGameIsSavedGameAvailableForMpOpponent(1);
  ok = ok && MpSaveGameInitNewSavedGame() && MpSaveGameSaveCurrentGame(saved.bytes, kSavedGameBytes);
  // Read between the two saves, since the second one goes to the same file and this state would be
  // lost.
  w->Put("savedgamefile", "saved", FileBytes(path));
  ok = ok && MpSaveGameSaveCurrentGame(saved.bytes, kSavedGameBytes);
  w->Put("savedgamefile", "saved-twice", FileBytes(path));
  w->ok = w->ok && ok;
  // The saved games are deleted while the module still knows its opponent. Both states are locals
  // of this function, so the modules must let go of them before it returns, and the real clock
  // comes back last.
  MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
  MpSaveGameExit();
  MpSaveGameUseState(nullptr);
  MpPreGameUseState(nullptr);
  plat::test::SetLocalTime(nullptr);
}

void ProfileSeeds(Writer* w) {
  char password[64];
  // Sealing needs the password from the settings. If it is missing or the encryption refuses it,
  // no profile seed is written and the run is marked failed, but the other groups still follow.
  if (!plat::SettingGet("PROFILE_PASSWORD", password, sizeof password) ||
      !EngEncryptionInit(password)) {
    w->ok = false;
    return;
  }
  UserNew(kFuzzProfileName, "Germany");
  Bytes plain(USER_PROFILE_SIZE);
  // UserNew has just filled the global UserProfile, and this turns it into its file bytes; the two
  // calls cannot change places.
  UserProfileToBytes(&UserProfile, plain.data());
  // The first byte tells the target which form follows: 1 and 3 are followed by the plain record,
  // 0 by the encrypted file.
  w->Put("profile", "plain", Cat({1}, plain));
  w->Put("profile", "plain-check", Cat({3}, plain));
  u8* sealed = EngEncryptionEncrypt(plain.data(), USER_PROFILE_SIZE);
  if (!sealed) {
    w->ok = false;
    return;
  }
  // The encrypted block is 16 bytes longer than the plain record. It is copied into the seed
  // before being freed, as the buffer belongs to this function.
  w->Put("profile", "file", Cat({0}, Bytes(sealed, sealed + USER_PROFILE_SIZE + 16)));
  free(sealed);
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void LanguageSeeds(Writer* w, const char* sourceDir) {
  std::ifstream in(std::filesystem::path(sourceDir) / "Data/Languages/English.txt",
                   std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. An empty result
  // means the language file is missing or empty, which fails the run.
  Bytes english((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (english.empty()) w->ok = false;
  w->Put("language", "english", english);
  // Packs the odd cases into one short text: comments, a section, doubled and trailing marks, an
  // escaped line break, both kinds of line end, a line without '=' and one with an empty key.
  w->Put("language", "forms",
         Text("; comment\n[Section]\nTitle=Hello#World\nPrice=5 ## 6#Next\nA=x#\n"
              "Line=First\\nSecond\r\nKey==value\nnot a token\n=lead\n"));
}

void WavSeeds(Writer* w) {
  tess::test::WavFields mono;
  // The samples include both ends of the 16-bit range, 32767 and -32768.
  mono.data = tess::test::Pcm16({0, 1000, -1000, 32767, -32768, 0});
  const std::string a = tess::test::MakeWav(mono);
  w->Put("wav", "mono16", Bytes(a.begin(), a.end()));
  tess::test::WavFields stereo;
  stereo.channels = 2;
  stereo.bits = 8;
  // An 18-byte format chunk is the longer variant of the usual 16. With extra chunks before the
  // format and an odd-sized one before the data, the loader must walk the chunks instead of
  // trusting fixed offsets.
  stereo.fmtSize = 18;
  stereo.chunkBeforeFmt = true;
  stereo.oddChunkBeforeData = true;
  // Two channels of 8 bits make two-byte frames, so these four bytes are two frames; 0x80 is
  // silence in unsigned 8-bit sound.
  stereo.data = {0x80, 0x90, 0x70, 0x80};
  const std::string b = tess::test::MakeWav(stereo);
  w->Put("wav", "stereo8-chunks", Bytes(b.begin(), b.end()));
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

void ImageSeeds(Writer* w) {
  using namespace tess::test;
  // One small pattern goes through several formats, so these seeds differ in their encoding and
  // not in their picture.
  const TestImage pattern = PatternImage(8, 6, true);
  w->Put("image", "rgba.png", Of(PngBytes(pattern, PngKind::kRgba)));
  w->Put("image", "palette.png", Of(PngBytes(pattern, PngKind::kPalette)));
  w->Put("image", "grey.png", Of(PngBytes(pattern, PngKind::kGrey)));
  w->Put("image", "rgb.png", Of(PngBytes(pattern, PngKind::kRgb)));
  // Rows enough for every filter the writer picks, and a palette of many entries.
  w->Put("image", "rgba-64.png", Of(PngBytes(PatternImage(64, 48, true), PngKind::kRgba)));
  w->Put("image", "palette-blocks.png", Of(PngBytes(BlockImage(32, 32), PngKind::kPalette)));
  w->Put("image", "blocks.jpg", Of(JpegBytes(BlockImage(16, 16), 80)));
  w->Put("image", "rle32.tga", Of(TgaBytes(pattern, 32, true, false)));
  w->Put("image", "top24.tga", Of(TgaBytes(pattern, 24, false, true)));
  w->Put("image", "bottom24.bmp", Of(BmpBytes(pattern, 24, false)));
  w->Put("image", "top32.bmp", Of(BmpBytes(pattern, 32, true)));
}

void PutStun(Writer* w, const char* name, const MpSystemStunMessage& message) {
  u8 wire[MP_STUN_MAX_MESSAGE];
  // An encoder result of 0 means the message could not be written. That fails the run, though an
  // empty seed is still stored.
  const u32 n = MpSystemStunEncodeMessage(&message, wire, sizeof wire, nullptr, false);
  if (n == 0) w->ok = false;
  w->Put("stun", name, Bytes(wire, wire + n));
}

void UpdaterSeeds(Writer* w) {
  auto put = [w](const char* name, const std::string& text) {
    w->Put("updater", name, Bytes(text.begin(), text.end()));
  };
  put("current", "Tessaron 1.60 is the latest version.");
  // A complete answer: the text for the player, then the link between "#DL:<" and ">".
  put("out-of-date",
      "Tessaron 1.50 is out of date.\r\nGet 1.60.#DL:<https://dl.example/files/Tessaron-1.60.bin>");
  // There is no closing '>', so the reader meets the end of the text while still inside the link.
  put("no-end", "is out of date.#DL:<https://dl.example/a/setup.bin?x=y#z");
  put("error", " X unknown program");
  put("long-link", "is out of date.#DL:<https://dl.example/" + std::string(300, 'n') + ">");
}

void StunSeeds(Writer* w) {
  u8 id[16];
  // One transaction id serves the request and both answers, as a STUN answer repeats the id of the
  // request it belongs to.
  MpSystemStunNewTransactionId(id, MP_STUN_TEST_I);
  MpSystemStunMessage request{};
  MpSystemStunBuildBindingRequest(&request, "player", true, true, id);
  PutStun(w, "request", request);
  MpSystemStunMessage answer{};
  answer.msgType = MP_STUN_BINDING_RESPONSE;
  memcpy(answer.id, id, sizeof id);
  const MpSystemStunAtrAddress address = {0, 1, {4088, 0x7f000001}};
  answer.hasMappedAddress = true;
  answer.mappedAddress = address;
  answer.hasSourceAddress = true;
  answer.sourceAddress = address;
  answer.hasChangedAddress = true;
  // The changed address differs from the others in both port and host, so mixing up the two
  // attributes would show.
  answer.changedAddress = {0, 1, {3479, 0x7f000002}};
  answer.hasXorMappedAddress = true;
  answer.xorMappedAddress = address;
  answer.hasServerName = true;
  snprintf(answer.serverName.value, sizeof answer.serverName.value, "%s", "stun server");
  // The name has 11 letters and the size is rounded up to a multiple of four, giving 12; the
  // reason text below goes from 17 to 20 in the same way.
  answer.serverName.sizeValue = 12;
  PutStun(w, "response", answer);
  MpSystemStunMessage error{};
  error.msgType = MP_STUN_BINDING_ERROR_RESPONSE;
  memcpy(error.id, id, sizeof id);
  error.hasErrorCode = true;
  // STUN splits the code into hundreds and rest: class 4 and number 20 make 420, the code for an
  // unknown attribute.
  error.errorCode.errorClass = 4;
  error.errorCode.number = 20;
  snprintf(error.errorCode.reason, sizeof error.errorCode.reason, "%s", "Unknown attribute");
  error.errorCode.sizeReason = 20;
  error.hasUnknownAttributes = true;
  error.unknownAttributes.attrType[0] = 0x0030;
  error.unknownAttributes.numAttributes = 1;
  PutStun(w, "error", error);
}

void LobbySeeds(Writer* w) {
  for (u32 id = 0; id < 256; id++) {
    // Tries every value a byte can take; a size of 0 marks an id that is no lobby message, so a
    // newly added message gets its seed without a change here.
    if (MpLobbyMessageSize(static_cast<u8>(id)) == 0) continue;
    MpLobbyMessage message{};
    message.id = static_cast<u8>(id);
    // These two get a filled-in player; the other messages keep zeroed fields.
    if (id == MP_LOBBY_PLAYER_JOINED || id == MP_LOBBY_LIST_RESPONSE) {
      snprintf(message.player.name, sizeof message.player.name, "%s", "Bob");
      snprintf(message.player.country, sizeof message.player.country, "%s", "Germany");
      message.player.platform = 'W';
    }
    u8 wire[MP_LOBBY_MAX_MESSAGE];
    const u32 n = MpLobbyMessageWrite(&message, wire, sizeof wire);
    if (n == 0) w->ok = false;
    w->Put("lobby", "id-" + std::to_string(id), Bytes(wire, wire + n));
    w->Put("lobbyclient", "id-" + std::to_string(id), Bytes(wire, wire + n));
  }
}

// A font FreeType takes, small enough for many runs a second.
void FontSeeds(Writer* w) { w->Put("font", "tiny.ttf", FuzzTinyTrueType()); }

// The inputs of faults found and mended, kept as text beside the targets.
void RegressionSeeds(Writer* w, const char* sourceDir) {
  const std::filesystem::path kept = std::filesystem::path(sourceDir) / "Fuzz/Regressions";
  std::error_code error;
  // With the error argument a missing folder gives an empty walk, so having no kept inputs is not
  // a failure.
  for (const auto& folder : std::filesystem::directory_iterator(kept, error)) {
    for (const auto& file : std::filesystem::directory_iterator(folder.path(), error)) {
      Bytes input;
      // A file that does not parse fails the whole run, but the remaining ones are still written.
      if (!FuzzReadHexFile(file.path().c_str(), &input)) {
        w->ok = false;
        continue;
      }
      // The folder names the target and the file's stem the seed: wav/short.hex becomes
      // wav/regression-short.
      w->Put(folder.path().filename(), "regression-" + file.path().stem().string(), input);
    }
  }
}

}  // namespace

// The list file as the program writes it, and one with each kind of line it must pass over.
void IpListSeeds(Writer* w) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  w->Put("iplist", "empty", Bytes{});
  w->Put("iplist", "saved",
         text("192.168.1.20\n4088\n_10.0.0.7_ _Home_ 4088\n_203.0.113.9_ __ 5000\n"));
  // Mixes a comma-separated address, a missing closing mark, an overlong name, a number beyond
  // 65535 and a line of 120 letters, then ends with a good entry that should still be reached.
  w->Put("iplist", "damaged",
         text("1,2,3,4\r\n80\r\n_1.2.3.4 _x_ 1\n_1.2.3.4_ _A very long name here_ 99999\n" +
              std::string(120, 'x') + "\n_5.6.7.8_ _b_ 4100"));
}

bool FuzzWriteSeeds(const char* outDir, const char* sourceDir) {
  // Only the folder is given, so ok keeps its default of true.
  Writer w{outDir};
  GameSeeds(&w);
  PreGameSeeds(&w);
  SavedGameFileSeeds(&w);
  ProfileSeeds(&w);
  LanguageSeeds(&w, sourceDir);
  WavSeeds(&w);
  ImageSeeds(&w);
  StunSeeds(&w);
  LobbySeeds(&w);
  FontSeeds(&w);
  IpListSeeds(&w);
  UpdaterSeeds(&w);
  RegressionSeeds(&w, sourceDir);
  return w.ok;
}
