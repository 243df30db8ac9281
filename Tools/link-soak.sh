#!/usr/bin/env bash
# Longer runs of the network link between two processes on the loopback network through the
# tests' loss relay, with the game's traffic at its rates (a snapshot each way every half second,
# the held item's position 100 times a second one way and 50 the other), for the figures the
# test command's short scenarios cannot give: whether every message arrived once and in order,
# and the latency median and 99th percentile each way (one service per 60 fps frame on each side).
#
#   Tools/link-soak.sh [seconds] [loss ...]     (default: 180 s at 0.10 and at 0.30 each way)
#
# POSITIONS sets the host's positions a second (default 100; the game sends about 2 at its
# default rate, one a frame, 60, with a held tile moved every frame at its highest), the far
# side's half of it; SNAPSHOT_MS each side's time between snapshots (default 500, the game's own
# pace at most; 2 for a heavy stream). BUILD (default build) names the build folder, TESTS the
# test program if not its. The runs go side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
seconds=${1:-180}
shift || true
losses=${*:-0.10 0.30}
tests=${TESTS:-$build/Tests/tests_multiplayer}
positions=${POSITIONS:-100}
snapshotMs=${SNAPSHOT_MS:-500}
[[ -x $tests ]] || { echo "no $tests: build first" >&2; exit 1; }
pids=()
for loss in $losses; do
  TESSARON_SOAK_SECONDS=$seconds TESSARON_SOAK_LOSS=$loss TESSARON_SOAK_POSITIONS=$positions \
    TESSARON_SOAK_SNAPSHOT_MS=$snapshotMs "$tests" \
    --gtest_also_run_disabled_tests --gtest_filter=LossyLinkTest.DISABLED_Soak \
    >"$build/link-soak-$loss-$positions-$snapshotMs.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for loss in $losses; do
  out="$build/link-soak-$loss-$positions-$snapshotMs.txt"
  grep -E '^(SOAK|relay|host.s log)|far side:|FAILED  \]' "$out" || cat "$out"
done
exit $status
