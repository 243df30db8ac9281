/*
 * Gives tests temporary folders, a redirected log and environment changes that are undone by
 * destructors, so each lasts as long as its object. Log reading opens the file anew on every call
 * and so sees what has been written up to then.
 */
#include "Tests/Support/TestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Engine/Core/Debug.h"

namespace tess::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaron-XXXXXX").string();
  // Replaces the Xs in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The folder is made before path_ uses it, and the old name is read before the body replaces it.
LogCapture::LogCapture() : path_(dir_.file("log.txt")), previous_(DebugGetLogFilename()) {
  DebugSetLogFilename(path_.c_str(), true);
}

LogCapture::~LogCapture() { DebugSetLogFilename(previous_.c_str(), false); }

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool LogCapture::Contains(const std::string& text) const {
  for (const std::string& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() { DebugSetLogFilename(path_.c_str(), true); }

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied at once, as the setenv below may invalidate the pointer.
  const char* old = getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

}  // namespace tess::test
