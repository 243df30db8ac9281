#!/usr/bin/env bash
# Makes docs/game.png, the picture of a game in progress at the top of the README, with the
# program itself: the real program in a real window under Xvfb (1024 x 768), a scripted
# player that goes from the Users screen into a game against the computer and plays it to a
# mid-game board (the disabled test GamePictureX11 of tests_app, which the ordinary test runs
# leave alone). It is the one picture kept in the repository.
#
#   Tools/game-picture.sh [file]      (default: docs/game.png)
#
# BUILD (default build) names the build folder; it is configured and tests_app built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
out=$(realpath -m "${1:-docs/game.png}")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tests_app >/dev/null
TESSARON_PICTURE=$out SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/Tests/tests_app" --gtest_also_run_disabled_tests \
  --gtest_filter='GamePictureX11.DISABLED_*' >"$build/game-picture.txt" 2>&1 ||
  { cat "$build/game-picture.txt" >&2; exit 1; }
echo "$out: $(stat -c %s "$out") bytes"
