/*
 * Fetches a web address into a caller's buffer by opening a session and a request on it, reading
 * the body in small pieces and closing both again. EngInternetConnectAndReadURL runs the whole
 * sequence, while the session, open and read steps can also be called one by one. Each step logs
 * its own failure; the outer call adds a short text for display. Whether the internet counts as
 * available is answered by a replaceable table of hooks shared by the module.
 */
#include "Engine/Core/EngInternet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Platform/PlatHttp.h"
#include "Platform/PlatTime.h"

namespace {
EngInternetHooks g_hooks{};

// The system library's reads come in chunks of at most this many bytes.
constexpr u32 kChunk = 511;

void Append(char* errorText, const char* text) {
  if (!errorText) return;
  // Needs errorText to hold a terminated string shorter than 512 bytes, or the remaining size
  // below would wrap. The first snprintf in EngInternetConnectAndReadURL makes sure of that.
  size_t used = strlen(errorText);
  snprintf(errorText + used, ENG_INTERNET_ERROR_TEXT_SIZE - used, "%s", text);
}

// The read takes its deadline as a signed byte; a longer time-out keeps the longest it can hold.
i8 ReadTimeout(i32 seconds) { return static_cast<i8>(std::min(seconds, 127)); }

// A failure the step below has logged already: only its words go to the caller's text.
bool Fail(char* errorText, const char* text) {
  Append(errorText, text);
  return false;
}

// A failure found here: its log line as well.
bool FailHere(char* errorText, const char* text) {
  DebugError("EngInternetConnectAndReadURL", "%s", text);
  return Fail(errorText, text);
}
}  // namespace

void EngInternetSetHooks(const EngInternetHooks* hooks) {
  g_hooks = hooks ? *hooks : EngInternetHooks{};
}

// The slot is called without a null test, so a table given to EngInternetSetHooks must fill it.
bool EngInternetIsAvailable() { return g_hooks.isInternetAvailable(); }

void EngInternetCheckError(const char* where, u32 code) {
  // With code 0 this must run right after the failed call, before another web call can change the
  // last error.
  if (code == 0) code = plat::HttpLastError();
  DebugError(where, "Error code: %d => Message: %s", static_cast<i32>(code),
             plat::HttpErrorText(code));
}

// The caller owns the session and closes it with plat::HttpCloseSession. The name in the error
// line is a log label, not the function called.
plat::HttpSession* EngInternetInitSession(const char* agent) {
  if (!agent) {
    DebugError("EngInternetInitSession", "No session name");
    return nullptr;
  }
  plat::HttpSession* session = plat::HttpOpenSession(agent);
  if (!session) EngInternetCheckError("InternetOpenA", 0);
  return session;
}

plat::HttpRequest* EngInternetOpenUrl(plat::HttpSession* session, const char* url, bool reload,
                                      bool hideWindow, u32 maxBody) {
  if (!session) {
    DebugError("EngInternetOpenUrl", "No session exists");
    return nullptr;
  }
  if (!url) {
    DebugError("EngInternetOpenUrl", "No URL specified");
    return nullptr;
  }
  // No request of the program hides the window; the library here shows no user interface.
  if (hideWindow)
    DebugError("EngInternetOpenConnectionToUrl",
               "Check SW_HIDE calling here - causes deletion / creation of graphics");
  plat::HttpRequest* request = plat::HttpOpenUrl(session, url, reload, maxBody);
  if (!request) EngInternetCheckError("InternetOpenUrlA", 0);
  return request;
}

bool EngInternetReadOpenUrl(plat::HttpRequest* connection, u8* buffer, u32 size, i32 startOffset,
                            u32* length, i8 timeoutSeconds) {
  if (!connection) {
    DebugError("EngInternetReadOpenUrl", "No connection exists");
    return false;
  }
  if (!buffer || size == 0) {
    DebugError("EngInternetReadOpenUrl", "Invalid parameters");
    return false;
  }
  // Makes the buffer an empty string if the read fails before any data arrives. No zero byte is
  // added after the body here; that is left to the caller.
  buffer[0] = 0;
  u32 total = 0;
  if (timeoutSeconds < 0) timeoutSeconds = ENG_INTERNET_DEFAULT_TIMEOUT;
  u32 deadline = plat::TickMs() + static_cast<u32>(timeoutSeconds) * 1000u;
  // A negative start offset counts as 0.
  plat::HttpSetReadPosition(connection, static_cast<u32>(std::max(startOffset, 0)));
  u32 chunk = std::min(kChunk, size);
  bool ok = true;
  for (;;) {
    u32 available = 0;
    if (!plat::HttpQueryDataAvailable(connection, &available)) {
      EngInternetCheckError("InternetQueryDataAvailable", 0);
      ok = false;
      break;
    }
    u8 piece[kChunk];
    u32 n = 0;
    if (!plat::HttpRead(connection, piece, chunk, &n)) {
      EngInternetCheckError("InternetReadFile", 0);
      ok = false;
      break;
    }
    if (n == 0) break;
    // The chunk size does not shrink as the buffer fills, so data lands in piece first and is
    // tested before the copy. With size 1000, 511 bytes are stored; a next piece of 489 fits
    // exactly, while 490 fails.
    if (total + n > size) {
      DebugError("EngInternetReadOpenUrl", "Buffer too small to read entire file");
      ok = false;
      break;
    }
    memcpy(buffer + total, piece, n);
    total += n;
    // The signed difference stays right when the tick count wraps. With a start at 4294967290 and
    // 10 seconds the deadline is 9994, and at tick 4294967295 the difference is -9995, so time
    // remains. The test follows a stored piece, so a body that has ended is not failed for
    // lateness.
    if (timeoutSeconds != 0 && static_cast<i32>(plat::TickMs() - deadline) > 0) {
      DebugError("EngInternetReadOpenUrl", "Timeout after %d seconds", timeoutSeconds);
      ok = false;
      break;
    }
  }
  if (length) *length = total;
  return ok;
}

bool EngInternetConnectAndReadURL(const char* url, char* buffer, u32 size, u32* length,
                                  char* errorText, const char* errorPrefix, i32 timeoutSeconds) {
  // Starts the text as "prefix - " so that a failure only has to append its reason, as in "News -
  // No URL specified". Success empties it at the end.
  if (errorText)
    snprintf(errorText, ENG_INTERNET_ERROR_TEXT_SIZE, "%s%s", errorPrefix ? errorPrefix : "",
             errorPrefix ? " - " : "");
  if (length) *length = 0;
  if (!url || !url[0]) return FailHere(errorText, "No URL specified");
  if (!buffer) return FailHere(errorText, "Internal Error");
  if (!g_hooks.isInternetAvailable())
    return FailHere(errorText, "No connection to the internet found");
  plat::HttpSession* session = EngInternetInitSession("EngInternetConnectAndReadURL");
  if (!session) return Fail(errorText, "Error trying to initialise internet session");
  // Must come before the conversion to milliseconds, where a negative number would become a huge
  // unsigned one.
  if (timeoutSeconds < 0) timeoutSeconds = ENG_INTERNET_DEFAULT_TIMEOUT;
  u32 ms = static_cast<u32>(timeoutSeconds) * 1000u;
  plat::HttpSetTimeouts(session, ms, ms, ms);
  plat::HttpRequest* connection = EngInternetOpenUrl(session, url, true, false, size);
  if (!connection) {
    plat::HttpCloseSession(session);
    return Fail(errorText, "Problem connecting to internet site");
  }
  u32 total = 0;
  // Size 0 skips the read, which would refuse it. With a time-out of 300 seconds the connection
  // gets 300000 ms but the read deadline is 127 seconds.
  bool ok = size == 0 || EngInternetReadOpenUrl(connection, reinterpret_cast<u8*>(buffer), size, 0,
                                                &total, ReadTimeout(timeoutSeconds));
  // Both handles are closed before ok is examined, so success and failure release them alike, the
  // request before its session.
  plat::HttpCloseRequest(connection);
  plat::HttpCloseSession(session);
  // After a failed read this is the number of bytes stored so far, not 0.
  if (length) *length = total;
  if (!ok) return Fail(errorText, "Problem communicating with internet site");
  // total is at most size, so this index needs the one extra byte the caller must provide.
  buffer[total] = 0;
  if (errorText) errorText[0] = 0;
  return true;
}
