/*
 * Runs the openssl program as child processes: the first writes a key and certificate into the
 * temporary folder, and must finish before the second serves the www folder beneath it. The
 * constructor then tries connections until the port answers or its tries run out. Serve can add
 * files afterwards, since they are written into the folder the server works in, and the destructor
 * stops the server and waits for its exit.
 */
#include "Tests/Support/LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Tests/Support/LoopbackHttpServer.h"

extern char** environ;

namespace tess::test {
namespace {
pid_t Spawn(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the spawn call; the cast only meets
  // the char* signature.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The folder change happens in the child alone, so relative names such as key.pem land there
  // while the test process keeps its own working directory.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (fd >= 0) close(fd);
  return ok;
}
}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer() {
  const pid_t maker = Spawn({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                             "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem",
                             "-out", "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                             "-addext", "subjectAltName=IP:127.0.0.1"},
                            dir_.path());
  int status = 0;
  // A failed certificate step returns with pid_ still -1, so running() is false and the destructor
  // has nothing to stop.
  if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return;
  mkdir(dir_.file("www").c_str(), 0700);
  port_ = LoopbackHttpServer::ClosedPort();
  pid_ = Spawn({"openssl", "s_server", "-quiet", "-WWW", "-accept",
                "127.0.0.1:" + std::to_string(port_), "-cert", "../cert.pem", "-key",
                "../key.pem"},
               dir_.file("www"));
  // Up to 200 tries with 10 ms between them give the server about two seconds to begin listening.
  for (int i = 0; i < 200 && pid_ > 0 && !Accepts(port_); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waiting reaps the child, and it has ended before dir_ is destroyed after this body.
  waitpid(pid_, nullptr, 0);
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// The path must begin with a slash, as the scan starts at index 1. For "/a/b.txt" it finds the
// slash at 2, makes www/a, finds no further slash and writes www/a/b.txt. A folder that already
// exists just makes mkdir fail, which is harmless.
void LoopbackHttpsServer::Serve(const std::string& path, const std::string& content) {
  std::string file = dir_.file("www");
  for (size_t at = 1; at < path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) break;
    file += "/" + path.substr(at, slash - at);
    mkdir(file.c_str(), 0700);
    at = slash + 1;
  }
  WriteFile(dir_.file("www") + path, content);
}

}  // namespace tess::test
