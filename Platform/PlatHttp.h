// Blocking HTTP GET in the shape of the system's internet library: a session carries the agent
// name and the time-outs, a request fetches one address, and the body is then read in chunks.
// Only http and https addresses are fetched, redirects stay within them, TLS certificates are
// checked (against the system's, and those of the file the WEB_CA_FILE setting names), no
// proxy is used, and an HTTP error status is a failure of the request.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

struct HttpSession;
struct HttpRequest;

HttpSession* HttpOpenSession(const char* agent);
// Milliseconds; 0 means no limit. Connect bounds the connection, send and receive each bound
// the time without progress once connected.
void HttpSetTimeouts(HttpSession* session, uint32_t connectMs, uint32_t sendMs, uint32_t receiveMs);
void HttpCloseSession(HttpSession* session);

// Sends the GET and takes the answer. reload bypasses every cache on the way. At most
// maxBody + 1 bytes of the body are kept: one byte past maxBody shows the reader that the body
// was larger, and the transfer stops there. nullptr on failure (HttpLastError says why).
HttpRequest* HttpOpenUrl(HttpSession* session, const char* url, bool reload, uint32_t maxBody);
void HttpCloseRequest(HttpRequest* request);
bool HttpSetReadPosition(HttpRequest* request, uint32_t offset);
bool HttpQueryDataAvailable(HttpRequest* request, uint32_t* available);
// Up to size bytes from the read position; 0 read bytes mark the end of the body.
bool HttpRead(HttpRequest* request, void* buffer, uint32_t size, uint32_t* read);

// A download to the caller's sink with a progress callback that can stop it. Only https is
// fetched unless plain http is allowed, redirects keep to the same schemes, TLS certificates
// are checked as every request's are.
struct HttpDownloadOptions {
  bool allowHttp = false;
};
// Answers the bytes it took; fewer stops the transfer.
using HttpWriteFn = size_t (*)(void* user, const void* data, size_t size);
// total is 0 while unknown; false stops the transfer.
using HttpProgressFn = bool (*)(void* user, uint64_t total, uint64_t received);
// The step that failed (0 the sink, 1 the write function, 2 the address, 3 progress on, 4 the
// progress function, 5 the schemes, 6 the certificates, 7 the redirects, 8 the transfer) and
// the web library's code (0 success, kHttpAbortedByCallback when the progress stopped it).
struct HttpDownloadResult {
  int step;
  int code;
};
constexpr int kHttpAbortedByCallback = 42;
constexpr int kHttpUnsupportedScheme = 1;
HttpDownloadResult HttpDownload(const char* url, const HttpDownloadOptions& options,
                                HttpWriteFn write, HttpProgressFn progress, void* user);

// The last failure's code (0 none) and a readable text for a code.
uint32_t HttpLastError();
const char* HttpErrorText(uint32_t code);

}  // namespace plat
