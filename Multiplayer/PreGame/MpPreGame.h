// The pre-game exchange: once the link is up both programs agree on the game before it starts.
// Each side announces that it is in the MpPreGame screen, the clients send their details, the
// server (the authority) distributes the game details, the clients check that both programs
// have the same version, every player presses Start, and the game starts on each side.
//
// Players are numbered 0 (the server) to 4; client player k is the server's opponent k - 1; a
// client sends everything to opponent 0. The game takes part through its 17 hooks.
#pragma once
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngTypes.h"
#include "Multiplayer/PreGame/MpPreGameRecords.h"

// Pre-game message ids.
constexpr i32 MP_PG_VERSION_MISMATCH = 84;
constexpr i32 MP_PG_RESUME_DATA = 85;
constexpr i32 MP_PG_RESUME_ANSWER = 86;
constexpr i32 MP_PG_RESUME_REQUEST = 87;
constexpr i32 MP_PG_PLAYER_ENDED = 88;
constexpr i32 MP_PG_NOT_IN_MENU = 89;
constexpr i32 MP_PG_START_PRESSED = 90;
constexpr i32 MP_PG_NEED_DETAILS = 91;
constexpr i32 MP_PG_MY_DETAILS = 92;
constexpr i32 MP_PG_GAME_DETAILS = 93;
constexpr i32 MP_PG_SERVER_IN_MENU = 94;
constexpr i32 MP_PG_WAITING_FOR_SERVER = 95;
constexpr i32 MP_PG_IN_MENU = 96;
constexpr i32 MP_PG_WAITING_FOR_YOU = 97;

// The empty answer of the resume search: nothing to resume (the status line is brought up to
// date).
void MpPreGameNoResumableGame(i32 player);
// The empty answer of leaving a network game: the whole network goes.
void MpPreGameShutDownNetwork();

// What the pre-game reaches above it: the game's side of the exchange, then the neighbours
// that live in modules of their own (the MpPreGame screen, the chat, saved network games and
// resuming). Each slot starts at its empty answer: a callback the exchange cannot do without
// logs that it is not set up; without the screen's query the screen counts as not shown, and
// without saved games nothing is saved or resumed.
struct MpMainHooks;
struct MpMessagesHooks;
struct MpSystemMainHooks;

struct MpPreGameHooks {
  // The game.
  bool (*incomingGameMessage)(int opp, i32 id, const u8* payload, u32 len) =
      [](int, i32, const u8*, u32) { return false; };
  void (*initSettings)(u8 isServer, i32 opponents, i8* players, u8* starter) =
      [](u8, i32, i8*, u8*) { DebugError("MpPreGameInit", "Callback not setup"); };
  bool (*onInit)(i32 zero) = [](i32) { return true; };
  bool (*savedGameQuery)(u32* userId, f32* version, u32* dataSize) = [](u32*, f32*, u32*) {
    return false;
  };
  bool (*convertSavedGame)(u8* data, u32 size, bool toNetwork) = [](u8*, u32, bool) {
    return false;
  };
  bool (*verifySavedGame)(const u8* data, u32 size) = [](const u8*, u32) { return false; };
  bool (*startFromSavedGame)(u8 isServer, u8 ownData, const u8* data, u32 size,
                             bool checkOnly) = [](u8, u8, const u8*, u32, bool) { return false; };
  void (*draw)() = [] {};
  // Must set user id, name, country and platform.
  void (*fillLocalPlayer)(pl_vars* rec) = [](pl_vars*) {
    DebugError("MpPreGameFillPlayersDetailsForLocalUser", "Callback not setup");
  };
  void (*copyGameSetting)(u8* playerStarter, const u8* gameStarter) = [](u8*, const u8*) {
    DebugError("MpPreGameCopyNeededGameVarsFromMain", "Callback not setup");
  };
  bool (*screenStarting)() = [] { return false; };
  void (*updatePlayersPanel)() = [] {};
  void (*startGame)(u8 isServer) = [](u8) {
    DebugError("MpPreGameTickExchange", "No start game callback setup");
  };
  void (*afterQuit)(u8 one) = [](u8) {};
  void (*playerEnded)(i32 player) = [](i32) {
    DebugError("MpPreGameIncomingPlayerEnded", "No callback setup");
  };
  void (*connectionLost)() = [] { DebugError("MpPreGameConnectionLostCB", "No callback setup"); };
  bool (*dataCorruption)(int opp) = [](int) { return false; };  // true: close the network game

  // The neighbours.
  bool (*isScreenCurrent)() = [] { return false; };  // the MpPreGame screen is current
  void (*updateStatusLine)() = [] {};                // the screen's status line and Start button
  void (*resetChat)(const char* name, bool keepIfNamed) = [](const char*, bool) {};
  bool (*setupSavedGames)(u32 userId, f32 version, u32 dataSize) = [](u32, f32, u32) {
    DebugInfo("MP_PREGAME> Saved network games are not available: games are not saved");
    return true;
  };
  bool (*savedGamesReady)() = [] { return false; };
  bool (*initNewSavedGame)() = [] { return false; };
  void (*lookForResumableGame)(i32 player) = MpPreGameNoResumableGame;
  bool (*incomingResumeMessage)(int opp, i32 id, const u8* payload, u32 len) =
      [](int, i32, const u8*, u32) { return false; };
  void (*resumeGame)() = [] {};  // the start step when a resume is ready
  // The toolkit's popups and the screen machine. Without them nothing is shown, so a question
  // is never answered.
  void (*popupYesNo)(const char* text, void (*answer)(int yes)) = [](const char*, void (*)(int)) {};
  void (*popupOk)(const char* text) = [](const char*) {};
  void (*popupForSeconds)(const char* text, f64 seconds) = [](const char*, f64) {};
  void (*closePopup)() = [] {};
  // Whether the toolkit is on and the current screen's id, for the log.
  void (*screenInfo)(i32* toolkitOn, i32* screen) = [](i32* on, i32* screen) {
    *on = 0;
    *screen = -1;
  };
  // Resume data, saved games, the whole network with the lobby (the chat's name the pre-game
  // clears itself).
  void (*leaveNetworkGame)() = MpPreGameShutDownNetwork;
  // The MpPreGame screen's share of resuming: the resends of the resume exchange while it runs
  // (states 2 to 6), and the resume data and saved games forgotten when the player quits.
  void (*resumeResends)() = [] {};
  void (*forgetSavedGames)() = [] {};
};

// Resumption states (the resume exchange owns their meaning).
constexpr i32 MP_RESUME_UNDECIDED = 0;
constexpr i32 MP_RESUME_NONE = 1;
constexpr i32 MP_RESUME_READY = 7;

struct MpPreGameState {
  f32 version;
  MpPreGameHooks hooks;
  u8 isServer;
  i32 localPlayer;
  GameDetails details;
  pl_vars outgoing;  // the client's record as last sent
  u8 versionMismatch;
  u8 inMenuAnnounced;
  u8 startShown;
  // Client: the local Start press has not yet come back in the server's records. Records the
  // server sent before it heard the press cross it and must not undo it.
  u8 startUnseen;
  i32 resumeState;
  u8 declined;
  // The saved game both sides resume from (a heap copy), kept by the resume exchange.
  u8* resumeData;
  u32 resumeSize;
  u8 resumeOwn = 255;  // 1 this side's own saved game, 0 received, 255 none
  f64 resendTime;      // of the resume exchange's next resend
  f64 lastDetailsAnswer;                 // client: when 91 was last answered
  f64 presenceTimer[MP_MAX_PLAYERS];     // server: 97 per client
  f64 gameDetailsTimer[MP_MAX_PLAYERS];  // server: 93 per client
  f64 needDetailsTimer[MP_MAX_PLAYERS];  // server: 91 per client
  f64 waitingForServerTimer;             // client: 95
  f64 inMenuTimer;                       // client: 96
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpPreGameUseState(MpPreGameState* state);

// Replaces the selected record's table with a copy of hooks; nullptr restores the empty answers.
void MpPreGameSetHooks(const MpPreGameHooks* hooks);
void MpPreGameSetup(f32 version, const char* chatName);
void MpPreGameStartAsServer(i32 opponents, bool skipInit);
void MpPreGameStartAsClient(bool skipInit);
void MpPreGameInit();
// The envelope's incoming-messages function during the pre-game and the game.
bool MpPreGameIncomingMessage(int opp, i32 id, const u8* payload, u32 len);
// No player in the menu nor at Start, and the resume exchange back at its start with its saved
// game dropped: on every start of the exchange, after a game, and when a player ended it.
void MpPreGameResetPlayerFlags();

i32 MpPreGameGetLocalPlayerNum();
pl_vars* MpPreGameGetLocalPlayerVars();
const pl_vars* MpPreGameGetPlayerVars(i32 player);  // none outside 0 .. players - 1
const GameDetails* MpPreGameGetGameDetails();
bool MpPreGameIsServer();
bool MpPreGameIsVersionMismatch();
i32 MpPreGameGetResumeState();
void MpPreGameSetResumeState(i32 state);
bool MpPreGameIsResumeDeclined();
void MpPreGameSetResumeDeclined(bool declined);

bool MpPreGameFillPlayersDetailsForLocalUser(pl_vars* rec);
void MpPreGameCopyNeededGameVarsFromMain(i32 player);

void MpPreGameSendWaitingOppInMenuToPlayer(i32 player);
void MpPreGameSendOppInMenuMessageToServer();
void MpPreGameSendWaitingForServerMessageToServer();
bool MpPreGameSendNeedDetailsRequestToPlayer(i32 player);
bool MpPreGameSendOurDetailsToServer();
bool MpPreGameSendGameDetailsToPlayer(i32 player);  // -1: every client

// The presence, details and start steps, once per frame from the pre-game screen's tick while
// the versions agree and no resume exchange runs. True when the start step ended the frame.
bool MpPreGameTickExchange();
// The Start button: marks the local player's start; the server sends the game details to all
// clients, a client tells the server. False when the local player is not ready.
bool MpPreGamePressStart();
// The status line's text for the current state of the exchange, and whether Start may be
// pressed now.
const char* MpPreGameGetStatusText(bool* startEnabled);
// Start is enabled and pulsing (the status line decides it).
bool MpPreGameIsStartShown();
void MpPreGameSetStartShown(bool shown);
// The game's players panel brought up to date, and drawn.
void MpPreGameUpdatePlayersBox();
void MpPreGameDrawPlayersBox();
// The game's and the resume exchange's share of the screen, through the table.
void MpPreGameScreenStarting();
void MpPreGameResumeResends();
void MpPreGameAfterQuit();
// The screen's quit: resume data and saved games forgotten, the game transport shut down, the
// chat's name cleared.
void MpPreGameQuitNetworkGame();

// The link's callbacks while a network game runs.
void MpPreGameConnectionLostCB();
bool MpPreGameDataCorruptionCB(int opp);
// The network floor's tables for a network game: the transport hands its packets to the
// envelope and its disconnections to the link state; the envelope hands its ids to the
// pre-game (which passes the game's on) and message 99 to the chat; the link reports to the
// pre-game.
void MpPreGameFillFloorHooks(MpSystemMainHooks* transport, MpMessagesHooks* messages,
                             MpMainHooks* link);
