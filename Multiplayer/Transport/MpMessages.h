// The message envelope: every message between the players' programs is one ENet packet of the
// addressee's number (byte 0, in the sender's numbering), the id (byte 1) and the payload.
// Received envelopes are dispatched by id: data-corruption notices go to the link state, chat
// lines to the chat, everything else to one incoming-messages function (the pre-game's).
#pragma once
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngTypes.h"

// Message ids.
constexpr i32 MP_MSG_GAME_FIRST = 1;
constexpr i32 MP_MSG_GAME_LAST = 6;
constexpr i32 MP_MSG_PREGAME_FIRST = 84;
constexpr i32 MP_MSG_PREGAME_LAST = 97;
constexpr i32 MP_MSG_DATA_CORRUPTION = 98;
constexpr i32 MP_MSG_CHAT = 99;
constexpr i32 MP_MSG_LOBBY_FIRST = 100;
constexpr i32 MP_MSG_LOBBY_LAST = 126;
constexpr u32 MP_MSG_HEADER_SIZE = 2;

// Where received envelopes go: the pre-game's incoming-messages function and the chat's
// handler. Each slot starts at its empty answer: the envelope is logged as not taken and counts
// as handled.
struct MpMessagesHooks {
  // Every id but 98 and 99; true = handled.
  bool (*incoming)(int opp, i32 id, const u8* payload, u32 len) = [](int, i32, const u8*, u32) {
    DebugError("MpMessagesIncomingMessage", "No incoming messages function setup");
    return true;
  };
  // The chat's handler of message 99 (id argument 99).
  bool (*chat)(int opp, i32 id, const u8* payload, u32 len) = [](int, i32, const u8*, u32) {
    DebugInfo("MPMAIN> Chat line dropped: the chat is not set up");
    return true;
  };
};

struct MpMessagesState {
  MpMessagesHooks hooks;
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpMessagesUseState(MpMessagesState* state);

// opp -1 sends one copy to every opponent, each carrying that opponent's number.
bool MpMessagesSendMessage(int opp, i32 id, const u8* payload, u32 len);
// The same for a message of which only the newest copy matters (the held item's position): a
// copy still waiting to leave takes this one's bytes in its place (MpSystemMainSendLatest).
bool MpMessagesSendLatestMessage(int opp, i32 id, const u8* payload, u32 len);
void MpMessagesIncomingMessage(int opp, const u8* data, u32 len);
// The transport's incoming callback.
void MpMessagesIncomingMessageCB(int opp, const u8* data, u32 len);
// Replaces the selected record's table with a copy of hooks; nullptr restores the empty answers.
// The program puts the pre-game's incoming-messages function and the chat's handler in at its
// start; MpMessagesGetHooks lets a test replace one slot and keep the other.
void MpMessagesSetHooks(const MpMessagesHooks* hooks);
const MpMessagesHooks& MpMessagesGetHooks();
