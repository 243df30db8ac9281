// The advertisement panel's table stepping, its settings and its two web addresses.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngText.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatShell.h"
#include "Services/GameAdsState.h"

namespace {
constexpr char kTellFriendPath[] = "/cgi-bin/common/friend/ShowTellAFriend.cgi";
constexpr i32 kMinLinksPath = 5;
constexpr i32 kMinFromProgram = 5;

// The maker's web server, without a final "/" ("" when the setting does not fit).
void WebServer(char* out, i32 size) {
  if (!plat::SettingGet("WEB_SERVER", out, size)) out[0] = 0;
}

bool IsWebAddress(const char* url) {
  return !strncasecmp(url, "http://", 7) || !strncasecmp(url, "https://", 8);
}

// The RFC 3986 form of a query value: every byte but the unreserved ones as %XX, so a name
// with spaces, '&', '=' or '#' stays one value. False when it does not fit.
bool PercentEncode(const char* in, char* out, i32 size) {
  static const char kHex[] = "0123456789ABCDEF";
  i32 n = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(in); *c; ++c) {
    const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                       (*c >= '0' && *c <= '9') || strchr("-._~", *c);
    if (n + (plain ? 1 : 3) >= size) return false;
    if (plain) {
      out[n++] = static_cast<char>(*c);
    } else {
      out[n++] = '%';
      out[n++] = kHex[*c >> 4];
      out[n++] = kHex[*c & 15];
    }
  }
  out[n] = 0;
  return true;
}

void Step(i32 direction) {
  i32 n = g_GameAdsValues.current;
  for (i32 i = 0; i < GAME_ADS_COUNT; ++i) {
    n = (n + direction + GAME_ADS_COUNT) % GAME_ADS_COUNT;
    if (g_GameAds[n].enabled) break;
  }
  GameAdsSetCurGameAd(n);
}
}  // namespace

GameAdsValues GameAdsInitialValues() {
  GameAdsValues v;
  char server[GAME_ADS_LINKS_PATH_SIZE - 1];
  WebServer(server, sizeof server);
  snprintf(v.linksPath, sizeof v.linksPath, "%s/", server);
  return v;
}

GameAdsValues g_GameAdsValues = GameAdsInitialValues();

namespace {
GameAdsHooks g_hooks;
}  // namespace
const GameAdsHooks& g_GameAdsHooks = g_hooks;

void GameAdsSetHooks(const GameAdsHooks* hooks) { g_hooks = hooks ? *hooks : GameAdsHooks{}; }

void GameAdsSetInternetLinksPath(const char* linksPath, const char* fromProgram,
                                 const char* userName) {
  const size_t pathLength = linksPath ? strlen(linksPath) : 0;
  if (!linksPath || pathLength < kMinLinksPath || pathLength >= GAME_ADS_LINKS_PATH_SIZE ||
      linksPath[pathLength - 1] != '/') {
    DebugError("GameAdsSetInternetLinksPath", "Invalid path");
    return;
  }
  const size_t fromLength = fromProgram ? strlen(fromProgram) : 0;
  if (!fromProgram || fromLength < kMinFromProgram || fromLength >= GAME_ADS_FROM_PROG_SIZE) {
    DebugError("GameAdsSetInternetLinksPath", "Invalid from prog");
    return;
  }
  GameAdsValues& v = g_GameAdsValues;
  EngSafeStrcpy(v.linksPath, linksPath, sizeof v.linksPath);
  EngSafeStrcpy(v.fromProgram, fromProgram, sizeof v.fromProgram);
  if (!userName || !userName[0] || strlen(userName) >= GAME_ADS_USER_NAME_SIZE)
    v.userName[0] = 0;
  else
    EngSafeStrcpy(v.userName, userName, sizeof v.userName);
}

void GameAdsSetAlwaysQuitToOpenLinks(u8 on) { g_GameAdsValues.alwaysQuit = on; }

void GameAdsSetCurGameAdStore(u32** store) {
  g_GameAdsValues.store = store ? *store : nullptr;
  if (g_GameAdsValues.store) GameAdsSetCurGameAd(static_cast<i32>(*g_GameAdsValues.store));
}

void GameAdsSetCurGameAd(i32 ad) {
  GameAdsValues& v = g_GameAdsValues;
  if (ad < 0 || ad >= GAME_ADS_COUNT) {
    DebugError("GameAdsSetCurGameAd", "Invalid ad num %d", ad);
    ad = 0;
  }
  v.current = ad;
  if (v.store) *v.store = static_cast<u32>(ad);
}

i32 GameAdsGetCurGameAd() { return g_GameAdsValues.current; }

void GameAdsPrevGameAd() { Step(-1); }

void GameAdsNextGameAd() { Step(1); }

void GameAdsBuildGameAdURL() {
  GameAdsValues& v = g_GameAdsValues;
  // The links path (under 400) and a page key always fit.
  snprintf(v.url, sizeof v.url, "%.399sw_%.64s.html", v.linksPath, GameAdsPageKey(v.current));
}

void GameAdsBuildTellFriendURL() {
  GameAdsValues& v = g_GameAdsValues;
  // Every value fits its buffer three times over, and the whole address its own buffer.
  char server[GAME_ADS_URL_SIZE];
  char from[GAME_ADS_FROM_PROG_SIZE * 3], rec[GAME_ADS_FROM_PROG_SIZE * 3],
      user[GAME_ADS_USER_NAME_SIZE * 3];
  WebServer(server, sizeof server);
  PercentEncode(v.fromProgram, from, sizeof from);
  PercentEncode(GameAdsRecommendName(v.current), rec, sizeof rec);
  PercentEncode(v.userName, user, sizeof user);
  char url[sizeof server + sizeof kTellFriendPath + sizeof from + sizeof rec + sizeof user + 32];
  snprintf(url, sizeof url, "%s%s?from_prog=%s&rec=%s&&user_name=%s", server, kTellFriendPath,
           from, rec, user);
  // A cut address would name another player: none is opened.
  if (strlen(url) >= sizeof v.url)
    v.url[0] = 0;
  else
    EngSafeStrcpy(v.url, url, sizeof v.url);
}

const char* GameAdsGetURL() { return g_GameAdsValues.url; }

bool GameAdsOpenURL() {
  const char* url = g_GameAdsValues.url;
  // Only the addresses built here, so never a local file or another scheme.
  if (!IsWebAddress(url)) {
    DebugError("GameAdsOpenURL", "Not a web address <%s>", url);
    return false;
  }
  if (plat::ShellOpen(url) <= 32) {
    DebugError("GameAdsOpenURL", "Could not open <%s>", url);
    return false;
  }
  return true;
}

void GameAdsGoOnline() {
  // In full screen the program ends to let the page be seen, but only when the page opened:
  // otherwise the player would lose the game for nothing. Ending here would take the toolkit
  // down inside the click that called this: it ends when the frame is over. The opener is a
  // process of its own that outlives it.
  const bool opened = GameAdsOpenURL();
  if (opened && !(g_EngScreenWindowed && !g_GameAdsValues.alwaysQuit) && g_EngProgram)
    g_EngProgram->SetQuitFlag();
}

void GameAdsHomePageCB() {
  GameAdsBuildGameAdURL();
  GameAdsGoOnline();
}

void GameAdsTellFriendCB() {
  GameAdsBuildTellFriendURL();
  GameAdsGoOnline();
}

namespace game_ads_test {
void Reset() {
  g_GameAdsValues = GameAdsInitialValues();
  GameAdsSetHooks(nullptr);
}
}  // namespace game_ads_test
