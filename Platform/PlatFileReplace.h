// Replacing a file's whole content so that no moment leaves it empty or partial: the data
// goes to a temporary file of a unique name in the same folder, is flushed to disk, renamed
// over the file, and the folder is flushed after. Two writers of one file at once each
// leave a whole file, the last rename wins. The temporary name is the file's name behind a
// dot and before six random characters (".<name>.XXXXXX"): hidden, and never starting or
// ending as the file itself does, so that no listing of the folder's own kind of files takes
// a temporary file left by a crash for one of them.
#pragma once
#include <cstddef>

namespace plat {

enum class ReplaceResult { kOk, kCreateFailed, kWriteFailed };

ReplaceResult ReplaceFileDurably(const char* path, const void* data, size_t size);

namespace test {
// The next replace fails at that stage (kCreateFailed or kWriteFailed); kOk clears it.
void FailNextReplace(ReplaceResult stage);
// The steps of a replace, in their order; a step hook hears each one as it is done (a test
// may end the process there, as a crash or a kill would).
enum class ReplaceStep { kTempCreated, kDataWritten, kDataFlushed, kTempClosed, kRenamed,
                         kFolderFlushed };
void SetReplaceStepHook(void (*hook)(ReplaceStep step));
}  // namespace test

}  // namespace plat
