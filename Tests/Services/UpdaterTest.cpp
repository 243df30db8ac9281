// The update check and download against web servers on the loopback network: the request's
// exact address, the answer's reading, the three windows driven through their message queue,
// the download with its progress, cancel, the desktop's names, and the links refused.
#include "Services/Updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/MWin/SWin.h"
#include "Services/PrefFolder.h"
#include "Platform/NativeUi/PlatNativeWindow.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatTime.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/LoopbackHttpsServer.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;
using tess::test::LoopbackHttpServer;
using tess::test::ScopedEnv;

// The path and query are kept apart from the server's address, since the tests supply that address
// through TESSARON_WEB_SERVER. The query is the one expected for program 8, version 1.6 and type
// 0; the version is written with three decimals.
constexpr char kScript[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";
constexpr char kQuery[] = "?platform=PC&program=Tessaron&program_type=full&version=1.600";

// What the windows showed and what the scripted player does in them.
struct Player {
  bool download = true;        // press Download in the reply window
  int cancelAfter = -1;        // press Cancel once this many progress lines were shown
  std::vector<std::string> windows;  // each window's controls' texts when first seen
  // The download window's status line, stored only when it differs from the last one stored.
  std::vector<std::string> progress;
  std::vector<plat::test::MsgBoxCall> boxes;
  plat::WinId lastWindow = 0;
  // Limits Hook to one click in each window; a new window clears it.
  bool pressed = false;
};
// Global because the hook is a plain function with no access to the fixture; SetUp resets it for
// each test.
Player g_player;

// Queues a mouse press and release at the middle of the control, so the click takes the same
// message path as a player's. A control at 10, 20 that is 80 wide and 24 high is clicked at 50,
// 32.
void Press(plat::WinId win, plat::NwHandle control) {
  int x, y, w, h;
  plat::test::ControlRect(control, &x, &y, &w, &h);
  const int64_t at = plat::MakePointParam(x + w / 2, y + h / 2);
  plat::test::InjectMsg(plat::Msg{win, plat::WM_LBUTTONDOWN, 0, at});
  plat::test::InjectMsg(plat::Msg{win, plat::WM_LBUTTONUP, 0, at});
}

// Plays the user. It notes the texts of a window not seen before, then presses Download if the
// script says so, or follows the status line and presses Cancel when its time has come. It relies
// on being called repeatedly while a window is open, as each call adds at most one status line.
void Hook(plat::WinId win) {
  Player& p = g_player;
  if (win != p.lastWindow) {
    p.lastWindow = win;
    p.pressed = false;
    std::string seen;
    for (i32 i = 0; i < g_SWin.GetControlCount(); i++) {
      // Sized for a whole reply, because the reply window shows the server's text in one of its
      // controls.
      char text[UPDATER_REPLY_SIZE + 1];
      // The separator goes before every control but the first, which gives for example
      // "Downloading...|Cancel".
      if (g_SWin.GetButtonText(i, text, sizeof text)) seen += std::string(i ? "|" : "") + text;
    }
    p.windows.push_back(seen);
  }
  // After a click nothing more is recorded or pressed until another window appears, so a button is
  // not clicked twice while the first click is still queued.
  if (p.pressed) return;
  if (plat::NwHandle b = plat::test::FindControl(win, "Download"); b && p.download) {
    Press(win, b);
    p.pressed = true;
  }
  if (plat::NwHandle c = plat::test::FindControl(win, "Cancel")) {
    char status[256];
    // Control 0 holds the status text in the window that has a Cancel button.
    g_SWin.GetButtonText(0, status, sizeof status);
    if (p.progress.empty() || p.progress.back() != status) p.progress.push_back(status);
    // The count must exceed the limit: with cancelAfter at 1 the click comes at the second
    // distinct status line, with 0 at the first, and with -1 not at all.
    if (p.cancelAfter >= 0 && static_cast<int>(p.progress.size()) > p.cancelAfter) {
      Press(win, c);
      p.pressed = true;
    }
  }
}

// Runs the updater on fake windows with a scripted player, message boxes that answer OK at once,
// and a home, configuration and data folder that are all temporary.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    g_player = Player{};
    mkdir(home_.file("Desktop").c_str(), 0700);
    mkdir(home_.file("config").c_str(), 0700);
    plat::test::UseFakeWindows(true);
    plat::test::SetWorkArea(plat::Rect{0, 0, 1280, 1000});
    plat::test::SetNativeWindowHook(Hook);
    plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall& c) -> int {
      g_player.boxes.push_back(c);
      return plat::IDOK;
    });
    // Comes after the environment is redirected: the ScopedEnv members are built before SetUp
    // runs, so the main folder lands in the temporary data folder and not in the user's own.
    PrefFolderSetup("Tessaron", 0, nullptr);
    plat::test::SetClock(&clock_);  // the check's waits pass at once
  }
  // Undoes the global hooks one by one. The clock has to be detached here because clock_ is
  // destroyed with the fixture, and the queue is emptied so that a click left over cannot reach
  // the next test's windows.
  void TearDown() override {
    plat::test::SetClock(nullptr);
    plat::test::SetNativeWindowHook(nullptr);
    plat::test::SetMsgBoxResponder(nullptr);
    plat::test::ClearQueue();
    plat::test::UseFakeWindows(false);
  }
  std::string Desktop(const std::string& name) const { return home_.file("Desktop/" + name); }
  // The partial file is kept in the per-user folder, not on the desktop, so an unfinished download
  // does not show up there.
  std::string Part() const { return home_.file("data/Quorvane/Tessaron/Download.part"); }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
  // The check against a script that answers reply.
  bool Check(const std::string& reply) {
    // The server and the variable naming it are locals, so both last for the whole check and are
    // gone when it returns.
    LoopbackHttpServer script(200, reply);
    ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
    return UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0);
  }
  // The link as a script's answer names it, then the download of it.
  bool Download(const std::string& link) {
    std::string reply = "Tessaron 1.60 is out of date.#DL:<" + link + ">";
    LoopbackHttpServer script(200, reply);
    // Reading the answer is what stores the link, so it must come before UpdaterStartDownload,
    // which takes no argument. Going this way skips the checking and reply windows.
    EXPECT_TRUE(UpdaterReadURL(script.url("/").c_str(), 0));
    // Success needs both the returned true and the closing box with the right title.
    return UpdaterStartDownload() && g_player.boxes.back().title == "Download Complete";
  }
  std::string LastBox() const {
    return g_player.boxes.empty() ? "" : g_player.boxes.back().text;
  }

  plat::test::FakeClock clock_;
  // Must stay above the ScopedEnv members, whose initialisers read its path. Members are destroyed
  // in reverse order, so the variables go before the folder they name.
  tess::test::TempDir home_;
  ScopedEnv homeEnv_{"HOME", home_.path().c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", home_.file("config").c_str()};
  ScopedEnv data_{"XDG_DATA_HOME", home_.file("data").c_str()};
  // The loopback servers used by most tests speak plain http, which the updater fetches only with
  // this setting; the tests that need https alone override it with "0".
  ScopedEnv allowHttp_{"TESSARON_UPDATE_ALLOW_HTTP", "1"};
};

TEST(UpdaterUrl, TheCheckAddressNamesTheProgramItsEditionAndVersion) {
  ScopedEnv web("TESSARON_WEB_SERVER", "https://www.maker.example");
  const std::string script = std::string("https://www.maker.example") + kScript;
  // Types 0, 2 and 3 have names of their own and 7 becomes "other", while the program numbers 0
  // and 16 are refused. The float nearest to 2.0125 lies slightly above it, so three decimals
  // round up to 2.013.
  struct Case {
    u32 index;
    f32 version;
    u32 type;
    const char* want;  // after the script's address; nullptr: refused
  } cases[] = {
      {8, 1.6f, 0, kQuery},
      {8, 1.6f, 2, "?platform=PC&program=Tessaron&program_type=demo&version=1.600"},
      {8, 1.6f, 3, "?platform=PC&program=Tessaron&program_type=trial&version=1.600"},
      {8, 1.6f, 7, "?platform=PC&program=Tessaron&program_type=other&version=1.600"},
      {8, 2.0125f, 0, "?platform=PC&program=Tessaron&program_type=full&version=2.013"},
      {0, 1.6f, 0, nullptr},
      {16, 1.6f, 0, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(UpdaterBuildCheckURL(c.index, c.version, c.type), c.want != nullptr);
    if (c.want)
      EXPECT_EQ(UpdaterGetURL(), script + c.want);
    else
      EXPECT_TRUE(log.Contains("( Updater )    Unknown program name"));
  }
  // Set only after the loop, so the rows above see the built-in names. Either variable replaces
  // its part of the query: type 0 would give "full", but the edition variable makes it "deluxe".
  ScopedEnv platform("TESSARON_UPDATE_PLATFORM", "Linux");
  ScopedEnv edition("TESSARON_UPDATE_EDITION", "deluxe");
  ASSERT_TRUE(UpdaterBuildCheckURL(8, 1.6f, 0));
  EXPECT_EQ(UpdaterGetURL(),
            script + "?platform=Linux&program=Tessaron&program_type=deluxe&version=1.600");
}

// A locale that writes a decimal comma changes nothing of the address.
TEST(UpdaterUrl, TheVersionKeepsItsPointUnderADecimalCommaLocale) {
  ScopedEnv web("TESSARON_WEB_SERVER", "https://www.maker.example");
  const std::string script = std::string("https://www.maker.example") + kScript;
  for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
    // setlocale returns null for a locale that is not installed. One that is installed is enough,
    // so the test returns after the first it can use.
    if (!setlocale(LC_NUMERIC, locale)) continue;
    ASSERT_TRUE(UpdaterBuildCheckURL(8, 1.6f, 0));
    EXPECT_EQ(UpdaterGetURL(), script + kQuery) << locale;
    // The locale is process-wide, so it is put back before returning; later tests print and parse
    // numbers too.
    setlocale(LC_NUMERIC, "C");
    return;
  }
  GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(UpdaterReply, TheAnswerIsReadWithItsDownloadMarker) {
  const std::string link256(256, 'a');
  // A link counts only if the marker, from "#" to the end, is longer than ten characters:
  // "#DL:<a/bc>" has exactly ten and gives none, while "#DL:<a/bcd>" has eleven and gives "a/bcd".
  // The closing ">" may be missing. An answer is an error if it is empty or has an X after a
  // space; an X as the very first character is ordinary text.
  struct Case {
    std::string reply;
    bool ok;
    // An empty logged text means that the row makes no demand on the log.
    std::string text, link, logged;
  } cases[] = {
      {"Tessaron 1.60 is the latest version.", true, "Tessaron 1.60 is the latest version.", "",
       ""},
      {"Tessaron 1.50 is out of date.#DL:<https://dl.example/Tessaron-1.60.bin>", true,
       "Tessaron 1.50 is out of date.", "https://dl.example/Tessaron-1.60.bin", ""},
      {"Old. is out of date.#DL:<https://dl.example/x.bin", true, "Old. is out of date.",
       "https://dl.example/x.bin", ""},
      {"is out of date.#DL:<a/bc>", true, "is out of date.", "", ""},  // 10 characters
      {"is out of date.#DL:<a/bcd>", true, "is out of date.", "a/bcd", ""},
      {"is out of date.#DL:<" + link256 + ">", true, "is out of date.", "", "Link too long <#DL:<"},
      {" X error 7", false, " X error 7", "", "( UpdaterReadURL )    Got result < X error 7>"},
      {"", false, "", "", "( UpdaterReadURL )    Got result <>"},
      {"X at the start is fine", true, "X at the start is fine", "", ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // A writable copy is needed because UpdaterParseReply cuts the text off at the marker in place
    // and returns the link through the second buffer. A link that is too long still leaves the
    // answer valid, with its text cut and the link empty.
    char reply[UPDATER_REPLY_SIZE + 1];
    snprintf(reply, sizeof reply, "%s", c.reply.c_str());
    char link[UPDATER_LINK_SIZE];
    EXPECT_EQ(UpdaterParseReply(reply, link, sizeof link), c.ok) << c.reply;
    EXPECT_EQ(std::string(reply), c.text) << c.reply;
    EXPECT_EQ(std::string(link), c.link) << c.reply;
    if (!c.logged.empty()) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.reply;
    }
  }
}

TEST(UpdaterReply, TheDownloadsNameIsCleaned) {
  // The query or fragment is dropped before the last slash is looked for, so "get?file=a/b.bin"
  // gives "get" and not "b.bin". Percent codes are not decoded: the "%", spaces and brackets each
  // become "_", which turns "My%20Setup (new).bin" into "My_20Setup__new_.bin". An empty name or
  // one that starts with a dot is refused.
  struct Case {
    const char* link;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"https://dl.example/files/Tessaron-1.60.bin", "Tessaron-1.60.bin"},
      {"https://dl.example/files/setup.bin?x=y", "setup.bin"},
      {"https://dl.example/setup.bin#part/2", "setup.bin"},
      {"https://dl.example/get?file=a/b.bin", "get"},
      {"https://dl.example/My%20Setup (new).bin", "My_20Setup__new_.bin"},
      {"https://dl.example/..", nullptr},
      {"https://dl.example/.", nullptr},
      {"https://dl.example/.profile", nullptr},
      {"https://dl.example/..bin?x=y", nullptr},
      {"https://dl.example/files/", nullptr},
      {"https://dl.example/..?x=/", nullptr},
      {"no-slash.bin", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    char name[UPDATER_FILE_NAME_SIZE];
    EXPECT_EQ(UpdaterFileNameFromLink(c.link, name, sizeof name), c.name != nullptr) << c.link;
    // A refusal must also leave the buffer as an empty string, not with a half-made name.
    EXPECT_STREQ(name, c.name ? c.name : "") << c.link;
  }
  const std::string longName = "https://dl.example/" + std::string(300, 'n');
  char name[UPDATER_FILE_NAME_SIZE];
  ASSERT_TRUE(UpdaterFileNameFromLink(longName.c_str(), name, sizeof name));
  // A name that is too long is cut to fit, not refused, with the last place kept for the
  // terminating zero.
  EXPECT_EQ(strlen(name), size_t{UPDATER_FILE_NAME_SIZE - 1});
}

TEST_F(Updater, ACurrentVersionIsShownAndNothingIsDownloaded) {
  LoopbackHttpServer script(200, "Tessaron 1.60 is the latest version.");
  ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  EXPECT_FALSE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  // The " HTTP" that follows the query in the request line pins its end, so extra parameters would
  // fail the comparison.
  EXPECT_NE(script.lastRequest().find(std::string("GET ") + kScript + kQuery + " HTTP"),
            std::string::npos);
  EXPECT_EQ(g_player.windows, (std::vector<std::string>{"Checking for updates ..."}));
  char status[64];
  // The window must be gone once the check returns, and asking for a control's text must then fail
  // instead of giving the old text.
  EXPECT_FALSE(g_SWin.IsCreated());
  EXPECT_FALSE(g_SWin.GetButtonText(0, status, sizeof status));
  EXPECT_TRUE(g_player.boxes.empty());
}

TEST_F(Updater, FailedChecksSaySo) {
  // Both answers arrive but are refused, which gives a different error text from the server that
  // cannot be reached below.
  for (const char* reply : {" X no such program", ""}) {
    LogCapture log;
    EXPECT_FALSE(Check(reply));
    EXPECT_TRUE(log.Contains("Got result <"));
    EXPECT_STREQ(UpdaterGetErrorText(), "Error returned from the URL");
  }
  // Nothing listens on this port, so the connection itself fails and there is no answer to judge.
  ScopedEnv web("TESSARON_WEB_SERVER",
                ("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort())).c_str());
  EXPECT_FALSE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  EXPECT_STREQ(UpdaterGetErrorText(), "Could not read result from the URL");
  char out[64];
  // The internet test reports its failure through the caller's buffer, with the same text as the
  // update check.
  EXPECT_FALSE(UpdaterInternetTest(out, sizeof out));
  EXPECT_STREQ(out, "Could not read result from the URL");
}

TEST_F(Updater, AnOutOfDateVersionIsDownloadedToTheDesktopWithItsProgress) {
  const std::string body(300000, 'i');
  LoopbackHttpServer file(200, body);
  // The query belongs to the address that is fetched and logged, but not to the name of the saved
  // file.
  const std::string link = file.url("/files/Tessaron-1.70.bin?from=check");
  LogCapture log;
  EXPECT_TRUE(Check("Tessaron 1.60 is out of date.\nGet 1.70.#DL:<" + link + ">"));
  // The windows must come in this order: checking, reply, download. The reply window shows the
  // text up to the marker, with its line break kept and the link left out.
  ASSERT_EQ(g_player.windows.size(), 3u);
  EXPECT_EQ(g_player.windows[0], "Checking for updates ...");
  EXPECT_EQ(g_player.windows[1], "Tessaron 1.60 is out of date.\nGet 1.70.|Close|Download");
  EXPECT_EQ(g_player.windows[2], "Downloading...|Cancel");
  // At least two distinct lines prove that the status changed during the transfer, and the last
  // must reach 100%.
  ASSERT_GE(g_player.progress.size(), 2u);
  EXPECT_EQ(g_player.progress.back(), "Downloading Tessaron-1.70.bin (100%) ...");
  EXPECT_EQ(tess::test::ReadFile(Desktop("Tessaron-1.70.bin")), body);
  // On success the partial file must not stay behind in the per-user folder.
  EXPECT_FALSE(Exists(Part()));
  EXPECT_EQ(g_player.boxes.back().title, "Download Complete");
  EXPECT_EQ(LastBox(),
            "The file \"Tessaron-1.70.bin\" has been placed on your Desktop.\n\nPlease remove any "
            "older versions of the program, then install the program as you did the previous "
            "version.");
  EXPECT_TRUE(log.Contains("Downloading <" + link + ">"));
  struct stat st {};
  ASSERT_EQ(stat(Desktop("Tessaron-1.70.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "never made executable";
}

TEST_F(Updater, CloseAndEscapeInTheReplyWindowDownloadNothing) {
  g_player.download = false;
  LoopbackHttpServer file(200, "x");
  // Static, so that the hook below can use it without a capture. It remembers the window already
  // answered, so Escape is sent once and not at every call of the hook.
  static plat::WinId replyWindow = 0;
  plat::test::SetNativeWindowHook([](plat::WinId win) {
    if (plat::NwHandle close = plat::test::FindControl(win, "Close")) Press(win, close);
  });
  EXPECT_FALSE(Check("is out of date.#DL:<" + file.url("/a.bin") + ">"));
  plat::test::SetNativeWindowHook([](plat::WinId win) {
    if (plat::test::FindControl(win, "Close") && win != replyWindow) {
      replyWindow = win;
      plat::test::InjectMsg(plat::Msg{win, plat::WM_KEYUP, plat::VK_ESCAPE, 0});
    }
  });
  EXPECT_FALSE(Check("is out of date.#DL:<" + file.url("/a.bin") + ">"));
  // Counts over both runs: neither Close nor Escape may cause even one request for the file.
  EXPECT_EQ(file.requests(), 0);
  EXPECT_FALSE(Exists(Desktop("a.bin")));
}

TEST_F(Updater, CancelDeletesThePartialFileEvenFromAStalledServer) {
  g_player.cancelAfter = 1;
  // The cancel arrives while a body is still being received, so there is a transfer to stop and a
  // partial file to delete.
  LoopbackHttpServer trickle(200, std::string(200, 't'), "", 20);
  EXPECT_FALSE(Download(trickle.url("/slow.bin")));
  EXPECT_EQ(LastBox(), "The download was not completed.");
  EXPECT_EQ(g_player.boxes.back().icon, plat::kIconExclamation);
  EXPECT_FALSE(Exists(Part()));
  EXPECT_FALSE(Exists(Desktop("slow.bin")));

  // Starts the second run with no boxes, status lines or pressed flag from the first, so the
  // checks below speak only of the stalled server.
  g_player = Player{};
  g_player.cancelAfter = 1;
  LoopbackHttpServer silent(0, "");
  LogCapture log;
  EXPECT_FALSE(Download(silent.url("/stalled.bin")));
  EXPECT_EQ(LastBox(), "The download was not completed.");
  EXPECT_FALSE(Exists(Part()));
  EXPECT_FALSE(log.Contains("Problem (from:"));  // a cancel is no problem
}

// Nothing already on the desktop is replaced: each new download takes a name of its own.
TEST_F(Updater, AnExistingDesktopFileIsKeptAndTheNewOneIsLatest) {
  LoopbackHttpServer file(200, "new");
  // Takes the plain name in advance. The first download must then use "Latest_setup.bin", and the
  // second, finding that taken as well, "Latest2_setup.bin".
  tess::test::WriteFile(Desktop("setup.bin"), "old");
  ASSERT_TRUE(Download(file.url("/setup.bin")));
  EXPECT_EQ(tess::test::ReadFile(Desktop("setup.bin")), "old");
  EXPECT_EQ(tess::test::ReadFile(Desktop("Latest_setup.bin")), "new");
  LoopbackHttpServer newer(200, "newer");
  // The query is dropped from the name, so this download collides with both earlier files although
  // its link differs.
  ASSERT_TRUE(Download(newer.url("/setup.bin?x=y")));
  EXPECT_EQ(tess::test::ReadFile(Desktop("setup.bin")), "old");
  EXPECT_EQ(tess::test::ReadFile(Desktop("Latest_setup.bin")), "new");
  EXPECT_EQ(tess::test::ReadFile(Desktop("Latest2_setup.bin")), "newer");
}

// Without a desktop the download goes to the desktop's downloads folder, else to the per-user
// folder; never into the home, where a name could stand for one of the user's own files.
TEST_F(Updater, WithoutADesktopTheHomeIsNeverTheDownloadsPlace) {
  // rmdir succeeds only on an empty folder, so this also confirms that nothing was placed on the
  // desktop during set-up.
  ASSERT_EQ(rmdir(home_.file("Desktop").c_str()), 0);
  mkdir(home_.file("Downloads").c_str(), 0700);
  mkdir(home_.file("Fetched").c_str(), 0700);
  const std::string perUser = home_.file("data/Quorvane/Tessaron");
  // The user-dirs file is asked before the environment. In the third row it names the home itself,
  // and the download goes to the per-user folder even though the environment names a usable one. A
  // trailing slash does not hide that a path is the home, as the third and fourth rows show.
  struct Case {
    const char* userDirs;     // the user-dirs file's line, or nullptr for no file
    std::string environment;  // XDG_DOWNLOAD_DIR, or empty for none
    std::string folder;
  } cases[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "", home_.file("Downloads")},
      {nullptr, home_.file("Fetched"), home_.file("Fetched")},
      {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", home_.file("Fetched"), perUser},
      {nullptr, home_.path() + "/", perUser},
      {nullptr, "", perUser},
  };
  LoopbackHttpServer file(200, "new");
  for (const Case& c : cases) {
    const std::string dirs = home_.file("config/user-dirs.dirs");
    if (c.userDirs)
      tess::test::WriteFile(dirs, c.userDirs);
    else
      unlink(dirs.c_str());
    // An empty text is passed on as null, so the variable is absent for that row and not set to an
    // empty value.
    ScopedEnv download("XDG_DOWNLOAD_DIR", c.environment.empty() ? nullptr : c.environment.c_str());
    g_player = Player{};
    ASSERT_TRUE(Download(file.url("/setup.bin"))) << c.folder;
    EXPECT_EQ(tess::test::ReadFile(c.folder + "/setup.bin"), "new") << c.folder;
    EXPECT_NE(LastBox().find("\"setup.bin\" has been placed in  " + c.folder + "  ."),
              std::string::npos)
        << LastBox();
    EXPECT_FALSE(Exists(home_.file("setup.bin")));
    // Three rows share the per-user folder. Without this removal the next of them would find
    // "setup.bin" taken and save under a "Latest" name.
    ASSERT_EQ(unlink((c.folder + "/setup.bin").c_str()), 0);
  }
  // A name of a hidden file is refused before anything is fetched.
  EXPECT_FALSE(Download(file.url("/.profile")));
  EXPECT_EQ(LastBox(), "Internal Error 3.");
  EXPECT_FALSE(Exists(home_.file(".profile")));
  EXPECT_FALSE(Exists(perUser + "/.profile"));
}

TEST_F(Updater, RefusedLinks) {
  LogCapture log;
  // No usable name: refused before anything is fetched.
  EXPECT_FALSE(Check("Tessaron 1.60 is out of date."));
  EXPECT_EQ(LastBox(), "Internal Error 3.");
  EXPECT_TRUE(log.Contains("( UpdaterStartDownload )    Invalid link name"));
  LoopbackHttpServer dots(200, "x");
  EXPECT_FALSE(Download(dots.url("/..")));
  EXPECT_EQ(LastBox(), "Internal Error 3.");
  EXPECT_EQ(dots.requests(), 0);
  // Other schemes, and redirects to them.
  EXPECT_FALSE(Download("file:///etc/hostname"));
  EXPECT_EQ(LastBox(), "The download was not completed.");
  LoopbackHttpServer redirect(302, "", "Location: file:///etc/hostname\r\n");
  EXPECT_FALSE(Download(redirect.url("/hostname")));
  EXPECT_EQ(LastBox(), "The download was not completed.");
  // One request shows that the first address was fetched and that the refusal came at the
  // redirect's target.
  EXPECT_EQ(redirect.requests(), 1);
  EXPECT_FALSE(Exists(Desktop("hostname")));
  EXPECT_FALSE(Exists(Part()));
  // Plain http only when the setting allows it.
  ScopedEnv httpsOnly("TESSARON_UPDATE_ALLOW_HTTP", "0");
  LoopbackHttpServer plain(200, "x");
  EXPECT_FALSE(Download(plain.url("/plain.bin")));
  EXPECT_EQ(LastBox(), "The download was not completed.");
  EXPECT_EQ(plain.requests(), 0);
  EXPECT_TRUE(log.Contains("Problem (from: 2  error: 1)"));
}

TEST_F(Updater, TheCheckAndTheDownloadOverHttpsWithATrustedCertificate) {
  tess::test::LoopbackHttpsServer server;
  if (!server.running()) GTEST_SKIP() << "openssl's test server is not installed";
  ScopedEnv httpsOnly("TESSARON_UPDATE_ALLOW_HTTP", "0");
  const std::string body(100000, 's');
  server.Serve("/files/Tessaron-1.70.bin", body);
  // The answer is served under the path together with its full query, so the check succeeds only
  // if it asks for exactly this address.
  server.Serve(std::string(kScript) + kQuery,
               "Tessaron 1.60 is out of date.#DL:<" + server.url("/files/Tessaron-1.70.bin") + ">");
  ScopedEnv web("TESSARON_WEB_SERVER", server.url("").c_str());
  {
    // The system's store does not know the test's certificate: nothing is fetched.
    LogCapture log;
    EXPECT_FALSE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  }
  // From here the test's own certificate file is accepted. The same call that failed above must
  // now succeed with nothing else changed, which ties the earlier failure to the certificate.
  ScopedEnv ca("TESSARON_WEB_CA_FILE", server.caFile().c_str());
  // Clears what the refused check recorded, so the box examined at the end comes from this run.
  g_player = Player{};
  EXPECT_TRUE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  EXPECT_EQ(tess::test::ReadFile(Desktop("Tessaron-1.70.bin")), body);
  EXPECT_EQ(g_player.boxes.back().title, "Download Complete");
}

}  // namespace
