/*
 * Answers every HTTP request on a loopback port with one fixed status, body and set of headers,
 * and keeps the last request for the test to read. A single thread takes connections one after
 * another, from the constructor until the destructor stops it. Status 0 makes a silent server,
 * which accepts connections and never answers.
 */
#include "Tests/Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace tess::test {
namespace {
int Listen(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in a is still 0 here, so the system picks one and getsockname reads it back.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("loopback listener");
  *port = ntohs(a.sin_port);
  return fd;
}

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

const char* Reason(int status) {
  return status == 200 ? "OK" : status == 404 ? "Not Found" : status == 302 ? "Found" : "Status";
}
}  // namespace

LoopbackHttpServer::LoopbackHttpServer(int status, std::string body, std::string headers,
                                       int byteDelayMs)
    : status_(status),
      body_(std::move(body)),
      headers_(std::move(headers)),
      byteDelayMs_(byteDelayMs) {
  // Listening comes before the thread, so url() is valid and clients can connect as soon as the
  // constructor returns.
  listener_ = Listen(&port_);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // The thread must end before its listener is closed, as it polls and accepts on it.
  thread_.join();
  close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackHttpServer::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastRequest_;
}

int LoopbackHttpServer::ClosedPort() {
  int port = 0;
  // The port was free a moment ago and now has no listener, so a connection to it should be
  // refused.
  close(Listen(&port));
  return port;
}

void LoopbackHttpServer::Serve() {
  std::vector<int> held;  // a silent server's connections, kept open until it stops
  while (!stop_) {
    // The short wait lets the loop notice stop_ within about 20 ms when nobody connects.
    if (!Readable(listener_, 20)) continue;
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    if (status_ == 0) {
      held.push_back(fd);
      continue;
    }
    Answer(fd);
    close(fd);
  }
  for (int fd : held) close(fd);
}

void LoopbackHttpServer::Answer(int fd) {
  std::string request;
  char chunk[1024];
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Reads up to the blank line that ends the headers; a request body is not waited for. After five
  // seconds the answer goes out even to an incomplete request.
  while (request.find("\r\n\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    if (!Readable(fd, 50)) continue;
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    request.append(chunk, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastRequest_ = request;
  }
  // Counted before the answer goes out, so a client that has its answer sees the count.
  ++requests_;
  // Each line in headers_ has to bring its own line end, because the blank line follows it
  // directly.
  std::string head = "HTTP/1.1 " + std::to_string(status_) + " " + Reason(status_) +
                     "\r\nContent-Length: " + std::to_string(body_.size()) +
                     "\r\nConnection: close\r\n" + headers_ + "\r\n";
  if (byteDelayMs_ == 0) {
    Send(fd, head + body_);
  } else {
    Send(fd, head);
    // A body of 10 bytes with a delay of 100 ms takes about a second. The loop also checks stop_,
    // so the destructor need not wait for the rest.
    for (size_t i = 0; i < body_.size() && !stop_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(byteDelayMs_));
      if (!Send(fd, body_.substr(i, 1))) break;
    }
  }
}

bool LoopbackHttpServer::Send(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error instead of a SIGPIPE that would end the test.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tess::test
