#!/usr/bin/env bash
# Builds Tessaron twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")"
Tools/install-deps.sh
# Each library sees only its own layer and those below it.
Tools/check-layers.sh
jobs=$(nproc)
# Most tests draw through SDL's offscreen driver with no display; the real-window tests (suites
# named *X11*) get an X server from Xvfb.
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  env -u DISPLAY ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 -E X11 --no-tests=error
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure --timeout 300 -R X11 --no-tests=error
}
run build -DTESSARON_SANITIZE=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/Tests/lsan.supp \
  run build-asan -DTESSARON_SANITIZE=ON -DTESSARON_BENCH=OFF
