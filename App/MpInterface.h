// The game's callbacks for the multiplayer system: what the game does when the network control
// and the pre-game exchange call on it (the log-in's details, the lobby panel's sounds and
// requests, a game agreed, started, resumed, ended, lost).
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;
struct MpPreGameHooks;
struct NetworkControlCallbacks;
struct pl_vars;

constexpr f32 MP_INTERFACE_VERSION = 1.6f;

// The six network-control callbacks and the game's slots of the pre-game table.
void MpInterfaceFillNetworkCallbacks(NetworkControlCallbacks* callbacks);
void MpInterfaceFillPreGameHooks(MpPreGameHooks* hooks);

void MpInterfaceFillLoginInfoCB(MWinButton* info, char* game, f32* version);
void MpInterfaceSoundEventCB(i32 event);
void MpInterfaceVersionTooOldCB();
bool MpInterfaceMayGoOnlineCB();
void MpInterfaceReturnToMainMenuCB(bool toNetwork, bool toOnline);
// The logged-out callback's answer while the Options screen is current; never expected.
void OptionsTypeCB(i32 a, i32 b, i32 c);

void MpInterfaceInitSettingsCB(u8 isHost, i32 opponents, i8* players, u8* starter);
bool MpInterfaceOnInitCB(i32 zero);
bool MpInterfaceStartSavedGameCB(u8 isServer, u8 expectOwn, const u8* data, u32 size,
                                 bool testOnly);
void MpInterfaceDrawPlayersCB();
void MpInterfaceFillPlVarsCB(pl_vars* rec);
void MpInterfaceCopyStarterCB(u8* dst, const u8* src);
bool MpInterfaceStartingCB();
void MpInterfaceUpdatePlayersBoxCB();
void MpInterfaceStartGameCB(u8 isServer);
void MpInterfaceAfterQuitCB(u8 one);
void MpInterfacePlayerEndedCB(i32 player);
void MpInterfaceConnectionLostCB();
bool MpInterfaceDataCorruptionCB(int opp);
// From the game view into the MpPreGame screen (after a finished network game).
void MpInterfaceShowPreGameScreen();
