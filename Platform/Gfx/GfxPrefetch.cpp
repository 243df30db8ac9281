#include "Platform/Gfx/GfxPrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace plat::gfx {

namespace {

// A few workers are enough: the files are small, and the main thread goes on with the window
// and the GL driver's own threads beside them.
constexpr unsigned kMostWorkers = 4;

enum class EntryState { kQueued, kDecoding, kDone, kTaken };

struct Entry {
  std::string path;
  EntryState state = EntryState::kQueued;
  bool ok = false;
  uint64_t fileSize = 0;
  DecodedImage image;
};

// The entries are made before the workers start and are not added to while they run; a
// worker reads its entry's path without the lock, everything else is read and written under
// it.
struct Prefetch {
  std::mutex mutex;
  std::condition_variable decoded;
  std::vector<Entry> entries;
  size_t next = 0;
  bool open = false;
  bool stopping = false;
  std::vector<std::thread> workers;
  ImagePrefetchReport report;
  // A program that leaves without ending its prefetch still joins the workers.
  ~Prefetch() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    for (std::thread& w : workers) w.join();
  }
};

Prefetch& State() {
  static Prefetch prefetch;
  return prefetch;
}

void Work() {
  Prefetch& p = State();
  std::unique_lock<std::mutex> lock(p.mutex);
  while (!p.stopping) {
    while (p.next < p.entries.size() && p.entries[p.next].state != EntryState::kQueued) ++p.next;
    if (p.next == p.entries.size()) return;
    Entry& e = p.entries[p.next++];
    e.state = EntryState::kDecoding;
    lock.unlock();
    std::vector<uint8_t> bytes;
    DecodedImage image;
    const bool ok = ImageReadFile(e.path.c_str(), ImageFileLimit(kImagePrefetchMaxSide), &bytes) &&
                    ImageDecode(bytes.data(), bytes.size(), kImagePrefetchMaxSide, &image);
    lock.lock();
    e.ok = ok;
    e.fileSize = bytes.size();
    e.image = std::move(image);
    e.state = EntryState::kDone;
    p.decoded.notify_all();
  }
}

unsigned WorkerCount(size_t files) {
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned spare = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostWorkers);
  return static_cast<unsigned>(std::min<size_t>(spare, files));
}

}  // namespace

void ImagePrefetch(const char* const* paths, size_t count) {
  ImagePrefetchEnd();
  Prefetch& p = State();
  count = std::min(count, kImagePrefetchMost);
  std::lock_guard<std::mutex> lock(p.mutex);
  p.entries.assign(count, Entry{});
  for (size_t i = 0; i < count; ++i) p.entries[i].path = paths[i];
  p.next = 0;
  p.open = true;
  p.report = ImagePrefetchReport{};
  p.report.listed = count;
  // A worker that cannot be made leaves its share to the others, or to the main thread.
  for (unsigned i = WorkerCount(count); i > 0; --i) {
    try {
      p.workers.emplace_back(Work);
    } catch (const std::system_error&) {
      break;
    }
  }
}

bool ImagePrefetchTake(const char* path, DecodedImage* out, uint64_t* fileSize) {
  Prefetch& p = State();
  std::unique_lock<std::mutex> lock(p.mutex);
  if (!p.open || !path) return false;
  auto it = std::find_if(p.entries.begin(), p.entries.end(), [path](const Entry& e) {
    return e.state != EntryState::kTaken && e.path == path;
  });
  if (it == p.entries.end()) {
    if (p.report.missed.size() < kImagePrefetchMost) p.report.missed.emplace_back(path);
    return false;
  }
  ++p.report.taken;
  Entry& e = *it;
  p.decoded.wait(lock, [&e] { return e.state != EntryState::kDecoding; });
  const bool ready = e.state == EntryState::kDone && e.ok;
  e.state = EntryState::kTaken;
  if (ready) {
    ++p.report.ahead;
    *out = std::move(e.image);
    *fileSize = e.fileSize;
  }
  e.image = DecodedImage{};
  return ready;
}

void ImagePrefetchEnd() {
  Prefetch& p = State();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.open) return;
    p.stopping = true;
    workers.swap(p.workers);
  }
  for (std::thread& w : workers) w.join();
  std::lock_guard<std::mutex> lock(p.mutex);
  for (const Entry& e : p.entries)
    if (e.state != EntryState::kTaken) p.report.unused.push_back(e.path);
  p.entries = std::vector<Entry>{};
  p.open = false;
  p.stopping = false;
}

ImagePrefetchReport ImagePrefetchLastReport() {
  Prefetch& p = State();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.report;
}

}  // namespace plat::gfx
