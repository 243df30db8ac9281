/*
 * Keeps a list of connected clients and plays the lobby to them over one ENet host, all from the
 * single thread that runs Serve. Each turn of its loop runs the queued commands, handles network
 * events and sends any keep-alives that are due. A running server's clients, host and options
 * belong to that thread: other threads queue functions in commands_ and read the recorded messages
 * and departures, both under mutex_. Bind has to succeed before Serve; Start does both, while a
 * caller of Run binds first. Stop joins the thread before it frees anything.
 */
#include "Tests/Support/Lobby/LobbyServer.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tess::test {

// One per ENet connection, logged in or not. clients_ owns it, and peer->data points back to it so
// that later events find their client.
struct LobbyServer::Client {
  ENetPeer* peer = nullptr;
  // Counts up and is not reused after a departure, so SendRaw and Disconnect cannot reach a later
  // client by an old number.
  int index = 0;
  bool loggedIn = false;
  std::string game;
  MpLobbyIds ids{};
  std::string name, country;
  char platform = 0;
  // What other players are told: net is as the server sees it or the options set it, local and
  // stun come from the LOGIN.
  MpLobbyAddresses addresses{};
};

namespace {
constexpr size_t kPeers = 64;

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetText(char* field, size_t size, const std::string& text) {
  // Text too long for the field is cut to size - 1 characters and still gets its terminator.
  snprintf(field, size, "%s", text.c_str());
}
}  // namespace

LobbyServer::LobbyServer(LobbyServerOptions options) : options_(std::move(options)) {
  // Taken once, here: a later Configure of firstTableId does not move the count.
  nextTableId_ = options_.firstTableId;
}

LobbyServer::~LobbyServer() { Stop(); }

bool LobbyServer::Bind() {
  if (enet_initialize() != 0) return false;
  ENetAddress address;
  // ENet wants the host in network order but the port in host order.
  address.host = htonl(options_.bindHost);
  address.port = options_.port;
  host_ = enet_host_create(&address, kPeers, 2, 0, 0);
  if (!host_) return false;
  // Read back from the host, since a requested port of 0 leaves the choice to the system.
  port_ = host_->address.port;
  return true;
}

bool LobbyServer::Start() {
  if (!Bind()) return false;
  thread_ = std::thread([this] { Serve(&stop_); });
  return true;
}

// The order matters: the thread uses clients_ and host_ until it is joined. A second call finds
// nothing to do, so the destructor may follow an explicit Stop.
void LobbyServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (Client* c : clients_) delete c;
  clients_.clear();
  if (host_) {
    enet_host_destroy(host_);
    host_ = nullptr;
    enet_deinitialize();
  }
}

void LobbyServer::Run(const std::atomic<bool>* stop) { Serve(stop); }

void LobbyServer::Serve(const std::atomic<bool>* stop) {
  while (!*stop) {
    RunCommands();
    // The inner loop takes events until 5 ms pass without one; queued commands and keep-alives
    // wait for that pause.
    ENetEvent event;
    while (enet_host_service(host_, &event, 5) > 0) Handle(event);
    SendKeepAlives();
  }
}

void LobbyServer::RunCommands() {
  std::vector<std::function<void()>> commands;
  {
    // The list is swapped out and run with the mutex free, so a command may itself take mutex_,
    // for instance to queue another.
    std::lock_guard<std::mutex> lock(mutex_);
    commands.swap(commands_);
  }
  for (auto& c : commands) c();
}

void LobbyServer::Configure(const std::function<void(LobbyServerOptions&)>& change) {
  // Shared with the command: with no thread running the wait below ends at once, and the command
  // stays queued after this call returns. Calling this from the server's own thread would wait for
  // itself.
  auto done = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back([this, change, done] {
      change(options_);
      *done = true;
    });
  }
  while (!*done && thread_.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<LobbyReceived> LobbyServer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<LobbyDeparture> LobbyServer::Departures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return departures_;
}

// Goes by the first byte alone, so messages that could not be decoded count too.
size_t LobbyServer::Count(u8 id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const LobbyReceived& r : received_)
    if (!r.bytes.empty() && r.bytes[0] == id) ++n;
  return n;
}

bool LobbyServer::WaitFor(u8 id, size_t count, int ms) const {
  // Checks before each sleep: with ms 10 it looks at 0, 5 and 10, and with ms 0 just once.
  for (int waited = 0; waited <= ms; waited += 5) {
    if (Count(id) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool LobbyServer::WaitForLoggedIn(int count, int ms) const {
  for (int waited = 0; waited <= ms; waited += 5) {
    if (loggedIn_ >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Returns before anything is sent; the command holds its own copy of the bytes. An index that no
// client has sends nothing.
void LobbyServer::SendRaw(int client, LobbyBytes bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.push_back([this, client, bytes] {
    for (Client* c : clients_)
      if (client < 0 || c->index == client) Send(*c, bytes.data(), static_cast<u32>(bytes.size()));
  });
}

void LobbyServer::Disconnect(int client) {
  std::lock_guard<std::mutex> lock(mutex_);
  // This only begins ENet's disconnect. The client stays in clients_ until the DISCONNECT event,
  // which records the departure.
  commands_.push_back([this, client] {
    for (Client* c : clients_)
      if (c->index == client) enet_peer_disconnect(c->peer, 0);
  });
}

LobbyBytes LobbyServer::Player(u8 id, u16 tableId, u16 userId, const std::string& name,
                               const std::string& country, char platform) {
  MpLobbyMessage m{};
  m.id = id;
  m.player.ids = {tableId, userId};
  SetText(m.player.name, sizeof m.player.name, name);
  SetText(m.player.country, sizeof m.player.country, country);
  m.player.platform = platform;
  // Starts at the largest size, then shrinks to the number of bytes written.
  LobbyBytes out(MP_LOBBY_MAX_MESSAGE);
  out.resize(MpLobbyMessageWrite(&m, out.data(), static_cast<u32>(out.size())));
  return out;
}

LobbyBytes LobbyServer::Ids(u8 id, u16 tableId, u16 userId) {
  MpLobbyMessage m{};
  m.id = id;
  m.ids = {tableId, userId};
  LobbyBytes out(MP_LOBBY_MAX_MESSAGE);
  out.resize(MpLobbyMessageWrite(&m, out.data(), static_cast<u32>(out.size())));
  return out;
}

void LobbyServer::Handle(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      Client* c = new Client;
      c->peer = event.peer;
      c->index = connections_++;
      event.peer->data = c;
      clients_.push_back(c);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      Client* c = static_cast<Client*>(event.peer->data);
      if (c) Receive(*c, event.packet->data, static_cast<u32>(event.packet->dataLength));
      // ENet leaves a received packet to its receiver to free.
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      Client* c = static_cast<Client*>(event.peer->data);
      if (!c) break;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        departures_.push_back({c->index, Seconds()});
      }
      // A client that sent LOGOUT first is no longer logged in here, so its leaving is announced
      // once.
      if (c->loggedIn) {
        --loggedIn_;
        MpLobbyMessage left{};
        left.id = MP_LOBBY_PLAYER_LEFT;
        left.ids = c->ids;
        Broadcast(*c, left);
      }
      for (size_t i = 0; i < clients_.size(); ++i)
        if (clients_[i] == c) clients_.erase(clients_.begin() + static_cast<long>(i));
      // ENet reuses peers, so the pointer is cleared before its client is freed.
      event.peer->data = nullptr;
      delete c;
      break;
    }
    default:
      break;
  }
}

void LobbyServer::Receive(Client& c, const u8* data, u32 length) {
  {
    // Recorded before decoding, so a test also sees messages that the server cannot read or does
    // not answer.
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back({c.index, LobbyBytes(data, data + length), Seconds()});
  }
  MpLobbyMessage m;
  if (!MpLobbyMessageRead(data, length, &m)) return;
  switch (m.id) {
    case MP_LOBBY_INIT_REQUEST:
      if (!options_.answerInit) return;
      // Only the id changes; the other fields go back as they were read.
      m.id = MP_LOBBY_INIT_RESPONSE;
      Send(c, m);
      return;
    case MP_LOBBY_LOGIN:
      Login(c, m.login);
      return;
    case MP_LOBBY_LIST:
      if (options_.answerList) List(c);
      return;
    case MP_LOBBY_LOGOUT:
      if (c.loggedIn) {
        // The connection stays open, so the client may log in again, with a new table id.
        c.loggedIn = false;
        --loggedIn_;
        MpLobbyMessage left{};
        left.id = MP_LOBBY_PLAYER_LEFT;
        left.ids = c.ids;
        Broadcast(c, left);
      }
      return;
    default:
      Relay(c, m, data, length);
  }
}

void LobbyServer::Login(Client& c, const MpLobbyLogin& login) {
  if (!options_.answerLogin) return;
  MpLobbyMessage answer{};
  // A rejection leaves the client's state untouched, whether or not it was logged in.
  if (options_.rejectReason != 0) {
    answer.id = MP_LOBBY_LOGIN_REJECTED;
    answer.rejected.userId = login.userId;
    answer.rejected.reason = options_.rejectReason;
    SetText(answer.rejected.text, sizeof answer.rejected.text, options_.rejectText);
    Send(c, answer);
    return;
  }
  c.game = login.gameName;
  c.ids = {nextTableId_++, login.userId};
  c.name = login.name;
  c.country = login.country;
  c.platform = login.platform;
  char seen[INET_ADDRSTRLEN] = "";
  in_addr a{c.peer->address.host};
  inet_ntop(AF_INET, &a, seen, sizeof seen);
  // publicAddress replaces just the address: a client seen at port 5000 is still given with port
  // 5000. An entry in publicOfUser then replaces both.
  SetText(c.addresses.net.ip, sizeof c.addresses.net.ip,
          options_.publicAddress.empty() ? seen : options_.publicAddress);
  c.addresses.net.port = c.peer->address.port;
  auto router = options_.publicOfUser.find(login.userId);
  if (router != options_.publicOfUser.end()) c.addresses.net = router->second;
  c.addresses.local = login.local;
  auto local = options_.localOfUser.find(login.userId);
  if (local != options_.localOfUser.end()) c.addresses.local = local->second;
  c.addresses.stun = login.stun;
  // A repeated LOGIN on one connection is counted once. The count rises before the answer goes
  // out, so a client that has its answer is already in it.
  if (!c.loggedIn) ++loggedIn_;
  c.loggedIn = true;
  answer.id = MP_LOBBY_LOGIN_ACCEPTED;
  answer.ids = c.ids;
  Send(c, answer);
  MpLobbyMessage joined{};
  joined.id = MP_LOBBY_PLAYER_JOINED;
  joined.player.ids = c.ids;
  SetText(joined.player.name, sizeof joined.player.name, c.name);
  SetText(joined.player.country, sizeof joined.player.country, c.country);
  joined.player.platform = c.platform;
  Broadcast(c, joined);
}

void LobbyServer::List(Client& c) {
  if (!options_.listScript.empty()) {
    for (const LobbyBytes& b : options_.listScript) Send(c, b.data(), static_cast<u32>(b.size()));
    return;
  }
  for (Client* other : clients_) {
    // The asking client is not left out: once logged in, it finds itself in its own list.
    if (!other->loggedIn || other->game != c.game) continue;
    LobbyBytes b = Player(MP_LOBBY_LIST_RESPONSE, other->ids.tableId, other->ids.userId,
                          other->name, other->country, other->platform);
    Send(c, b.data(), static_cast<u32>(b.size()));
  }
  // Sent even when no player matched, so the client can tell that the list is over.
  u8 end = MP_LOBBY_LIST_END;
  Send(c, &end, 1);
}

// Requests, answers and the join go from one client to another through the server.
void LobbyServer::Relay(Client& c, const MpLobbyMessage& m, const u8* data, u32 length) {
  switch (m.id) {
    case MP_LOBBY_REQUEST_CONNECT: {
      Client* to = ByIds(m.pair.to.tableId, m.pair.to.userId);
      // At 0 the request is dropped whole, with neither acknowledgement nor relay. From 2, two
      // requests pass and the third is ignored; a negative count never runs down.
      if (options_.requestAcks == 0) return;
      if (options_.requestAcks > 0) --options_.requestAcks;
      MpLobbyMessage ack{};
      ack.id = MP_LOBBY_GOT_REQUEST_CONNECT;
      ack.gotRequest.requester = m.pair.from;
      ack.gotRequest.unread = m.pair.to.tableId;
      ack.gotRequest.opponentUserId = m.pair.to.userId;
      // With passUnknownRequests the result is 1 even for an absent player, though no request goes
      // on to anyone.
      ack.gotRequest.result = to || options_.passUnknownRequests ? 1 : 0;
      Send(c, ack);
      if (!to) return;
      MpLobbyMessage request{};
      request.id = MP_LOBBY_CONNECTION_REQUESTED;
      request.requested.requester = c.ids;
      request.requested.requesterAddresses = c.addresses;
      request.requested.addressee = to->ids;
      Send(*to, request);
      return;
    }
    case MP_LOBBY_CONNECTION_RESPONSE: {
      Client* to = ByIds(m.response.addressee.tableId, m.response.addressee.userId);
      if (!to) return;
      MpLobbyMessage relayed = m;
      // The addresses on record for the answering client replace the ones in its message.
      relayed.response.addresses = c.addresses;
      Send(*to, relayed);
      return;
    }
    case MP_LOBBY_JOIN: {
      // One time for the whole server, set by its first JOIN whichever pair sent it.
      if (firstJoin_ < 0) firstJoin_ = Seconds();
      Client* opponent = ByIds(m.pair.to.tableId, m.pair.to.userId);
      if (!opponent) return;
      MpLobbyMessage join{};
      join.id = MP_LOBBY_PEER_JOIN;
      join.peerJoin.opponent = opponent->ids;
      join.peerJoin.addressee = c.ids;
      join.peerJoin.opponentAddresses = opponent->addresses;
      // The answer goes back to the sender with the opponent's addresses; the opponent hears
      // nothing of the JOIN.
      Send(c, join);
      return;
    }
    case MP_LOBBY_JOIN_DONE:
    case MP_LOBBY_JOIN_COMPLETE: {
      const double held = options_.holdJoinDoneSeconds;
      // Dropped, not delayed. With a hold of 3 and the first JOIN at second 10, a message at 12 is
      // lost and one at 13 passes. Before any JOIN all are lost.
      if (held > 0 && (firstJoin_ < 0 || Seconds() - firstJoin_ < held)) return;
      Client* to = ByIds(m.pair.to.tableId, m.pair.to.userId);
      if (to) Send(*to, data, length);
      return;
    }
    default:
      return;  // the client's echo of a keep-alive, or a message the server only records
  }
}

void LobbyServer::SendKeepAlives() {
  if (options_.keepAliveSeconds <= 0) return;
  double now = Seconds();
  if (now - lastKeepAlive_ < options_.keepAliveSeconds) return;
  // One timer serves all clients, so a new player's first keep-alive may come sooner than the full
  // interval.
  lastKeepAlive_ = now;
  for (Client* c : clients_) {
    if (!c->loggedIn) continue;
    MpLobbyMessage m{};
    m.id = MP_LOBBY_KEEP_ALIVE;
    m.ids = c->ids;
    Send(*c, m);
  }
}

void LobbyServer::Send(Client& c, const MpLobbyMessage& m) {
  u8 wire[MP_LOBBY_MAX_MESSAGE];
  u32 n = MpLobbyMessageWrite(&m, wire, sizeof wire);
  if (n) Send(c, wire, n);
}

void LobbyServer::Send(Client& c, const u8* data, u32 length) {
  ENetPacket* p = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
  // A queued packet belongs to ENet; one that was refused is still ours to free.
  if (enet_peer_send(c.peer, 0, p) != 0) enet_packet_destroy(p);
  // Sends now instead of at the next turn of the loop.
  enet_host_flush(host_);
}

void LobbyServer::Broadcast(const Client& from, const MpLobbyMessage& m) {
  for (Client* c : clients_)
    if (c != &from && c->loggedIn && c->game == from.game) Send(*c, m);
}

// Finds logged-in players only, and both ids must match.
LobbyServer::Client* LobbyServer::ByIds(u16 tableId, u16 userId) {
  for (Client* c : clients_)
    if (c->loggedIn && c->ids.tableId == tableId && c->ids.userId == userId) return c;
  return nullptr;
}

}  // namespace tess::test
