/*
 * Two ways to fetch over libcurl share the error state, the library start-up and the extra
 * certificates. The request path runs the whole transfer inside HttpOpenUrl, collects the body in
 * memory, and lets the read calls walk a position through it. The download path keeps no body: it
 * hands each piece to the caller's write function and asks the progress function whether to go on.
 * Every transfer has its own curl handle, cleaned up before the call returns.
 */
#include "Platform/PlatHttp.h"

#include "Platform/PlatSettings.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

// Holds settings only; no connection is kept between requests.
struct HttpSession {
  std::string agent;
  uint32_t connectMs = 0;
  uint32_t sendMs = 0;
  uint32_t receiveMs = 0;
};

// position never passes body.size(), which keeps the subtractions in the read calls from wrapping.
struct HttpRequest {
  std::vector<unsigned char> body;
  size_t position = 0;
};

namespace {
// Codes of our own, beyond libcurl's.
constexpr uint32_t kHttpBadArgument = 1000;
constexpr uint32_t kHttpNotWeb = 1001;

// A success does not clear these; they keep the last recorded failure.
uint32_t g_lastError = 0;
char g_lastText[CURL_ERROR_SIZE + 64] = "";

void SetError(uint32_t code, const char* text) {
  g_lastError = code;
  snprintf(g_lastText, sizeof g_lastText, "%s", text ? text : "");
}

// The static runs the start-up once and remembers the answer, so a failed start is not tried
// again.
bool GlobalInit() {
  static bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return done;
}

// The certificates trusted besides the system's folder of them (the WEB_CA_FILE setting; a test
// trusts its own certificate so).
void TrustCertificates(CURL* curl) {
  char file[1024];
  if (SettingGet("WEB_CA_FILE", file, sizeof file) && file[0])
    curl_easy_setopt(curl, CURLOPT_CAINFO, file);
}

bool IsWebAddress(const char* url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

struct Sink {
  HttpRequest* request;
  size_t keep;  // maxBody + 1
};

// With maxBody 10, keep is 11. If 8 bytes are held and 5 arrive, room is 3: three are stored and 0
// is returned, which curl reports as a write error. If exactly 3 arrive they are accepted, and the
// next piece, with no room left, stops the transfer.
size_t Write(char* data, size_t one, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = one * count;
  std::vector<unsigned char>& body = sink->request->body;
  size_t room = sink->keep - body.size();
  body.insert(body.end(), data, data + std::min(n, room));
  // A body past the caller's size is not fetched further: returning less stops the transfer.
  return n <= room ? n : 0;
}

// The low-speed rule stands in for the send and receive time-outs: no progress for that long
// ends the transfer. Its unit is whole seconds.
long WholeSeconds(uint32_t ms) { return static_cast<long>((ms + 999) / 1000); }

// curl keeps the sink, headers and errorText pointers without copying what they point to, so all
// three must outlive the transfer.
void Configure(CURL* curl, const HttpSession* s, const char* url, Sink* sink, curl_slist* headers,
               char* errorText) {
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, s->agent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for its time-outs, as those would act on the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Without this a status of 400 or more would count as success, with the error page as the body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  TrustCertificates(curl);
  if (s->connectMs)
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s->connectMs));
  // One rule covers both directions, so the longer limit wins: 5000 to send and 30000 to receive
  // give 30 seconds.
  uint32_t idleMs = std::max(s->sendMs, s->receiveMs);
  if (idleMs) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up, 1500 ms becomes 2 seconds and 1 ms becomes 1; rounding down to 0 would switch
    // the rule off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, WholeSeconds(idleMs));
  }
  // A server that trickles bytes forever keeps the low-speed rule happy; the whole exchange is
  // bounded by the sum of the time-outs.
  uint64_t totalMs = uint64_t{s->connectMs} + s->sendMs + s->receiveMs;
  // A 0 in either means no limit, which a total would override.
  if (s->connectMs && s->receiveMs)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::min<uint64_t>(totalMs, 0x7fffffff)));
}
}  // namespace

HttpSession* HttpOpenSession(const char* agent) {
  if (!agent || !GlobalInit()) {
    SetError(kHttpBadArgument, agent ? "The web library could not start" : "No agent name");
    return nullptr;
  }
  auto* s = new HttpSession;
  s->agent = agent;
  return s;
}

void HttpSetTimeouts(HttpSession* session, uint32_t connectMs, uint32_t sendMs,
                     uint32_t receiveMs) {
  if (!session) return;
  session->connectMs = connectMs;
  session->sendMs = sendMs;
  session->receiveMs = receiveMs;
}

void HttpCloseSession(HttpSession* session) { delete session; }

// The transfer is over when this returns, and the request does not refer back to the session, so
// either may be closed first.
HttpRequest* HttpOpenUrl(HttpSession* session, const char* url, bool reload, uint32_t maxBody) {
  if (!session || !url) {
    SetError(kHttpBadArgument, "Invalid parameters");
    return nullptr;
  }
  if (!IsWebAddress(url)) {
    SetError(kHttpNotWeb, "Only http and https addresses are fetched");
    return nullptr;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    SetError(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    return nullptr;
  }
  curl_slist* headers = nullptr;
  if (reload) {
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
  }
  auto* request = new HttpRequest;
  // Widened before the addition, so the largest maxBody does not wrap to 0 where size_t has 64
  // bits.
  Sink sink{request, size_t{maxBody} + 1};
  char errorText[CURL_ERROR_SIZE] = "";
  Configure(curl, session, url, &sink, headers, errorText);
  CURLcode rc = curl_easy_perform(curl);
  // Write's own stop looks like a failed write to curl; a body filled up to keep tells it apart
  // and counts as success.
  bool overflow = rc == CURLE_WRITE_ERROR && request->body.size() == sink.keep;
  if (rc != CURLE_OK && !overflow) {
    SetError(rc, errorText[0] ? errorText : curl_easy_strerror(rc));
    delete request;
    request = nullptr;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return request;
}

void HttpCloseRequest(HttpRequest* request) { delete request; }

// An offset past the end is cut to the end, so the next read gives 0 bytes.
bool HttpSetReadPosition(HttpRequest* request, uint32_t offset) {
  if (!request) return false;
  request->position = std::min<size_t>(offset, request->body.size());
  return true;
}

bool HttpQueryDataAvailable(HttpRequest* request, uint32_t* available) {
  if (!request || !available) {
    SetError(kHttpBadArgument, "Invalid parameters");
    return false;
  }
  *available = static_cast<uint32_t>(request->body.size() - request->position);
  return true;
}

bool HttpRead(HttpRequest* request, void* buffer, uint32_t size, uint32_t* read) {
  if (!request || !buffer || !read) {
    SetError(kHttpBadArgument, "Invalid parameters");
    return false;
  }
  // With 10 bytes held and the position at 8, a read of 4 gives 2, and the next one gives 0.
  size_t n = std::min<size_t>(size, request->body.size() - request->position);
  if (n) memcpy(buffer, request->body.data() + request->position, n);  // an empty body has no data
  request->position += n;
  *read = static_cast<uint32_t>(n);
  return true;
}

namespace {
struct DownloadSink {
  HttpWriteFn write;
  HttpProgressFn progress;
  void* user;
};

size_t DownloadWrite(char* data, size_t one, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  return sink->write(sink->user, data, one * count);
}

// The last two counts are for uploads and are ignored. A non-zero answer makes curl end the
// transfer with the code kHttpAbortedByCallback stands for.
int DownloadProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* sink = static_cast<DownloadSink*>(user);
  const bool go = sink->progress(sink->user, total > 0 ? static_cast<uint64_t>(total) : 0,
                                 now > 0 ? static_cast<uint64_t>(now) : 0);
  return go ? 0 : 1;
}

// Returns the number of the first step that failed, or -1 when none did. The numbers are those
// documented for HttpDownloadResult::step, so they must change together.
int SetSteps(CURL* curl, const char* url, const HttpDownloadOptions& o, DownloadSink* sink,
             char* errorText) {
  const char* schemes = o.allowHttp ? "http,https" : "https";
  if (curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink) != CURLE_OK) return 0;
  if (curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DownloadWrite) != CURLE_OK) return 1;
  if (curl_easy_setopt(curl, CURLOPT_URL, url) != CURLE_OK) return 2;
  if (curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) != CURLE_OK) return 3;
  if (curl_easy_setopt(curl, CURLOPT_XFERINFODATA, sink) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, DownloadProgress) != CURLE_OK)
    return 4;
  if (curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, schemes) != CURLE_OK) return 5;
  if (curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) != CURLE_OK)
    return 6;
  TrustCertificates(curl);
  if (curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, schemes) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) != CURLE_OK)
    return 7;
  // These four have no step number, and their results are not looked at.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  return -1;
}
}  // namespace

// No time-outs are set here; a caller ends a slow transfer by answering false from progress.
HttpDownloadResult HttpDownload(const char* url, const HttpDownloadOptions& options,
                                HttpWriteFn write, HttpProgressFn progress, void* user) {
  if (!url || !write || !progress) return {2, CURLE_BAD_FUNCTION_ARGUMENT};
  const bool https = strncasecmp(url, "https://", 8) == 0;
  if (!https && !(options.allowHttp && strncasecmp(url, "http://", 7) == 0)) {
    SetError(kHttpUnsupportedScheme, "Only https addresses are downloaded");
    return {2, kHttpUnsupportedScheme};
  }
  if (!GlobalInit()) return {2, CURLE_FAILED_INIT};
  CURL* curl = curl_easy_init();
  if (!curl) return {2, CURLE_FAILED_INIT};
  DownloadSink sink{write, progress, user};
  char errorText[CURL_ERROR_SIZE] = "";
  // Step 8 is also what a successful download returns, so success shows in the code, not in the
  // step.
  HttpDownloadResult result{8, CURLE_OK};
  const int failedStep = SetSteps(curl, url, options, &sink, errorText);
  if (failedStep >= 0) {
    // Stands for whatever error the option gave; only the step tells which one it was.
    result = {failedStep, CURLE_UNKNOWN_OPTION};
  } else {
    result.code = curl_easy_perform(curl);
  }
  if (result.code != CURLE_OK)
    SetError(static_cast<uint32_t>(result.code),
             errorText[0] ? errorText : curl_easy_strerror(static_cast<CURLcode>(result.code)));
  curl_easy_cleanup(curl);
  return result;
}

uint32_t HttpLastError() { return g_lastError; }

// The last failure gets its stored, detailed text; other codes below 1000 get curl's general
// wording.
const char* HttpErrorText(uint32_t code) {
  if (code == g_lastError) return g_lastText;
  if (code < kHttpBadArgument) return curl_easy_strerror(static_cast<CURLcode>(code));
  return "Unknown error";
}

}  // namespace plat
