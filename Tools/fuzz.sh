#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs them.
#
#   Tools/fuzz.sh [target|all] [seconds]   a campaign: every target (all, the default) in
#                                          parallel for the given seconds (600 by default)
#   Tools/fuzz.sh --check [seconds]        every target over its seeds, then a short run of
#                                          each (4 seconds by default), for the tests; its
#                                          findings go to build-fuzz/check/<target>/crashes
#
# A campaign keeps what it finds apart from the seeds: new corpus entries go to
# build-fuzz/campaign/<target>/corpus (the seeds in build-fuzz/fuzz-seeds/<target> are only
# read), and each crash, leak or time-out to build-fuzz/campaign/<target>/crashes/ with a
# reproducer beside it (<input>.repro: the command that replays it and the input as text, to
# keep under Fuzz/Regressions/<target>/ once the parser is mended). FUZZ_PARALLEL caps the
# targets run at once (default: all); FUZZ_BUILD_JOBS the build's jobs (default 8);
# FUZZ_BUILD_DIR another build folder (a long campaign beside a working build-fuzz/);
# TESSARON_WERROR=ON makes the build's warnings errors (test.sh's check does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${FUZZ_BUILD_DIR:-build-fuzz}

mode=campaign
if [ "${1:-}" = "--check" ]; then
  mode=check
  shift
  seconds=${1:-4}
  only=all
else
  only=${1:-all}
  seconds=${2:-600}
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARON_FUZZ=ON \
  -DTESSARON_TESTS=OFF -DTESSARON_BENCH=OFF -DTESSARON_WERROR="${TESSARON_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-8}" >/dev/null

targets=()
for program in "$build"/Fuzz/fuzz_*; do
  name=${program##*/fuzz_}
  [ "$only" = all ] || [ "$only" = "$name" ] && targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target named $only" >&2; exit 2; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/Tests/lsan.supp
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# One target: $1 name, $2 work folder, then libFuzzer's flags.
run_target() {
  local name=$1 work=$2
  shift 2
  mkdir -p "$work/corpus" "$work/crashes"
  "$build/Fuzz/fuzz_$name" "$work/corpus" "$build/fuzz-seeds/$name" \
    -artifact_prefix="$work/crashes/" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$@" >"$work/log.txt" 2>&1
}

# The figures of one finished run and a reproducer per crash; fails when anything crashed.
report() {
  local name=$1 work=$2 status=$3
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/log.txt" | tail -1 || true)
  printf '%-10s executions %-10s %s\n' "$name" "${runs:-?}" "${cov:-}"
  local found=0
  for input in "$work"/crashes/*; do
    [ -f "$input" ] && [ "${input%.repro}" = "$input" ] || continue
    found=1
    {
      echo "# replay: $build/Fuzz/fuzz_$name $input"
      od -An -tx1 -v "$input"
    } >"$input.repro"
    echo "  finding: $input (reproducer: $input.repro)"
  done
  if [ "$status" -ne 0 ] || [ $found -ne 0 ]; then
    echo "  $name failed: see $work/log.txt"
    return 1
  fi
}

if [ $mode = check ]; then
  # What the short runs add is thrown away at the next check; a finding stays until then.
  scratch=$build/check
  rm -rf "$scratch"
  failed=0
  for name in "${targets[@]}"; do
    status=0
    run_target "$name" "$scratch/$name" -seed=1 -max_total_time="$seconds" || status=$?
    report "$name" "$scratch/$name" $status || failed=1
  done
  exit $failed
fi

campaign=$build/campaign
echo "Fuzzing ${targets[*]} for ${seconds} s each; findings under $campaign/<target>/crashes"
export -f run_target
export build
printf '%s\n' "${targets[@]}" |
  xargs -P "${FUZZ_PARALLEL:-${#targets[@]}}" -I{} bash -c \
    'run_target {} "$0/{}" -max_total_time="$1" || echo $? >"$0/{}/status"' "$campaign" "$seconds"
failed=0
for name in "${targets[@]}"; do
  status=$(cat "$campaign/$name/status" 2>/dev/null || echo 0)
  rm -f "$campaign/$name/status"
  report "$name" "$campaign/$name" "$status" || failed=1
done
exit $failed
