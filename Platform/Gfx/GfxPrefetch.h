// Image files read and decoded ahead of need on a few worker threads, so that the textures a
// start-up loads find their pixels ready. The workers only read files and decode them into
// buffers (nothing of GL); the texture loading takes each result once, on the main thread,
// and whatever a worker could not read or decode is done again there, so its failure shows
// where it always did. Nothing is kept past ImagePrefetchEnd.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxImage.h"

namespace plat::gfx {

// The most files one prefetch takes (those beyond are left to the main thread), and the
// largest side a worker decodes: the largest texture side GL drivers give.
constexpr size_t kImagePrefetchMost = 64;
constexpr uint32_t kImagePrefetchMaxSide = 16384;

// What the last prefetch came to: how many files it was given, how many of them the texture
// loading asked for and how many of those it found decoded; the files loaded while it ran that it
// was not given (or was given fewer times than they were loaded), and those it was given that were
// never asked for.
struct ImagePrefetchReport {
  size_t listed = 0, taken = 0, ahead = 0;
  std::vector<std::string> missed, unused;
};

// Ends any prefetch still running, then starts decoding the files in their order.
void ImagePrefetch(const char* const* paths, size_t count);
// The prefetched decode of path, taken out of the prefetch (true), or false when there is none
// to take: not listed, not yet begun (the caller decodes it sooner itself), or failed. Waits
// while a worker is decoding it. fileSize is the size of the file the pixels came from.
bool ImagePrefetchTake(const char* path, DecodedImage* out, uint64_t* fileSize);
// Stops the workers once their current file is done, frees every result not taken and keeps
// the report. Nothing when no prefetch runs.
void ImagePrefetchEnd();
ImagePrefetchReport ImagePrefetchLastReport();

}  // namespace plat::gfx
