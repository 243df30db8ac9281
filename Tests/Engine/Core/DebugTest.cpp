/*
 * Checks what the log writes, when it starts its file afresh, and what becomes of messages it
 * cannot write yet. The log has one current file name for the whole program, so the tests that
 * change it save the name first and put it back at the end, by hand or through a guard object.
 * Most tests make log calls and then compare the file's text exactly. The fatal exit ends the
 * process, so it runs in a child process, and the parent checks the exit code, the error output
 * and the logged lines.
 */
#include "Engine/Core/Debug.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Tests/Support/TestSupport.h"

using Lines = std::vector<std::string>;
using tess::test::ReadFile;

namespace {
// The marker is 16 characters long, so a body cut to 462 characters ends up 478 long, below the
// 482 that still pass whole.
const std::string kCut = " ... (TRUNCATED)";

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

// Splits at line feeds and leaves them out. Text after the last line feed is dropped, so a line
// counts only once its end was written.
Lines ReadLines(const std::string& path) {
  Lines lines;
  std::string text = ReadFile(path);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Sends the log to path for the test's life, then back to where it went before.
class LogTo {
 public:
  // The old name is read in the initializer, before the body sets the new one. Passing false keeps
  // whatever the file already holds.
  explicit LogTo(const std::string& path) : previous_(DebugGetLogFilename()) {
    DebugSetLogFilename(path.c_str(), false);
  }
  ~LogTo() { DebugSetLogFilename(previous_.c_str(), false); }

 private:
  // A copy of the text, so it does not depend on the storage behind the returned pointer.
  std::string previous_;
};

// Runs the test's body in another working folder.
class InFolder {
 public:
  // With a null buffer getcwd allocates the path itself, and the destructor must release it with
  // free.
  explicit InFolder(const std::string& path) : previous_(getcwd(nullptr, 0)) {
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~InFolder() {
    EXPECT_EQ(chdir(previous_), 0);
    free(previous_);
  }

 private:
  char* previous_;
};
}  // namespace

// A static object of another module may log while the program's statics are still being
// made; the log's name must already hold then.
namespace {
struct MadeBeforeMain {
  std::string logName = DebugGetLogFilename();
};
// Built during static initialization, and it copies the text. Later tests that change the log's
// name therefore cannot alter what was seen at start.
const MadeBeforeMain g_madeBeforeMain;
}  // namespace

TEST(DebugLog, HoldsItsDefaultNameFromProgramStart) {
  EXPECT_EQ(g_madeBeforeMain.logName, "ErrorLog.txt");
}

// Each case clears the captured log, makes one call and compares all the lines that result, so an
// extra line fails as surely as a wrong one.
TEST(DebugLog, WritesEachEntryPointsLine) {
  const std::string a482(482, 'a'), a483(483, 'a'), b600(600, 'b');
  struct Case {
    const char* name;
    std::function<void()> log;
    // Empty when the call must log nothing at all.
    Lines lines;
  };
  // The length limit applies to the text after the leading tag. The long error keeps its
  // 10-character "( Fn )    " plus 452 letters, 462 in all, while " <ERROR>  " comes on top. A
  // single blank is a line of its own, but an empty message leaves no line.
  const Case cases[] = {
      {"info", [] { DebugInfo("ready %d", 3); }, {" |  ready 3"}},
      {"plain blank", [] { DebugPlain(" "); }, {" "}},
      {"plain banner", [] { DebugPlain("Tessaron %s", "1.6"); }, {"Tessaron 1.6"}},
      {"error", [] { DebugError("Loader", "Bad %s", "file"); }, {" <ERROR>  ( Loader )    Bad file"}},
      {"exit, not ending", [] { DebugErrorExitNm("Fn", "gone"); }, {"<EXIT NM> ( Fn )    gone"}},
      {"exit with a caller", [] { DebugErrorExit("Fn", "gone"); }, {" <EXIT>   ( Fn )     gone"}},
      {"exit without a caller", [] { DebugErrorExit("", "gone"); }, {" <EXIT>   gone"}},
      {"failed check", [] { EXPECT_FALSE(DebugCheck(false, "Fn", "x=%d", 2)); },
       {" <ERROR>  ( Fn )    x=2"}},
      {"passed check", [] { EXPECT_TRUE(DebugCheck(true, "Fn", "x")); }, {}},
      {"empty message", [] { DebugInfo("%s", ""); }, {}},
      {"outside text is never a format", [] { DebugInfo("%s", "100% %s %n"); },
       {" |  100% %s %n"}},
      {"482 characters whole", [&] { DebugPlain("%s", a482.c_str()); }, {a482}},
      {"483 characters cut", [&] { DebugPlain("%s", a483.c_str()); },
       {std::string(462, 'a') + kCut}},
      {"a long error line is cut whole",
       [&] { DebugError("Fn", "%s", b600.c_str()); },
       {" <ERROR>  " + ("( Fn )    " + std::string(452, 'b')) + kCut}},
      {"beyond every buffer", [] { DebugInfo("%s", std::string(9000, 'c').c_str()); },
       {" |  " + std::string(462, 'c') + kCut}},
  };
  tess::test::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    c.log();
    EXPECT_EQ(log.Lines(), c.lines);
  }
}

TEST(DebugLog, FirstMessageOfARunStartsTheFileAfresh) {
  tess::test::TempDir dir;
  std::string path = dir.file("LogFile.txt");
  tess::test::WriteFile(path, "left by the last run\n");
  // Taken before the reset, so that the last step can return to the name in use outside this test.
  std::string previous = DebugGetLogFilename();
  debug_test::ResetToProgramStart();
  DebugSetLogFilename(path.c_str(), false);
  // Setting the name alone must not touch the file; the old text goes only when the first message
  // is written.
  EXPECT_EQ(ReadFile(path), "left by the last run\n");
  DebugPlain("first");
  DebugInfo("second");
  DebugSetLogFilename(previous.c_str(), false);
  // The second message is appended, which shows that the fresh start happens once and not with
  // each message.
  EXPECT_EQ(ReadFile(path), "first\n |  second\n");
}

TEST(DebugLog, SettingANameWithTheDeleteFlagStartsThatFileAfresh) {
  tess::test::TempDir dir;
  std::string path = dir.file("log.txt");
  tess::test::WriteFile(path, "old\n");
  std::string previous = DebugGetLogFilename();
  EXPECT_TRUE(DebugSetLogFilename(path.c_str(), true));
  EXPECT_EQ(DebugGetLogFilename(), path);
  // The flag removes the file at once, and it stays absent until the next message creates it.
  EXPECT_FALSE(FileExists(path));
  DebugPlain("new");
  EXPECT_EQ(ReadFile(path), "new\n");
  DebugSetLogFilename(previous.c_str(), false);
}

TEST(DebugLog, BadNamesFallBackToTheDefault) {
  tess::test::TempDir dir;
  // The default name is relative, so the working folder decides where that log lands. Declared
  // after dir, this object is destroyed first and leaves the folder before the temporary folder's
  // own object ends.
  InFolder in(dir.path());
  std::string previous = DebugGetLogFilename();
  EXPECT_TRUE(DebugSetLogFilename(nullptr, false));
  EXPECT_STREQ(DebugGetLogFilename(), "ErrorLog.txt");
  // Moves away from the default, so that the empty name has something to change.
  DebugSetLogFilename("elsewhere.txt", false);
  EXPECT_TRUE(DebugSetLogFilename("", false));
  EXPECT_STREQ(DebugGetLogFilename(), "ErrorLog.txt");
  std::string tooLong(1024, 'n');
  // Unlike null and empty names, a name of 1024 characters is reported as a failure, though it too
  // ends at the default.
  EXPECT_FALSE(DebugSetLogFilename(tooLong.c_str(), false));
  EXPECT_STREQ(DebugGetLogFilename(), "ErrorLog.txt");
  // The complaint about the long name is looked for in the default file, so the fallback must take
  // effect before the line is logged.
  std::string written = ReadFile(dir.file("ErrorLog.txt"));
  DebugSetLogFilename(previous.c_str(), false);
  EXPECT_NE(written.find(" <ERROR>  ( DebugSetLogFilename )    Filename too long\n"),
            std::string::npos);
}

// While the file cannot be opened the messages wait in the queue; the 200th one finds it full,
// and the queue is replaced by the overflow notice.
TEST(DebugLog, KeepsMessagesWhileTheFileCannotBeWritten) {
  // Messages 0 to 198 in the order they were sent, followed by the one that finally reaches the
  // file.
  Lines kept;
  for (int i = 0; i < 199; i++) kept.push_back(" |  message " + std::to_string(i));
  kept.push_back(" |  written again");
  struct Case {
    int messages;
    Lines lines;
  };
  // With 200 messages even the 200th is lost: the file holds the three notice lines and then only
  // the message sent after the folder appeared.
  const Case cases[] = {
      {199, kept},
      {200, {" ", "(MESSAGE LOG OVERFLOWED)", " ", " |  written again"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messages);
    tess::test::TempDir dir;
    std::string folder = dir.file("not-yet");
    // The parent folder does not exist yet, so opening the log fails until mkdir makes it.
    std::string path = folder + "/log.txt";
    // Declared after dir, so the log is pointed elsewhere before the temporary folder's object is
    // destroyed.
    LogTo to(path);
    for (int i = 0; i < c.messages; i++) DebugInfo("message %d", i);
    EXPECT_FALSE(FileExists(path));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // One successful write is enough to bring out the queue, oldest first, with this message
    // behind it.
    DebugInfo("written again");
    EXPECT_EQ(ReadLines(path), c.lines);
  }
}

namespace {
// Stands in for the error box. It prints to stderr because that is the stream EXPECT_EXIT matches
// its pattern against. The nested fatal call must add no lines and must not call this function
// again.
void RecordBox(const char* title, const char* reason) {
  fprintf(stderr, "box [%s] [%s]\n", title, reason);
  DebugFatalExitIf(true, "Again", "a second fatal error");  // already exiting: ignored
}
}  // namespace

TEST(DebugLogDeathTest, FatalExitLogsItsLinesAndEndsWithFailure) {
  // Holds only the 7 error: neither the call with a false condition nor the nested one from the
  // hook may leave a line.
  const Lines expected = {" ", "EXITING DUE TO FOLLOWING ERROR:", " ",
                          " <ERROR>  ( Loader )    Broken 7"};
  {
    // Each block has its own capture, so the first child's lines cannot be counted for the second.
    tess::test::LogCapture log;
    EXPECT_EXIT(
        {
          DebugHooks hooks;
          hooks.exitWithError = RecordBox;
          DebugSetHooks(&hooks);
          DebugFatalExitIf(false, "Loader", "not this one");
          DebugFatalExitIf(true, "Loader", "Broken %d", 7);
        },
        testing::ExitedWithCode(255),
        "box \\[INTERNAL PROGRAM ERROR \\] \\[Reason:\n\n\\( Loader \\)    Broken 7\\]");
    EXPECT_EQ(log.Lines(), expected);
  }
  {
    tess::test::LogCapture log;
    // The hook was set only in the first child process, so this run goes without it and must still
    // log the same lines and end with the same code.
    EXPECT_EXIT(DebugFatalExitIf(true, "Loader", "Broken %d", 7), testing::ExitedWithCode(255),
                "");
    EXPECT_EQ(log.Lines(), expected);
  }
}
