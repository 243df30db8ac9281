// Blocking web requests: the whole body of one address read into a caller's buffer, with
// connect, send and receive time-outs and a wall-clock deadline on the read. Callers get a bool
// and, on failure, an English text for display besides the log lines.
#pragma once
#include "Engine/Core/EngTypes.h"

namespace plat {
struct HttpSession;
struct HttpRequest;
}  // namespace plat

// The error text a caller's buffer receives is cut to this size (NUL included).
constexpr u32 ENG_INTERNET_ERROR_TEXT_SIZE = 512;
// The time-out, in seconds, that a negative one stands for.
constexpr i32 ENG_INTERNET_DEFAULT_TIMEOUT = 10;

// What the engine asks of the application. Each slot starts at its empty answer: with no
// application to say otherwise the internet counts as available, and the request itself finds
// out whether the site can be reached.
struct EngInternetHooks {
  bool (*isInternetAvailable)() = [] { return true; };
};
// Replaces the module's table with a copy of hooks; nullptr restores the empty answers.
void EngInternetSetHooks(const EngInternetHooks* hooks);
// What the application says of the internet connection.
bool EngInternetIsAvailable();

// Fetches url into buffer, which must hold size + 1 bytes: the body is followed by a zero byte.
// length, errorText (ENG_INTERNET_ERROR_TEXT_SIZE bytes) and errorPrefix may be null. A body
// larger than size fails. Size 0 only connects. A negative time-out means 10 seconds, 0 no limit.
bool EngInternetConnectAndReadURL(const char* url, char* buffer, u32 size, u32* length,
                                  char* errorText, const char* errorPrefix, i32 timeoutSeconds);

plat::HttpSession* EngInternetInitSession(const char* agent);
plat::HttpRequest* EngInternetOpenUrl(plat::HttpSession* session, const char* url, bool reload,
                                      bool hideWindow, u32 maxBody);
bool EngInternetReadOpenUrl(plat::HttpRequest* connection, u8* buffer, u32 size, i32 startOffset,
                            u32* length, i8 timeoutSeconds);
// Logs the web library's text for code (0: its last error) under where.
void EngInternetCheckError(const char* where, u32 code);
