// The operating system's random bytes, for values that must not be guessable from the
// program's 15-bit generator.
#pragma once
#include <cstddef>

namespace plat {

// Fills out with size random bytes; false (and nothing promised about out) when the system
// cannot give them.
bool RandomBytes(void* out, size_t size);

}  // namespace plat
