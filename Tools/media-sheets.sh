#!/usr/bin/env bash
# Makes pictures for looking at the built media: a contact sheet of every picture and a plot
# of every sound's waveform, from the Data/ folder of a build.
#   Tools/media-sheets.sh [BUILD_DIR [OUT_DIR]]    (defaults: build, BUILD_DIR/media-sheets)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/media-sheets}
data=$build/Data
mkdir -p "$out"
pictures=() sounds=()
for f in "$data"/[0-9][0-9][0-9][0-9].dat; do
  case "$(head -c 4 "$f" | od -An -c | tr -d ' ')" in
    211PNG) pictures+=("png:$f") ;;
    RIFF) sounds+=("$f") ;;
  esac
done
# Pictures with alpha are shown over a grey, so both their light and dark parts can be seen.
montage -background '#8a8a8a' -fill '#111' -font DejaVu-Sans -pointsize 13 -label '%t  %wx%h' \
  "${pictures[@]}" -geometry 240x240+8+8 -tile 8x "$out/pictures.png"
"$build/Tools/Media/tess_media" plot "$out/sounds.png" "${sounds[@]}"
pdftoppm -png -r 60 "$data/1040.pdf" "$out/rules"
echo "$out/pictures.png ($((${#pictures[@]})) pictures), $out/sounds.png ($((${#sounds[@]})) sounds), $out/rules-*.png"
