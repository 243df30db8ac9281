#include "App/ProgramPictures.h"

#include <iterator>

#include "Platform/Gfx/GfxPrefetch.h"

namespace {

// In the order the start-up loads them. A start-up test holds this to what is loaded.
const char* const kStartUpPictures[] = {
    // The game view's panels, sheet and stones.
    "Data/1000.dat",
    "Data/1002.dat",
    "Data/1004.dat",
    "Data/1008.dat",
    "Data/1011.dat",
    "Data/1007.dat",
    "Data/1001.dat",
    "Data/1003.dat",
    "Data/1012.dat",
    "Data/1009.dat",
    "Data/1005.dat",
    // The toolkit skin's atlases.
    "Data/0101.dat",
    "Data/0100.dat",
    // The splash behind the Users screen.
    "Data/1200.dat",
    "Data/1201.dat",
    "Data/1202.dat",
    "Data/1203.dat",
    "Data/1204.dat",
    // The Users screen's title and flags.
    "Data/1020.dat",
    "Data/1051.dat",
};

}  // namespace

void ProgramPrefetchPictures() {
  plat::gfx::ImagePrefetch(kStartUpPictures, std::size(kStartUpPictures));
}

void ProgramPrefetchPicturesEnd() { plat::gfx::ImagePrefetchEnd(); }
