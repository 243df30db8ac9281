// An https server on 127.0.0.1 for the download tests: OpenSSL's own test server serving the
// files of a folder, with a certificate for 127.0.0.1 made afresh when the fixture starts (its
// key lives only in the fixture's temporary folder). A request's path, query included, names
// the file it gets.
#pragma once
#include <sys/types.h>

#include <string>

#include "Tests/Support/TestSupport.h"

namespace tess::test {

class LoopbackHttpsServer {
 public:
  LoopbackHttpsServer();
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // False when the openssl program is missing or the server did not start.
  bool running() const { return pid_ > 0; }
  std::string url(const std::string& path) const;
  // The certificate a client must trust.
  std::string caFile() const { return dir_.file("cert.pem"); }
  // Puts a file where a request for path finds it.
  void Serve(const std::string& path, const std::string& content);

 private:
  TempDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace tess::test
