// Game traffic between two programs at the game's rates, every message numbered and stamped with
// its send time, and the check of what arrives: once each, in order, byte for byte. Each side runs
// its own frames (60 a second, one host service each) against the real clock, so the far side can
// be a process of its own.
#pragma once
#include <string>
#include <vector>

#include "Tests/Support/MpLinkFixture.h"

namespace mptest {

constexpr u32 kPositionBytes = 8;      // the held item's position (id 4)
constexpr u32 kSnapshotBytes = 3048;   // a state snapshot (id 6)
constexpr u32 kSavedGameBytes = 3068;  // a saved game (id 85)

struct TrafficPlan {
  f64 seconds = 10.0;  // of traffic, then each side sends the end of its stream
  bool secondsFromLink = false;  // the seconds count from this side's link being up
  f64 loss = 0.0;      // fraction of the datagrams the relay drops each way
  f64 pauseAt = -1.0;  // an outage from this second of the run (none when negative)
  f64 pauseFor = 0.0;
  int burst = 0;                 // saved games the host sends in one frame at the start
  f64 positionsPerSecond = 100;  // the host's held item (the game sends up to 101 a second)
  f64 snapshotSeconds = 0.5;     // both sides: a snapshot this often (several a frame when short)
  bool expectLost = false;       // the outage is too long: both sides must report the loss
  bool farClosesAtEnd = false;   // the far side closes the link in the frame it sends its end
  f64 boundSeconds = 30.0;       // the whole run, whatever happens
  f64 statsSeconds = 0.0;        // a line of the peer's ENet figures this often (none when 0)
};

// What one side received and what the run came to.
struct TrafficResult {
  u32 sent = 0;
  u32 received = 0;
  u32 faults = 0;             // a message missing, repeated, out of order or changed
  u32 superseded = 0;         // positions a newer position took the place of before they left
  u32 peerSent = 0;           // from the peer's end of stream
  bool complete = false;      // the peer's end arrived with every message before it
  bool peerComplete = false;  // the peer's verdict on this side's stream
  u32 peerFaults = 0;
  f64 peerMedianMs = 0.0, peer99Ms = 0.0;
  f64 linkedAt = -1.0;   // the run's second at which the link was up
  int lost = 0;          // connection-lost reports
  f64 lostAfter = -1.0;  // seconds from the outage's start to the report
  std::vector<f64> latencyMs;
  std::string Describe() const;
};

f64 Percentile(std::vector<f64> values, f64 fraction);

// Runs this side's frames (the side already in use, its link up or being found) until its part of
// the plan is done or the bound has passed; startUs is the run's start on the monotonic clock,
// shared by both sides. everyFrame runs after each service with the run's second (the relay's
// outage, a stranger).
TrafficResult RunTraffic(Side& side, bool host, const TrafficPlan& plan, int64_t startUs,
                         const std::function<void(f64)>& everyFrame = nullptr);

}  // namespace mptest
