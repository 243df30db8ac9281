// The frame's service of the game's host on the loopback network: with nothing pending, and
// with as many empty datagrams of a stranger waiting as a frame services at most (each one
// ends one of ENet's service calls).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {

struct Host {
  MpSystemMainState state{};
  int stranger = -1;
  sockaddr_in to{};

  Host() {
    DebugSetLogFilename("LinkBench.log", true);
    ENetAddress loopback{};
    MpSystemMainParseIpv4("127.0.0.1", &loopback);
    state.bindHost = loopback.host;
    MpSystemMainUseState(&state);
    MpSystemMainInit();
    u16 port = 0;
    for (int attempt = 0; attempt < 50 && !port; ++attempt) {
      const u16 candidate = static_cast<u16>(20000 + (getpid() * 131 + attempt * 977) % 40000);
      if (MpSystemMainCreateServer(1, candidate)) port = candidate;
    }
    stranger = socket(AF_INET, SOCK_DGRAM, 0);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
  }
  ~Host() {
    MpSystemMainShutdown();
    MpSystemMainUseState(nullptr);
    close(stranger);
  }
  void Flood(int count) {
    for (int i = 0; i < count; ++i)
      sendto(stranger, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  }
};

void BM_FrameServiceIdle(benchmark::State& s) {
  Host host;
  for (auto _ : s) benchmark::DoNotOptimize(MpSystemMainTick());
}
BENCHMARK(BM_FrameServiceIdle);

void BM_FrameServiceUnderAFloodOfEmptyDatagrams(benchmark::State& s) {
  Host host;
  for (auto _ : s) {
    s.PauseTiming();
    host.Flood(MPSM_SERVICE_CALLS_PER_FRAME);
    s.ResumeTiming();
    benchmark::DoNotOptimize(MpSystemMainTick());
  }
}
BENCHMARK(BM_FrameServiceUnderAFloodOfEmptyDatagrams);

}  // namespace
