/*
 * Fills the caller's buffer from the kernel's getrandom, looping because one call may give fewer
 * bytes than asked or be interrupted by a signal.
 */
#include "Platform/PlatEntropy.h"

#include <sys/random.h>

#include <cerrno>

namespace plat {

bool RandomBytes(void* out, size_t size) {
  if (!out) return false;
  auto* bytes = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace plat
