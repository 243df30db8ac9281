// The link between two processes on the loopback network through a relay that loses datagrams or
// pauses: the host runs here, the client in a child process, each at 60 frames a second with the
// game's traffic, against the real clock and the build's peer time-out.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Engine/Core/EngClock.h"
#include "Tests/Multiplayer/Transport/MpLinkTraffic.h"
#include "Tests/Support/LossRelay.h"

using namespace mptest;

namespace {

class LossyLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Both sides run in time on their own: a close waits as the program's does.
    server.transport.waitLimitMs = client.transport.waitLimitMs = MpSystemMainState{}.waitLimitMs;
    plat::test::SetClock(nullptr);
    EngMiscUpdateTime();
  }

  // The child's part: find the host through the relay, run the plan, and answer whether its side of
  // the run came out as the plan expects.
  [[noreturn]] void RunFarSide(const TrafficPlan& plan, u16 relayPort, int64_t startUs,
                               const std::string& logPath) {
    DebugSetLogFilename(logPath.c_str(), true);
    Join(client, relayPort);
    SetGameHandler(RecordGameMessage);
    const TrafficResult r = RunTraffic(client, false, plan, startUs);
    const bool ok = plan.expectLost       ? r.lost == 1 && r.lostAfter >= 0.0 && r.lostAfter <= 30.0
                    : plan.farClosesAtEnd ? r.sent > 0 && r.faults == 0
                                          : r.complete && r.peerComplete && r.lost == 0 && r.faults == 0;
    // No stranger here: nothing of the link's own traffic may be taken for a stray datagram.
    const bool noStrays = tess::test::ReadFile(logPath).find("MPSM> Dropped") == std::string::npos;
    fprintf(stderr, "far side: %s\n", r.Describe().c_str());
    client.Use();
    MpSystemMainShutdown();
    _exit(ok && noStrays ? 0 : 1);
  }

  // Runs the plan with the client in a child process; the host's result. *farStatus is the child's
  // exit status (0: its side came out as planned; -1: it had to be stopped).
  TrafficResult Run(const TrafficPlan& plan, int* farStatus, u32 seed = 1) {
    port = Host(server);
    SetGameHandler(RecordGameMessage);
    tess::test::LossRelay relay(port, seed, plan.boundSeconds + 10.0);
    EXPECT_TRUE(relay.ok());
    relay.SetLoss(plan.loss, plan.loss);
    const std::string farLog = log.path() + ".far";
    const int64_t startUs = tess::test::MonotonicUs() + 100000;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) RunFarSide(plan, relay.port(), startUs, farLog);
    relay.Start();
    bool paused = false;
    TrafficResult result = RunTraffic(server, true, plan, startUs, [&](f64 now) {
      if (!paused && plan.pauseAt >= 0.0 && now >= plan.pauseAt) {
        relay.Pause(plan.pauseFor);
        paused = true;
      }
    });
    // The host answers the far side's close meanwhile, so neither waits out the other's silence.
    *farStatus = WaitFor(pid, 15.0, [this] {
      server.Use();
      MpSystemMainRunHostLoop(0);
    });
    const tess::test::LossRelay::Counts counts = relay.counts();
    printf(
        "relay: forwarded %llu / %llu, dropped %llu / %llu (toward host / "
        "client)\n",
        static_cast<unsigned long long>(counts.forwarded[0]),
        static_cast<unsigned long long>(counts.forwarded[1]),
        static_cast<unsigned long long>(counts.dropped[0]),
        static_cast<unsigned long long>(counts.dropped[1]));
    printf("host: %s\n", result.Describe().c_str());
    if (*farStatus != 0) {
      const std::string far = tess::test::ReadFile(farLog);
      printf("far side's log (end):\n%s\n",
             far.substr(far.size() > 4000 ? far.size() - 4000 : 0).c_str());
    }
    return result;
  }

  // The child's exit status, once it has ended; one that is still running after the bound is
  // stopped (-1). meanwhile runs every 10 ms until then.
  static int WaitFor(pid_t pid, f64 seconds, const std::function<void()>& meanwhile) {
    const int64_t end = tess::test::MonotonicUs() + static_cast<int64_t>(seconds * 1e6);
    int status = 0;
    while (tess::test::MonotonicUs() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      meanwhile();
      usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }

  void ExpectDelivered(const TrafficResult& r, int farStatus) {
    EXPECT_EQ(farStatus, 0) << "the far side's stream or verdict";
    EXPECT_FALSE(log.Contains("MPSM> Dropped")) << "no stranger, no stray datagrams";
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.faults, 0u);
    EXPECT_TRUE(r.complete) << "every message of the far side's, once and in order";
    EXPECT_TRUE(r.peerComplete) << "every message of the host's, once and in order";
    EXPECT_GT(r.received, 0u);
  }
};

TEST_F(LossyLinkTest, TenPercentLossBothWaysDeliversEveryMessageOnceAndInOrder) {
  TrafficPlan plan;
  plan.seconds = 10.0;
  plan.loss = 0.10;
  int farStatus = -1;
  const TrafficResult r = Run(plan, &farStatus);
  ExpectDelivered(r, farStatus);
  EXPECT_GT(r.peerSent, 300u);  // snapshots and positions at the game's rates
}

TEST_F(LossyLinkTest, AnUnpacedBurstOfSavedGamesArrivesWhole) {
  TrafficPlan plan;
  plan.seconds = 3.0;
  plan.loss = 0.10;
  plan.burst = 40;  // about twice ENet's window in one frame
  int farStatus = -1;
  const TrafficResult r = Run(plan, &farStatus, 7);
  ExpectDelivered(r, farStatus);
}

TEST_F(LossyLinkTest, OutagesUpToFiveSecondsAreSurvived) {
  for (f64 outage : {3.0, 5.0}) {
    SCOPED_TRACE(outage);
    TrafficPlan plan;
    plan.seconds = outage + 6.0;
    plan.pauseAt = 2.0;
    plan.pauseFor = outage;
    int farStatus = -1;
    const TrafficResult r = Run(plan, &farStatus);
    ExpectDelivered(r, farStatus);
    TearDown();  // a fresh link for the next
    server = Side();
    client = Side();
    SetUp();
  }
}

TEST_F(LossyLinkTest, AFifteenSecondOutageIsReportedOnBothSides) {
  TrafficPlan plan;
  plan.seconds = 50.0;
  plan.pauseAt = 1.0;
  plan.pauseFor = 15.0;
  plan.expectLost = true;
  plan.boundSeconds = 40.0;
  int farStatus = -1;
  const TrafficResult r = Run(plan, &farStatus);
  EXPECT_EQ(farStatus, 0) << "the far side reports the loss within 30 s";
  EXPECT_EQ(r.lost, 1);
  EXPECT_GE(r.lostAfter, 5.0);
  EXPECT_LE(r.lostAfter, 30.0);
}

// The side that closes first sends what it still holds: the other side has every message, its
// end of stream included, before it hears the close (over several runs, each its own losses).
TEST_F(LossyLinkTest, AGracefulCloseAtTenPercentLossDeliversTheLastMessages) {
  for (u32 seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    TrafficPlan plan;
    plan.seconds = 3.0;
    plan.loss = 0.10;
    plan.farClosesAtEnd = true;
    int farStatus = -1;
    const TrafficResult r = Run(plan, &farStatus, seed);
    EXPECT_EQ(farStatus, 0);
    EXPECT_TRUE(r.complete) << "the far side's every message, its end included, once and in order";
    EXPECT_EQ(r.faults, 0u);
    EXPECT_EQ(r.lost, 1) << "then the close";
    TearDown();
    server = Side();
    client = Side();
    SetUp();
  }
}

// At 30 % loss each way the link is made on both sides (a connection that comes up half open is
// noticed and tried again), and it then carries a short game, at the default and at the local
// join's rate of positions: every message once and in order, and the link kept.
TEST_F(LossyLinkTest, ThirtyPercentLossMakesTheLinkOnBothSides) {
  const struct {
    u32 seed;
    f64 positionsPerSecond;
  } runs[] = {{11, 2}, {12, 2}, {13, 33}, {14, 33}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.seed);
    TrafficPlan plan;
    plan.seconds = 10.0;
    plan.secondsFromLink = true;
    plan.loss = 0.30;
    plan.positionsPerSecond = run.positionsPerSecond;
    plan.boundSeconds = 90.0;
    int farStatus = -1;
    const TrafficResult r = Run(plan, &farStatus, run.seed);
    EXPECT_GE(r.linkedAt, 0.0);
    ExpectDelivered(r, farStatus);
    TearDown();
    server = Side();
    client = Side();
    SetUp();
  }
}

// Minutes of the game's traffic for the figures (Tools/link-soak.sh): TESSARON_SOAK_SECONDS,
// TESSARON_SOAK_LOSS (fraction each way), TESSARON_SOAK_POSITIONS (the host's positions a
// second; the game sends about 2 at its default rate, one a frame at its highest),
// TESSARON_SOAK_SNAPSHOT_MS (each side's snapshots, one every 500 ms by default).
TEST_F(LossyLinkTest, DISABLED_Soak) {
  TrafficPlan plan;
  const char* seconds = getenv("TESSARON_SOAK_SECONDS");
  const char* loss = getenv("TESSARON_SOAK_LOSS");
  const char* positions = getenv("TESSARON_SOAK_POSITIONS");
  const char* snapshotMs = getenv("TESSARON_SOAK_SNAPSHOT_MS");
  plan.seconds = seconds ? atof(seconds) : 120.0;
  plan.loss = loss ? atof(loss) : 0.10;
  plan.positionsPerSecond = positions ? atof(positions) : 100.0;
  plan.snapshotSeconds = snapshotMs ? atof(snapshotMs) / 1000.0 : 0.5;
  plan.boundSeconds = plan.seconds + 60.0;
  plan.statsSeconds = 5.0;
  int farStatus = -1;
  const TrafficResult r = Run(plan, &farStatus, static_cast<u32>(getpid()));
  printf(
      "SOAK loss %.0f%% for %.0f s, %.0f positions/s, a snapshot every %.0f ms: host->client %s "
      "(median %.1f ms, 99th %.1f ms); client->host received %u of %u, %u positions superseded "
      "(median %.1f ms, 99th %.1f ms); link %s\n",
      plan.loss * 100.0, plan.seconds, plan.positionsPerSecond, plan.snapshotSeconds * 1000.0,
      r.peerComplete ? "all delivered" : "INCOMPLETE",
      r.peerMedianMs, r.peer99Ms, r.received, r.peerSent, r.superseded,
      Percentile(r.latencyMs, 0.5), Percentile(r.latencyMs, 0.99), r.lost ? "LOST" : "kept");
  // How the host's side ended, when it did.
  const std::string hostLog = tess::test::ReadFile(log.path());
  for (size_t at = hostLog.find("counted as disconnected"); at != std::string::npos;
       at = hostLog.find("counted as disconnected", at + 1)) {
    const size_t start = hostLog.rfind('\n', at);
    printf("host's log:%s\n", hostLog.substr(start + 1, at - start + 22).c_str());
  }
  ExpectDelivered(r, farStatus);
}

}  // namespace
