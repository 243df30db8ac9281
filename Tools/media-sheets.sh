#!/usr/bin/env bash
# Makes pictures for looking at the built media, from the Data/ folder of a build: a contact
# sheet of every picture, a plot of every sound's waveform, the game screen at two sizes, the
# tiles as colour-blind players see them, the skin's looks drawn sliced, the rules' pages.
#   Tools/media-sheets.sh [BUILD_DIR [OUT_DIR]]    (defaults: build, BUILD_DIR/media-sheets)
set -euo pipefail
cd "$(dirname "$0")/.."
# ImageMagick lays out the sheets; poppler renders the rules' pages.
Tools/install-deps.sh imagemagick poppler-utils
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
# The game screen laid out from its pictures at a given size, to judge how they read there: the
# board seen from above (cells about 1/10 of the board view's height, as the game's camera shows
# them), the lower panel with a hand of six, the three cores, the reserve stones and the help line.
tiles=$(mktemp -d)
trap 'rm -rf "$tiles"' EXIT
convert "png:$data/1007.dat" -crop 8x6@ +repage "$tiles/tile-%02d.png"
for n in 1000 1001 1002; do convert "png:$data/$n.dat" "$tiles/$n.png"; done
screen() {
  local w=$1 h=$2
  awk -v w="$w" -v h="$h" -v t="$tiles" -v d="$tiles" 'BEGIN {
    sx = w / 640; sy = h / 480; cell = 38 * sy
    split("6 13 20 9 31 2 36 15 28", board, " "); split("0 0 -1 0 1 0 0 -1 1 -1 2 0 -1 1 0 1 1 1", at, " ")
    for (i = 1; i <= 9; i++)
      printf "image over %d,%d %d,%d \"%s/tile-%02d.png\"\n", w / 2 + at[2*i-1] * cell - cell / 2,
        190 * sy + at[2*i] * cell - cell / 2, cell, cell, t, board[i]
    printf "image over %d,%d %d,%d \"%s/1002.png\"\n", 60 * sx, 2 * sy, 520 * sx, 25 * sy, d
    printf "image over 0,%d %d,%d \"%s/1000.png\"\n", 380 * sy, w, 100 * sy, d
    split("12 22 7 44 1 17", hand, " ")
    for (i = 0; i < 6; i++)
      printf "image over %d,%d %d,%d \"%s/tile-%02d.png\"\n", (175 + (i - 3) * 46.2) * sx, 410 * sy,
        42 * sx, 42 * sy, t, hand[i + 1]
    split("8 7 8 6 8 5", main, " ")
    for (p = 0; p < 6; p++)
      printf "image over %d,%d %d,%d \"%s/1001.png\"\n", (499 + 22 * p) * sx,
        (402 + 39 * (8 - main[p + 1]) / 8) * sy, 19 * sx, 39 * main[p + 1] / 8 * sy, d
    for (p = 0; p < 3; p++)
      printf "image over %d,%d %d,%d \"%s/1001.png\"\n", (353 + 22 * p) * sx,
        (416 + 56 * (8 - 2 - p) / 8) * sy, 19 * sx, 56 * (2 + p) / 8 * sy, d
  }' > "$tiles/draw-$w.mvg"
  convert -size "${w}x${h}" xc:'#2a1d15' -draw "$(cat "$tiles/draw-$w.mvg")" \
    \( "png:$data/1009.dat" -crop 64x64+0+0 +repage -resize "$((20 * w / 640))x" \) \
    -geometry "+$((262 * w / 640))+$((385 * h / 480))" -composite \
    \( "png:$data/1009.dat" -crop 64x64+0+0 +repage -resize "$((20 * w / 640))x" \) \
    -geometry "+$((288 * w / 640))+$((385 * h / 480))" -composite \
    -font DejaVu-Sans -pointsize "$((11 * h / 480))" -fill '#ccb3b3' -gravity north \
    -annotate "+0+$((7 * h / 480))" "Your play" "$out/screen-${w}x${h}.png"
}
screen 640 480
screen 1920 1080
# The Main screen's advertisement panel at 640 x 480, its pieces cut from the panel picture
# where the panel draws them, around the first advertisement's two pictures.
convert "png:$data/1330.dat" -crop 1024x127+0+0 +repage -resize '505x100!' "$tiles/ad-strip.png"
convert "png:$data/1330.dat" -crop 336x338+89+154 +repage -resize '92x88!' "$tiles/ad-frame.png"
convert "png:$data/1330.dat" -crop 191x126+800+160 +repage -resize '126x70!' "$tiles/ad-pic.png"
convert "png:$data/1300.dat" -resize '126x70!' "$tiles/ad-0.png"
convert "png:$data/1301.dat" -resize '126x70!' "$tiles/ad-1.png"
convert -size 640x480 xc:'#2a1d15' \
  "$tiles/ad-0.png" -geometry +181+399 -composite "$tiles/ad-1.png" -geometry +333+399 -composite \
  "$tiles/ad-pic.png" -geometry +181+399 -composite "$tiles/ad-pic.png" -geometry +333+399 -composite \
  "$tiles/ad-strip.png" -geometry +68+375 -composite "$tiles/ad-frame.png" -geometry +74+381 -composite \
  -font DejaVu-Sans-Bold -pointsize 12 -fill white -annotate +290+396 "A GAME" "$out/ads-640x480.png"
# The tiles and stones as players with each kind of colour blindness see them (protanopia,
# deuteranopia, tritanopia; the usual linear simulations), beside the picture itself.
sample=$tiles/sample.png
convert "png:$data/1007.dat" -crop 1024x384+0+0 +repage \
  \( "png:$data/1009.dat" -background '#2a1d15' -flatten -resize 300% \) -background '#2a1d15' -append "$sample"
convert "$sample" \
  \( "$sample" -color-matrix '0.152 1.053 -0.205  0.115 0.786 0.099  -0.004 -0.048 1.052' \) \
  \( "$sample" -color-matrix '0.367 0.861 -0.228  0.280 0.673 0.047  -0.012 0.043 0.969' \) \
  \( "$sample" -color-matrix '1.256 -0.077 -0.179  -0.078 0.931 0.148  0.005 0.691 0.304' \) \
  -resize 50% +append "$out/colour-blind.png"
"$build/Tools/Media/tess_media" plot "$out/sounds.png" "${sounds[@]}"
"$build/Tools/Media/tess_media" slices "$out/skin-sliced.png" "$data/0101.dat"
pdftoppm -png -r 60 "$data/1040.pdf" "$out/rules"
echo "$out/pictures.png (${#pictures[@]} pictures), $out/sounds.png (${#sounds[@]} sounds)," \
  "$out/screen-*.png, $out/ads-640x480.png, $out/colour-blind.png, $out/skin-sliced.png, $out/rules-*.png"
