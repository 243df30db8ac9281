#!/usr/bin/env bash
# Builds Tessaron twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every test in both builds; then builds the fuzz targets with clang and runs each over
# its seeds and for a few seconds. The last line sums it all up.
set -euo pipefail
cd "$(dirname "$0")"
Tools/install-deps.sh
# Each library sees only its own layer and those below it.
Tools/check-layers.sh
jobs=$(nproc)
# Warnings fail the builds unless TESSARON_WERROR=OFF is given (a compiler newer than CI's).
werror=${TESSARON_WERROR:-ON}
summary=()
second=()
failed=0
# The counts of one ctest run from its closing line ("... 0 tests failed out of 784").
count() {
  local out=$1 line
  line=$(grep -E 'tests failed out of [0-9]+' "$out" | tail -1 || true)
  if [[ -z $line ]]; then
    echo "0 0"
    return
  fi
  local bad total
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  echo "$total $bad"
}
# One ctest run (its command line in "$@", its output in LOG), leaving its counts in
# part_total and part_bad. The tests that failed run once more, and count as failed only if
# they fail again. The tests that passed only the second time are named in the summary, so
# that none goes unseen.
part() {
  local log=$1 names
  shift
  part_total=0 part_bad=0
  if "$@" 2>&1 | tee "$log"; then
    read -r part_total part_bad < <(count "$log")
    return 0
  fi
  read -r part_total part_bad < <(count "$log")
  # A run that ended before its closing line (no tests, a crash of ctest) is not run again.
  ((part_total > 0)) || return 1
  names=$(sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*\((Failed|Timeout|SEGFAULT|Exception|Subprocess aborted|Child aborted)\)$/\1/p' "$log")
  local status=0
  "$@" --rerun-failed 2>&1 | tee "$log.again" || status=1
  local again
  read -r again part_bad < <(count "$log.again")
  ((again > 0)) || { part_bad=$((part_total)); return 1; }
  local still
  still=$(sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*\((Failed|Timeout|SEGFAULT|Exception|Subprocess aborted|Child aborted)\)$/\1/p' \
    "$log.again")
  for n in $names; do
    grep -qxF "$n" <<<"$still" || second+=("$n")
  done
  ((part_bad == 0)) && status=0
  return $status
}
# Most tests draw through SDL's offscreen driver with no display; the real-window tests (suites
# named *X11*) get an X server from Xvfb.
run() {
  local name=$1 dir=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local status=0 total bad
  part "$dir/test-results.txt" env -u DISPLAY ctest --test-dir "$dir" --output-on-failure \
    -j "$jobs" --timeout 300 -E X11 --no-tests=error || status=1
  total=$part_total bad=$part_bad
  part "$dir/test-results-x11.txt" xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure --timeout 300 -R X11 --no-tests=error || status=1
  total=$((total + part_total))
  bad=$((bad + part_bad))
  if [[ $total -eq 0 || $status -ne 0 ]]; then failed=1; fi
  if [[ $bad -ne 0 ]]; then failed=1; fi
  summary+=("$name: $total tests run, $((total - bad)) passed, $bad failed")
}
run "plain build" build -DTESSARON_SANITIZE=OFF -DTESSARON_WERROR="$werror"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/Tests/lsan.supp \
  run "ASan+UBSan build" build-asan -DTESSARON_SANITIZE=ON -DTESSARON_BENCH=OFF \
  -DTESSARON_WERROR="$werror"
# Each fuzz target over its seeds and the kept inputs of mended faults, then 4 seconds of
# fuzzing each, so that a parser that breaks again is caught without a long campaign.
fuzz="fuzz targets: each over its seeds and for 4 s, no finding"
if ! FUZZ_BUILD_JOBS=$jobs TESSARON_WERROR=$werror Tools/fuzz.sh --check 4; then
  fuzz="fuzz targets: a finding or a failed run, see build-fuzz/check"
  failed=1
fi
summary+=("$fuzz")
if ((${#second[@]})); then echo "Passed only when run a second time: ${second[*]}"; fi
echo "Summary: ${summary[0]}; ${summary[1]}; ${summary[2]}"
exit "$failed"
