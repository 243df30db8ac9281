/*
 * Supplies a small game and the link steps that the pre-game tests run on. The hook table sends
 * the pre-game's callbacks to functions that write to whichever side is current, so a side must be
 * made current with Use before anything acts for it. A link test prepares both sides, connects
 * them, then starts the host before the client. A per-round function ticks the exchange while the
 * side's screen flag is set, and starting the game clears that flag. Arrive bypasses the link and
 * hands an envelope straight to the message layer.
 */
#include "Tests/Multiplayer/PreGame/MpPreGameFixture.h"
#include "Engine/Core/EngText.h"


namespace mptest {

namespace {

void FillLocal(pl_vars* rec) {
  rec->userId = Current()->userId;
  EngSafeStrcpy(rec->name, Current()->name.c_str(), sizeof(rec->name));
  rec->country = Current()->country;
  rec->platform = 'W';
}

// A host counts itself in: 1 opponent gives 2 players, with starter 1. A client begins with 0
// players and starter 255.
void InitSettings(u8 isServer, i32 opponents, i8* players, u8* starter) {
  *players = static_cast<i8>(isServer ? opponents + 1 : 0);
  *starter = isServer ? 1 : 255;
}

void CopySetting(u8* playerStarter, const u8* gameStarter) { *playerStarter = *gameStarter; }

// The game view takes over from the MpPreGame screen.
void StartGame(u8 isServer) {
  ++Current()->started;
  Current()->startedAs = isServer;
  Current()->screenShown = false;
}

bool ScreenShown() { return Current()->screenShown; }

void PlayerEnded(i32 player) { Current()->playersEnded.push_back(player); }

}  // namespace

MpPreGameHooks PreGameHooks() {
  MpPreGameHooks cb;
  cb.incomingGameMessage = RecordGameMessage;
  cb.initSettings = InitSettings;
  cb.fillLocalPlayer = FillLocal;
  cb.copyGameSetting = CopySetting;
  cb.startGame = StartGame;
  cb.playerEnded = PlayerEnded;
  cb.connectionLost = RecordConnectionLost;
  cb.dataCorruption = RecordDataCorruption;
  cb.isScreenCurrent = ScreenShown;
  return cb;
}

pl_vars Player(i8 num, u16 userId, const char* name, i16 country) {
  pl_vars p{};
  p.playerNum = num;
  p.userId = userId;
  EngSafeStrcpy(p.name, name, sizeof(p.name));
  p.country = country;
  p.platform = 'W';
  p.detailsOk = 1;
  return p;
}

void Arrive(i32 id, const std::vector<u8>& payload) {
  std::vector<u8> envelope{0, static_cast<u8>(id)};
  envelope.insert(envelope.end(), payload.begin(), payload.end());
  MpMessagesIncomingMessage(0, envelope.data(), static_cast<u32>(envelope.size()));
}

void PreGameTest::SetUp() {
  LinkTest::SetUp();
  server.userId = 101;
  server.name = "Alice";
  server.country = 12;
  client.userId = 202;
  client.name = "Bob";
  client.country = 34;
}

void PreGameTest::Prepare(Side& side, f32 version) {
  side.Use();
  const MpPreGameHooks hooks = Hooks();
  MpPreGameSetHooks(&hooks);
  MpPreGameSetup(version, side.name.c_str());
}

void PreGameTest::StartClientAlone() {
  Prepare(client, 1.6f);
  client.screenShown = false;
  MpPreGameStartAsClient(false);
}

void PreGameTest::StartLink(f32 serverVersion, f32 clientVersion) {
  // A test may link more than once, and the function left from the previous link must not run
  // while the two sides are still connecting.
  perRound = nullptr;
  server.screenShown = client.screenShown = true;
  Prepare(server, serverVersion);
  Prepare(client, clientVersion);
  ConnectPreGames();
  server.Use();
  MpPreGameStartAsServer(1, false);
  client.Use();
  MpPreGameStartAsClient(false);
}

void PreGameTest::DriveExchange(bool pressStart) {
  perRound = [pressStart] {
    if (!Current()->screenShown) return;
    MpPreGameTickExchange();
    bool enabled = false;
    MpPreGameGetStatusText(&enabled);
    if (pressStart && enabled) MpPreGamePressStart();
  };
}

bool PreGameTest::LinkUntilStartIsOffered() {
  StartLink();
  DriveExchange(false);
  return Pump(
      [this] {
        return Status(server) == "Press the start button to begin the game." &&
               Status(client) == "Press the start button to begin the game.";
      },
      2000, 0.05);
}

std::string PreGameTest::Status(Side& side) {
  side.Use();
  return MpPreGameGetStatusText(nullptr);
}

std::vector<Packet> PreGameTest::Capture(Side& receiver, Side& sender,
                                         const std::function<void()>& action, size_t count) {
  // The receiver's transport records packets instead of passing them to the pre-game, so it
  // answers none of them until the normal callback is put back. The count is a minimum: the
  // settling rounds afterwards let surplus packets show up, and with a count of 0 they are the
  // whole waiting time.
  receiver.Use();
  receiver.packets.clear();
  SetTransport(RecordPacket);
  sender.Use();
  action();
  EXPECT_TRUE(Pump([&] { return receiver.packets.size() >= count; }));
  Settle(10);
  receiver.Use();
  SetTransport(MpMessagesIncomingMessageCB);
  return receiver.packets;
}

}  // namespace mptest
