// One fuzz target per parser of outside input. Built for libFuzzer (TESS_FUZZ_LIBFUZZER) each
// target file is a program of its own; built into the ordinary tests, every target is an entry
// of one table, so that the tests run each over its seeds and its kept regression inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzTargetFn = int (*)(const uint8_t* data, size_t size);

struct FuzzTargetEntry {
  const char* name;
  FuzzTargetFn run;
};

// The targets built into this program (the ordinary tests' table; empty under libFuzzer).
const FuzzTargetEntry* FuzzTargets(size_t* count);
void FuzzRegisterTarget(const char* name, FuzzTargetFn run);

struct FuzzRegistrar {
  FuzzRegistrar(const char* name, FuzzTargetFn run) { FuzzRegisterTarget(name, run); }
};

#ifdef TESS_FUZZ_LIBFUZZER
#define TESS_FUZZ_TARGET(name) \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define TESS_FUZZ_TARGET(name)                                          \
  static int FuzzOne_##name(const uint8_t* data, size_t size);          \
  static const FuzzRegistrar s_register_##name(#name, FuzzOne_##name); \
  static int FuzzOne_##name(const uint8_t* data, size_t size)
#endif

// A property the target guarantees for every input: when it fails, the input is a finding
// (libFuzzer keeps it as a crash with its reproducer; the tests fail).
#define FUZZ_REQUIRE(cond, what) \
  ((cond) ? (void)0 : FuzzFail(__FILE__, __LINE__, what))
[[noreturn]] void FuzzFail(const char* file, int line, const char* what);

// The log goes to a file of the process's own in the temporary folder, emptied at every
// FuzzLogRestart, so that a target can ask what one input made the program log.
void FuzzLogRestart();
bool FuzzLogHas(const char* text);

// A folder of the process's own in the temporary folder (made once, removed at exit) and a
// file in it holding the bytes given.
const char* FuzzTempFolder();
bool FuzzWriteFile(const char* path, const uint8_t* data, size_t size);

// A kept input as text: hex digit pairs, blanks and line ends between them ignored, '#' to the
// end of the line a comment. False when the file cannot be read or holds anything else.
bool FuzzReadHexFile(const char* path, std::vector<uint8_t>* out);

// The player the profile target loads; its seeds hold a profile of this name, so that they
// reach the accepted path (a record under another name is refused for its file).
constexpr const char* kFuzzProfileName = "Fuzz";
// The inputs the profile target accepted, saved and loaded back in this process.
size_t FuzzProfileRoundTrips();
