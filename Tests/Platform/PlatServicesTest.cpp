#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PlatClipboard.h"
#include "Platform/PlatCodePage.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatLocale.h"
#include "Platform/PlatShell.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/TestSupport.h"

namespace {

TEST(PlatCodePage, ConvertsBothWaysAndDropsWhatItLacks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {"\xC5\x92\xE2\x80\x9Cx\xE2\x80\x9D", "\x8C\x93x\x94"},
      {"snow\xE2\x98\x83man", "snowman"},
      {"bad\xC3", "bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252);
  }
  EXPECT_EQ(plat::Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(plat::Cp1252ToUtf8("a\x81"
                               "b"),
            "ab");  // an unassigned byte
}

TEST(PlatLocale, TheCountryComesFromTheFirstLocaleVariableSet) {
  struct Case {
    const char* all;
    const char* lang;
    const char* code;  // nullptr: none
  };
  const Case cases[] = {
      {nullptr, "en_US.UTF-8", "US"}, {nullptr, "de_at@euro", "AT"}, {"fr_CA", "en_GB", "CA"},
      {nullptr, "C.UTF-8", nullptr},  {nullptr, "en_U", nullptr},    {nullptr, "en_USA", nullptr},
      {nullptr, nullptr, nullptr},
  };
  const char* names[] = {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"};
  std::vector<std::string> saved;
  for (const char* n : names) saved.push_back(getenv(n) ? getenv(n) : std::string("\x01"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(none)");
    for (const char* n : names) unsetenv(n);
    if (c.all) setenv("LC_ALL", c.all, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    char code[3] = "xx";
    EXPECT_EQ(plat::LocaleCountryCode(code), c.code != nullptr);
    if (c.code) {
      EXPECT_STREQ(code, c.code);
    }
  }
  for (size_t i = 0; i < saved.size(); i++) {
    if (saved[i] == "\x01") {
      unsetenv(names[i]);
    } else {
      setenv(names[i], saved[i].c_str(), 1);
    }
  }
}

// The opener's answer: a stand-in "xdg-open" first on the path exits with a failure, with
// success, or keeps running (a browser in the foreground), which is not waited for.
TEST(PlatShell, AnOpenerThatFindsNothingToOpenWithIsAFailure) {
  tess::test::TempDir dir;
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
  const struct {
    const char* script;
    int result;
  } cases[] = {{"exit 3", plat::kShellNoOpener}, {"exit 0", plat::kShellOk},
               {"sleep 1", plat::kShellOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string opener = dir.file("xdg-open");
    tess::test::WriteFile(opener, std::string("#!/bin/sh\n") + c.script + "\n");
    chmod(opener.c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::ShellOpen("https://example.org/"), c.result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  setenv("PATH", saved.c_str(), 1);
}

TEST(PlatShell, OnlyWebAddressesAndExistingFilesAreOpened) {
  tess::test::TempDir dir;
  std::string file = dir.file("-rules.pdf");
  tess::test::WriteFile(file, "%PDF");
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  struct Case {
    std::string target;
    int result;
  };
  const Case cases[] = {
      {"https://example.org/page?a=1", plat::kShellOk},
      {"HTTP://example.org", plat::kShellOk},
      {"http://example.org/a b", plat::kShellFileNotFound},
      {"ftp://example.org", plat::kShellFileNotFound},
      {"javascript:alert(1)", plat::kShellFileNotFound},
      {file, plat::kShellOk},
      {dir.path(), plat::kShellFileNotFound},  // a folder is no document
      {dir.file("missing.pdf"), plat::kShellFileNotFound},
      {"", plat::kShellFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(plat::ShellOpen(c.target.c_str()), c.result);
  }
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/page?a=1", "HTTP://example.org", file}));
  plat::test::SetShellRecorder(nullptr);
}

TEST(PlatClipboard, TextRoundTripsInTheCodePage) {
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!plat::VideoInit()) TESS_SKIP_WITHOUT_DISPLAY() << "no SDL video driver";
  ASSERT_TRUE(plat::ClipboardSetText("192.168.0.1 caf\xE9"));
  char text[64];
  ASSERT_TRUE(plat::ClipboardGetText(text, sizeof text));
  EXPECT_STREQ(text, "192.168.0.1 caf\xE9");
  char small[4];
  ASSERT_TRUE(plat::ClipboardGetText(small, sizeof small));
  EXPECT_STREQ(small, "192");
}

// Once the display is open, a write to a connection whose other end has gone (the X server's, a
// pipe's) reports its failure where it is made: by default it raises a signal that ends the
// program before the handler of a lost display can log a line or close a link. The write is
// made in a child process, which such a signal ends in place of the tests.
TEST(PlatCore, AWriteToAConnectionLeftByItsOtherEndFailsWithoutEndingTheProgram) {
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!plat::VideoInit()) TESS_SKIP_WITHOUT_DISPLAY() << "no SDL video driver";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    const char byte = 1;
    _exit(write(fds[1], &byte, 1) < 0 && errno == EPIPE ? 0 : 1);
  }
  close(fds[1]);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report the broken pipe";
}

}  // namespace
