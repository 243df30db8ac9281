#!/usr/bin/env bash
# Longer runs of the network link between two processes on the loopback network through the
# tests' loss relay, with the game's traffic at its rates (a snapshot each way every half second,
# the held item's position 100 times a second one way and 50 the other), for the figures the
# test command's short scenarios cannot give: whether every message arrived once and in order,
# and the latency median and 99th percentile each way (one service per 60 fps frame on each side).
#
#   Tools/link-soak.sh [seconds] [loss ...]     (default: 180 s at 0.10 and at 0.30 each way)
#
# POSITIONS sets the host's positions a second (default 100, the game's highest rate; its
# default rate sends about 2). Uses the tests of the build folder (BUILD, default build); the
# runs go side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
seconds=${1:-180}
shift || true
losses=${*:-0.10 0.30}
tests="$build/Tests/tests_multiplayer"
[[ -x $tests ]] || { echo "no $tests: build first" >&2; exit 1; }
pids=()
for loss in $losses; do
  TESSARON_SOAK_SECONDS=$seconds TESSARON_SOAK_LOSS=$loss TESSARON_SOAK_POSITIONS=${POSITIONS:-100} \
    "$tests" \
    --gtest_also_run_disabled_tests --gtest_filter=LossyLinkTest.DISABLED_Soak \
    >"$build/link-soak-$loss-${POSITIONS:-100}.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for loss in $losses; do
  out="$build/link-soak-$loss-${POSITIONS:-100}.txt"
  grep -E '^(SOAK|relay)|FAILED  \]' "$out" || cat "$out"
done
exit $status
