// Fixtures every test program shares.
#pragma once
#include <string>
#include <vector>

namespace tess::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sends the log to a file of its own for the fixture's life and reads its lines back.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;  // some line contains the text
  void Clear();
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
  std::string previous_;
};

// Sets (or, for a null value, unsets) an environment variable for the fixture's life (SDL reads
// its drivers from them when a subsystem starts) and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace tess::test
