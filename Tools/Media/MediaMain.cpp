// tess_media: makes the game's numbered media files from the sources in the repository.
//   tess_media pictures OUT_DIR FLAGS_DIR   every picture
//   tess_media sounds OUT_DIR               every sound
//   tess_media rules RULES_TXT OUT_PDF      the rules document
//   tess_media plot OUT_PNG WAV...          a plot of sounds' waveforms
//   tess_media slices OUT_PNG ATLAS         the skin atlas's looks drawn nine-sliced
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Tools/Media/MediaPictures.h"
#include "Tools/Media/MediaPlot.h"
#include "Tools/Media/MediaRules.h"
#include "Tools/Media/MediaSlices.h"
#include "Tools/Media/MediaSounds.h"

int main(int argc, char** argv) {
  if (argc >= 4 && !strcmp(argv[1], "pictures")) {
    std::string dir = argv[2];
    bool ok = MediaPaintGame(dir);
    ok = MediaPaintSkin(dir) && ok;
    ok = MediaPaintScenes(dir) && ok;
    ok = MediaPaintAds(dir) && ok;
    ok = MediaPaintFlags(dir, argv[3]) && ok;
    return ok ? 0 : 1;
  }
  if (argc == 3 && !strcmp(argv[1], "sounds")) return MediaSynthesiseSounds(argv[2]) ? 0 : 1;
  if (argc == 4 && !strcmp(argv[1], "rules")) return MediaWriteRules(argv[2], argv[3]) ? 0 : 1;
  if (argc >= 4 && !strcmp(argv[1], "plot")) {
    return MediaPlotSounds(argv[2], std::vector<std::string>(argv + 3, argv + argc)) ? 0 : 1;
  }
  if (argc == 4 && !strcmp(argv[1], "slices")) return MediaPreviewSlices(argv[2], argv[3]) ? 0 : 1;
  fprintf(stderr,
          "usage: tess_media pictures OUT_DIR FLAGS_DIR | sounds OUT_DIR | rules TXT PDF | "
          "plot PNG WAV... | slices PNG ATLAS\n");
  return 2;
}
