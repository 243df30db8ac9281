// A lobby server of the tests' own: it speaks the lobby protocol over ENet on the loopback
// network, in a thread of its own (or on the calling thread, for the standalone program).
// Faithful, it logs players in, lists them, broadcasts their arrivals and departures, sends
// keep-alives and relays requests, answers and the join; hostile, it sends whatever bytes a
// test gives it, withholds answers and drops clients. Every message it receives and every
// client's departure is recorded with its time.
#pragma once
#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Multiplayer/Lobby/MpLobbyMessages.h"

namespace tess::test {

using LobbyBytes = std::vector<u8>;

struct LobbyServerOptions {
  u32 bindHost = 0x7F000001;  // host order
  u16 port = 0;               // 0: one of the system's choosing
  u8 rejectReason = 0;        // 0 accepts every LOGIN
  std::string rejectText;     // reason 3's text (up to 137 characters, without its end)
  u16 firstTableId = 1;       // table ids count up from here (0 gives a first log-in id 0)
  bool answerInit = true;
  bool answerLogin = true;
  bool answerList = true;
  double keepAliveSeconds = 0;  // 0: none sent
  std::string publicAddress;    // empty: the address the server sees each client at
  // A user's public address and port, in place of the ones the server sees (its router's).
  std::map<u16, MpLobbyAddress> publicOfUser;
  // A user's local address and port as other players are told it, in place of the one the user
  // gave (a local network the other players cannot reach).
  std::map<u16, MpLobbyAddress> localOfUser;
  // JOIN_DONE and JOIN_COMPLETE are dropped for this long after the first JOIN (a slow server):
  // the join's connections must stand that long.
  double holdJoinDoneSeconds = 0;
  int requestAcks = -1;              // REQUEST_CONNECTs acknowledged (-1: every one)
  bool passUnknownRequests = false;  // acknowledge a request for a player not logged in as passed
  // Sent in answer to LIST instead of the players list, when not empty.
  std::vector<LobbyBytes> listScript;
};

struct LobbyReceived {
  int client;  // in connection order, from 0
  LobbyBytes bytes;
  double at = 0;  // seconds of the steady clock (CLOCK_MONOTONIC, shared by every process)
};

// A client's connection gone, by its close or its silence.
struct LobbyDeparture {
  int client;
  double at;  // as LobbyReceived's
};

class LobbyServer {
 public:
  explicit LobbyServer(LobbyServerOptions options = {});
  ~LobbyServer();
  LobbyServer(const LobbyServer&) = delete;
  LobbyServer& operator=(const LobbyServer&) = delete;

  bool Start();  // binds and starts the thread
  void Stop();
  bool Bind();  // for Run
  void Run(const std::atomic<bool>* stop);
  u16 port() const { return port_; }

  // Changes the options while the server runs; back once they are changed.
  void Configure(const std::function<void(LobbyServerOptions&)>& change);
  std::vector<LobbyReceived> Received() const;
  std::vector<LobbyDeparture> Departures() const;
  size_t Count(u8 id) const;
  // Waits up to ms for count messages of the id in all.
  bool WaitFor(u8 id, size_t count, int ms) const;
  int LoggedIn() const { return loggedIn_; }
  bool WaitForLoggedIn(int count, int ms) const;
  // The bytes as they stand, to the client (in connection order) or, with -1, to every one.
  void SendRaw(int client, LobbyBytes bytes);
  void Disconnect(int client);

  // One LIST_RESPONSE or PLAYER_JOINED.
  static LobbyBytes Player(u8 id, u16 tableId, u16 userId, const std::string& name,
                           const std::string& country, char platform = 'W');
  static LobbyBytes Ids(u8 id, u16 tableId, u16 userId);

 private:
  struct Client;
  void Serve(const std::atomic<bool>* stop);
  void Handle(const ENetEvent& event);
  void Receive(Client& c, const u8* data, u32 length);
  void Login(Client& c, const MpLobbyLogin& login);
  void List(Client& c);
  void Relay(Client& c, const MpLobbyMessage& m, const u8* data, u32 length);
  void SendKeepAlives();
  void Send(Client& c, const MpLobbyMessage& m);
  void Send(Client& c, const u8* data, u32 length);
  void Broadcast(const Client& from, const MpLobbyMessage& m);
  Client* ByIds(u16 tableId, u16 userId);
  void RunCommands();

  LobbyServerOptions options_;
  ENetHost* host_ = nullptr;
  u16 port_ = 0;
  u16 nextTableId_ = 1;
  std::vector<Client*> clients_;
  int connections_ = 0;
  double lastKeepAlive_ = 0;
  double firstJoin_ = -1;
  std::atomic<int> loggedIn_{0};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<LobbyReceived> received_;
  std::vector<LobbyDeparture> departures_;
  std::vector<std::function<void()>> commands_;
  std::thread thread_;
};

}  // namespace tess::test
