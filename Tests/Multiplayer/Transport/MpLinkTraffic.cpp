#include "Tests/Multiplayer/Transport/MpLinkTraffic.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Tests/Support/LossRelay.h"

namespace mptest {

namespace {

constexpr i32 kPositionId = 4;
constexpr i32 kSnapshotId = 6;
constexpr i32 kSavedGameId = 85;
constexpr i32 kEndId = 3;      // u32 the messages sent before it, u32 those not positions
constexpr i32 kVerdictId = 2;  // u32 received, u32 faults, u8 complete, f32 median, f32 99th
constexpr int64_t kFrameUs = 16667;
constexpr f64 kLingerSeconds = 0.5;  // after the verdicts: the last acknowledgements go out

u32 SizeOf(i32 id) {
  return id == kPositionId ? kPositionBytes : id == kSnapshotId ? kSnapshotBytes : kSavedGameBytes;
}

u8 Filler(u32 seq, u32 i) { return static_cast<u8>(seq * 31 + i); }

struct Runner {
  Side& side;
  bool host;
  const TrafficPlan& plan;
  int64_t startUs;
  TrafficResult result;
  f64 positionsDue = 0.0;
  f64 snapshotsDue = 1.0;  // the first goes out at once
  u32 othersSent = 0, othersReceived = 0;  // messages other than positions
  bool burstSent = false, endSent = false, verdictSent = false, verdictReceived = false;
  bool closed = false;
  f64 doneAt = -1.0;
  f64 linkedAt = -1.0;
  f64 nextStats = 0.0;

  bool Linked() const {
    return side.transport.connected && side.link.role != MP_ROLE_NONE && side.connectionLost == 0;
  }

  // Every message carries its number among all and its send time; the others (not positions)
  // their number among the others too, so that a position a newer one took the place of can be
  // told from a message lost.
  void Send(i32 id) {
    std::vector<u8> payload(SizeOf(id));
    EngByteWriter put(payload.data(), static_cast<u32>(payload.size()));
    put.U32LE(result.sent);
    put.U32LE(static_cast<u32>(tess::test::MonotonicUs()));
    if (id != kPositionId) put.U32LE(othersSent);
    for (u32 i = FirstFiller(id); i < payload.size(); ++i) payload[i] = Filler(result.sent, i);
    const bool ok = id == kPositionId ? SendPosition(payload)
                                      : MpMessagesSendMessage(0, id, payload.data(),
                                                              static_cast<u32>(payload.size()));
    if (!ok) {
      ++result.faults;
      return;
    }
    ++result.sent;
    if (id != kPositionId) ++othersSent;
  }

  bool SendPosition(const std::vector<u8>& payload) {
    return MpMessagesSendLatestMessage(0, kPositionId, payload.data(),
                                       static_cast<u32>(payload.size()));
  }

  static u32 FirstFiller(i32 id) { return id == kPositionId ? 8 : 12; }

  // Once in order, byte for byte; only positions may be left out, each for the newer position
  // that arrives in its place with no other message between.
  void Check(const Message& m) {
    const u32 size = static_cast<u32>(m.payload.size());
    EngByteReader get(m.payload.data(), size);
    const u32 seq = get.U32LE();
    const u32 sentUs = get.U32LE();
    const bool position = m.id == kPositionId;
    bool ok = get.ok() && size == SizeOf(m.id) && seq >= result.received;
    if (!position) ok = ok && seq == result.received && get.U32LE() == othersReceived++;
    for (u32 i = FirstFiller(m.id); ok && i < size; ++i) ok = m.payload[i] == Filler(seq, i);
    if (!ok) ++result.faults;
    if (ok && seq > result.received) result.superseded += seq - result.received;
    result.received = seq + 1;
    const u32 nowUs = static_cast<u32>(tess::test::MonotonicUs());
    result.latencyMs.push_back(static_cast<u32>(nowUs - sentUs) / 1000.0);
  }

  void SendVerdict() {
    u8 payload[17];
    EngByteWriter put(payload, sizeof(payload));
    put.U32LE(result.received);
    put.U32LE(result.faults);
    put.U8(result.complete ? 1 : 0);
    put.F32LE(static_cast<f32>(Percentile(result.latencyMs, 0.5)));
    put.F32LE(static_cast<f32>(Percentile(result.latencyMs, 0.99)));
    verdictSent = MpMessagesSendMessage(0, kVerdictId, payload, sizeof(payload));
  }

  void Receive() {
    std::vector<Message> messages;
    messages.swap(side.gameMessages);
    for (const Message& m : messages) {
      EngByteReader get(m.payload.data(), static_cast<u32>(m.payload.size()));
      if (m.id == kEndId) {
        result.peerSent = get.U32LE();
        result.complete = result.received == result.peerSent && get.U32LE() == othersReceived &&
                          result.faults == 0;
        SendVerdict();
      } else if (m.id == kVerdictId) {
        get.U32LE();
        result.peerFaults = get.U32LE();
        result.peerComplete = get.U8() == 1;
        result.peerMedianMs = get.F32LE();
        result.peer99Ms = get.F32LE();
        verdictReceived = true;
      } else {
        Check(m);
      }
    }
  }

  void SendTraffic(f64 now) {
    if (host && !burstSent) {
      for (int i = 0; i < plan.burst; ++i) Send(kSavedGameId);
      burstSent = true;
    }
    if (now - (plan.secondsFromLink ? linkedAt : 0.0) < plan.seconds) {
      positionsDue += plan.positionsPerSecond * (host ? 1.0 : 0.5) / 60.0;
      for (; positionsDue >= 1.0; positionsDue -= 1.0) Send(kPositionId);
      snapshotsDue += 1.0 / 60.0 / plan.snapshotSeconds;
      for (; snapshotsDue >= 1.0; snapshotsDue -= 1.0) Send(kSnapshotId);
    } else if (!endSent) {
      u8 payload[8];
      EngByteWriter put(payload, sizeof(payload));
      put.U32LE(result.sent);
      put.U32LE(othersSent);
      endSent = MpMessagesSendMessage(0, kEndId, payload, sizeof(payload));
      // A player who leaves at once: what is still in flight must reach the other side.
      if (endSent && !host && plan.farClosesAtEnd) {
        MpMainCloseConnection();
        closed = true;
      }
    }
  }

  // What ENet holds for the peer: its round trip, throttle and window, the reliable data in
  // flight, the commands queued and sent but not acknowledged, and the received data waiting.
  void ReportStats(f64 now) {
    if (plan.statsSeconds <= 0.0 || now < nextStats) return;
    nextStats = now + plan.statsSeconds;
    const ENetPeer* peer = host ? side.transport.oppPeers[0] : side.transport.serverPeer;
    if (!peer) return;
    size_t queued = 0, unacked = 0;
    for (const ENetListNode* n = peer->outgoingCommands.sentinel.next;
         n != &peer->outgoingCommands.sentinel; n = n->next)
      ++queued;
    for (const ENetListNode* n = peer->sentReliableCommands.sentinel.next;
         n != &peer->sentReliableCommands.sentinel; n = n->next)
      ++unacked;
    fprintf(stderr,
            "STATS %s %6.1f s: rtt %u var %u, throttle %u, window %u, in transit %u, queued %zu, "
            "unacked %zu, waiting %zu, loss %.2f, sent %u received %u\n",
            host ? "host  " : "client", now, peer->roundTripTime, peer->roundTripTimeVariance,
            peer->packetThrottle, peer->windowSize, peer->reliableDataInTransit, queued, unacked,
            peer->totalWaitingData, peer->packetLoss / 65536.0, result.sent, result.received);
  }

  // One frame; false once this side's part of the run is over.
  bool Frame(f64 now, const std::function<void(f64)>& everyFrame) {
    EngMiscUpdateTime();
    if (!host && side.transport.searching && !side.transport.connected)
      MpSystemMainClientDidSearchFindHost();
    MpSystemMainRunHostLoop(0);
    if (everyFrame) everyFrame(now);
    Receive();
    if (linkedAt < 0.0 && Linked()) linkedAt = now;
    if (Linked()) ReportStats(now);
    // A link that closes once both verdicts are in is the run's end, not a loss.
    if (doneAt < 0.0 && side.connectionLost > result.lost) {
      result.lost = side.connectionLost;
      if (result.lostAfter < 0.0) result.lostAfter = now - plan.pauseAt;
    }
    if (Linked()) SendTraffic(now);
    if (closed) return false;
    if (plan.expectLost || result.lost > 0) return result.lost == 0;
    if (plan.farClosesAtEnd) return true;  // the far side's close ends the run
    if (doneAt < 0.0 && verdictSent && verdictReceived) doneAt = now;
    return doneAt < 0.0 || now - doneAt < kLingerSeconds;
  }
};

}  // namespace

f64 Percentile(std::vector<f64> values, f64 fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<f64>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

std::string TrafficResult::Describe() const {
  char text[256];
  snprintf(text, sizeof(text),
           "sent %u, received %u of %u (%u positions superseded), faults %u, complete %d, peer "
           "complete %d (faults %u), "
           "linked at %.2f s, lost %d after %.1f s, latency median %.1f ms, "
           "99th %.1f ms",
           sent, received, peerSent, superseded, faults, complete, peerComplete, peerFaults,
           linkedAt, lost,
           lostAfter, Percentile(latencyMs, 0.5), Percentile(latencyMs, 0.99));
  return text;
}

TrafficResult RunTraffic(Side& side, bool host, const TrafficPlan& plan, int64_t startUs,
                         const std::function<void(f64)>& everyFrame) {
  side.Use();
  Runner runner{side, host, plan, startUs, {}};
  for (int64_t frame = 0;; ++frame) {
    const int64_t due = startUs + frame * kFrameUs;
    const int64_t wait = due - tess::test::MonotonicUs();
    if (wait > 0) usleep(static_cast<useconds_t>(wait));
    const f64 now = (tess::test::MonotonicUs() - startUs) / 1e6;
    if (now > plan.boundSeconds || !runner.Frame(now, everyFrame)) break;
  }
  runner.result.linkedAt = runner.linkedAt;
  return runner.result;
}

}  // namespace mptest
