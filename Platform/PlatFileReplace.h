// Replacing a file's whole content so that no moment leaves it empty or partial: the data
// goes to a temporary file of a unique name in the same folder, is flushed to disk, renamed
// over the file, and the folder is flushed after. Two writers of one file at once each
// leave a whole file, the last rename wins.
#pragma once
#include <cstddef>

namespace plat {

enum class ReplaceResult { kOk, kCreateFailed, kWriteFailed };

ReplaceResult ReplaceFileDurably(const char* path, const void* data, size_t size);

namespace test {
// The next replace fails at that stage (kCreateFailed or kWriteFailed); kOk clears it.
void FailNextReplace(ReplaceResult stage);
}  // namespace test

}  // namespace plat
