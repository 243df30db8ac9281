// A small HTTP server on 127.0.0.1 for the web-request tests: it answers every GET with one
// fixed status and body, or, when silent, takes the connection and never answers.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace tess::test {

class LoopbackHttpServer {
 public:
  // status 0 makes the server silent; headers are added lines, each ending in "\r\n"; with a
  // byte delay the body trickles out one byte at a time.
  LoopbackHttpServer(int status, std::string body, std::string headers = "", int byteDelayMs = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  int requests() const { return requests_; }
  std::string lastRequest() const;

  // A port on 127.0.0.1 where nothing listens.
  static int ClosedPort();

 private:
  void Serve();
  void Answer(int fd);
  bool Send(int fd, const std::string& bytes);

  int status_;
  std::string body_;
  std::string headers_;
  int byteDelayMs_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::string lastRequest_;
  std::thread thread_;
};

}  // namespace tess::test
