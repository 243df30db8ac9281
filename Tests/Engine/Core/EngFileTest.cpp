/*
 * Checks the file object and the free file functions for their results, their effect on disk and
 * the exact lines they log. The fixture makes a fresh folder with known contents and captures the
 * log, so a test can show both that a failure is reported and that a normal outcome stays silent.
 * A file object is opened in one mode, used and closed, and may then be opened again. Reading and
 * writing each demand the matching mode, and the text flag changes how line ends are read.
 */
#include "Engine/Core/EngFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "Platform/PlatFs.h"
#include "Tests/Support/TestSupport.h"

using Lines = std::vector<std::string>;
using tess::test::ReadFile;
using tess::test::WriteFile;

namespace {
// Builds the line an error leaves in the log. The first part is the name the tested code reports,
// which is not always that of the method called.
std::string Error(const std::string& where, const std::string& message) {
  return " <ERROR>  ( " + where + " )    " + message;
}

// A folder with a six-byte file and a sub folder.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(six_, "abcdef");
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    // Drops whatever the preparation logged, so tests start from an empty log.
    log_.Clear();
  }
  // Has to come before the paths below, which are built from it in order of declaration.
  tess::test::TempDir dir_;
  std::string six_ = dir_.file("six.bin");
  std::string folder_ = dir_.file("folder");
  // Its parent folder is absent as well, so creating this file fails just as opening it does.
  std::string missing_ = dir_.file("missing/x.txt");
  tess::test::LogCapture log_;
};
}  // namespace

// Many cases open the file first and then make the call under test. Both steps return false on
// failure, so the exact log line is what proves that the second one failed.
TEST_F(Files, EachFailureLogsItsOwnLine) {
  char buffer[16];
  struct Case {
    const char* name;
    std::function<bool(EngFile&)> call;  // true when the call succeeded
    Lines lines;
  };
  // A length of zero counts as a failure for reading and writing alike. Asking for 10 bytes of a
  // 6-byte file fails too, and the line gives both numbers. An empty Printf logs twice, once from
  // Write and once from itself. Moving to the end and measuring the size of a closed file are both
  // reported under Rewind. OpenForReadingIfExists alone fails without a line, for a missing file
  // and for a null name.
  const Case cases[] = {
      {"read, closed", [&](EngFile& f) { return f.Read(buffer, 1); },
       {Error("EngFile::Read", "File is not open")}},
      {"read, writing",
       [&](EngFile& f) { return f.OpenForAppending(six_.c_str(), false) && f.Read(buffer, 1); },
       {Error("EngFile::Read", "File is not open for reading")}},
      {"read nothing",
       [&](EngFile& f) { return f.OpenForReading(six_.c_str(), false) && f.Read(buffer, 0); },
       {Error("EngFile::Read", "Could not read from file")}},
      {"read past the end",
       [&](EngFile& f) { return f.OpenForReading(six_.c_str(), false) && f.Read(buffer, 10); },
       {Error("EngFile::Read", "Problem reading from file [ read 6 not 10 ]")}},
      {"read line, closed", [&](EngFile& f) { return f.ReadLine(buffer, 16); },
       {Error("EngFile::ReadLine", "File is not open")}},
      {"read line, writing",
       [&](EngFile& f) { return f.OpenForAppending(six_.c_str(), true) && f.ReadLine(buffer, 16); },
       {Error("EngFile::ReadLine", "File is not open for reading")}},
      {"write, closed", [](EngFile& f) { return f.Write("x", 1); },
       {Error("EngFile::Write", "File is not open")}},
      {"write, reading",
       [&](EngFile& f) { return f.OpenForReading(six_.c_str(), false) && f.Write("x", 1); },
       {Error("EngFile::Write", "File is not open for writing")}},
      {"write nothing",
       [&](EngFile& f) { return f.OpenForAppending(six_.c_str(), false) && f.Write("x", 0); },
       {Error("EngFile::Write", "Could not write to file")}},
      {"printf, reading",
       [&](EngFile& f) { return f.OpenForReading(six_.c_str(), true) && f.Printf("%d", 1); },
       {Error("EngFile::Printf", "File is not open for writing")}},
      {"printf nothing",
       [&](EngFile& f) { return f.OpenForAppending(six_.c_str(), true) && f.Printf("%s", ""); },
       {Error("EngFile::Write", "Could not write to file"),
        Error("EngFile::Printf", "Could not write to file")}},
      {"rewind, closed", [](EngFile& f) { return f.Rewind(); },
       {Error("EngFile::Rewind", "File is not opened")}},
      {"to the end, closed", [](EngFile& f) { return f.MoveToEnd(); },
       {Error("EngFile::Rewind", "File is not opened")}},
      {"size, closed", [](EngFile& f) { return f.GetSize() != 0; },
       {Error("EngFile::Rewind", "File is not opened")}},
      {"read, no name", [](EngFile& f) { return f.OpenForReading("", true); },
       {Error("EngFile::OpenForReading", "No filename specified")}},
      {"read, missing", [&](EngFile& f) { return f.OpenForReading(missing_.c_str(), true); },
       {Error("EngFile::OpenForReading", "Could not open file <" + missing_ + ">")}},
      {"read, a folder", [&](EngFile& f) { return f.OpenForReading(folder_.c_str(), false); },
       {Error("EngFile::OpenForReading", "Could not open file <" + folder_ + ">")}},
      {"read if it exists, missing",
       [&](EngFile& f) { return f.OpenForReadingIfExists(missing_.c_str(), true); }, {}},
      {"read if it exists, no name",
       [](EngFile& f) { return f.OpenForReadingIfExists(nullptr, true); }, {}},
      {"create, no name", [](EngFile& f) { return f.CreateForWriting(nullptr, true); },
       {Error("EngFile::DoCreateForWriting", "No filename specified")}},
      {"create, no folder", [&](EngFile& f) { return f.CreateForWriting(missing_.c_str(), true); },
       {Error("EngFile::DoCreateForWriting", "Could not create file <" + missing_ + ">")}},
      {"write, no name", [](EngFile& f) { return f.OpenForWriting("", false); },
       {Error("EngFile::DoOpenForWriting", "No filename specified")}},
      {"write, no folder", [&](EngFile& f) { return f.OpenForWriting(missing_.c_str(), false); },
       {Error("EngFile::DoOpenForWriting", "Could not open or create file <" + missing_ + ">")}},
      {"append, no name", [](EngFile& f) { return f.OpenForAppending("", false); },
       {Error("EngFile::OpenForAppending", "No filename specified")}},
      {"append, a folder", [&](EngFile& f) { return f.OpenForAppending(folder_.c_str(), false); },
       {Error("EngFile::OpenForAppending", "Could not open or create file <" + folder_ + ">")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    // A new object for each case, so no open file or mode carries over.
    EngFile file;
    EXPECT_FALSE(c.call(file));
    EXPECT_EQ(log_.Lines(), c.lines);
  }
  // The cases open this file only for reading or appending, so its contents must have survived all
  // the refused calls.
  EXPECT_EQ(ReadFile(six_), "abcdef");
}

// Opening over an open file is logged but still succeeds, and the object then holds the new file.
TEST_F(Files, OpeningAnOpenObjectClosesTheOldFileFirst) {
  struct Case {
    // The public method's name. Creating and writing report this line under it, while their other
    // failures carry the names of their Do helpers.
    const char* where;
    std::function<bool(EngFile&, const char*)> open;
  };
  const Case cases[] = {
      {"EngFile::OpenForReading", [](EngFile& f, const char* n) { return f.OpenForReading(n, 0); }},
      {"EngFile::OpenForReadingIfExists",
       [](EngFile& f, const char* n) { return f.OpenForReadingIfExists(n, 0); }},
      {"EngFile::CreateForWriting",
       [](EngFile& f, const char* n) { return f.CreateForWriting(n, 0); }},
      {"EngFile::OpenForWriting", [](EngFile& f, const char* n) { return f.OpenForWriting(n, 0); }},
      {"EngFile::OpenForAppending",
       [](EngFile& f, const char* n) { return f.OpenForAppending(n, 0); }},
  };
  std::string other = dir_.file("other.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Written again for each case, because creating and opening for writing empty it.
    WriteFile(other, "xyz");
    log_.Clear();
    EngFile file;
    ASSERT_TRUE(file.OpenForReading(six_.c_str(), false));
    EXPECT_TRUE(c.open(file, other.c_str()));
    EXPECT_TRUE(file.IsOpen());
    // The one line allowed: the new file itself must open without complaint.
    EXPECT_EQ(log_.Lines(), Lines{Error(c.where, "File was already opened")});
  }
}

TEST_F(Files, WritingTruncatesAndAppendingKeeps) {
  EngFile file;
  ASSERT_TRUE(file.OpenForAppending(six_.c_str(), false));
  EXPECT_TRUE(file.Write("gh", 2));
  // Closing comes before each look at the contents, and it also lets the same object be opened
  // again without the line about an already opened file.
  file.Close();
  EXPECT_EQ(ReadFile(six_), "abcdefgh");
  ASSERT_TRUE(file.OpenForWriting(six_.c_str(), true));
  EXPECT_TRUE(file.Printf("%s=%d\n", "n", 42));
  file.Close();
  EXPECT_EQ(ReadFile(six_), "n=42\n");
  // Creating over an existing file empties it even when nothing is written afterwards.
  ASSERT_TRUE(file.CreateForWriting(six_.c_str(), false));
  file.Close();
  EXPECT_EQ(ReadFile(six_), "");
  std::string fresh = dir_.file("fresh.txt");
  // Appending to a file that does not exist creates it.
  ASSERT_TRUE(file.OpenForAppending(fresh.c_str(), true));
  file.Close();
  EXPECT_TRUE(EngFileExists(fresh.c_str()));
  // Printf's output is bounded by its buffer.
  ASSERT_TRUE(file.OpenForWriting(fresh.c_str(), true));
  // Output that is too long is cut and still reported as a success. Of the 10000 characters 4095
  // arrive, and nothing is logged.
  EXPECT_TRUE(file.Printf("%s", std::string(10000, 'p').c_str()));
  file.Close();
  EXPECT_EQ(ReadFile(fresh), std::string(4095, 'p'));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(Files, SizeKeepsThePositionAndSeeksWork) {
  EngFile file;
  ASSERT_TRUE(file.OpenForReading(six_.c_str(), false));
  char two[2];
  ASSERT_TRUE(file.Read(two, 2));
  // Asked for with two bytes already read. The next byte must be c, so measuring has to return to
  // where reading stood.
  EXPECT_EQ(file.GetSize(), 6);
  char next;
  ASSERT_TRUE(file.Read(&next, 1));
  EXPECT_EQ(next, 'c');
  EXPECT_TRUE(file.MoveToEnd());
  // ReadLine is silent at the end because reading lines until it fails is the usual loop. Read, by
  // contrast, logs when it gets less than it asked for.
  EXPECT_FALSE(file.ReadLine(two, 2));  // the end of the file is no error
  // Rewinding must also work after the end was met, so that reading can start over.
  EXPECT_TRUE(file.Rewind());
  ASSERT_TRUE(file.Read(&next, 1));
  EXPECT_EQ(next, 'a');
  EXPECT_TRUE(log_.Lines().empty());
}

// A size beyond what the result can hold is no size: a wrapped value would pass a caller's
// length check. The file is sparse, so it takes no room on the disk.
TEST_F(Files, SizeBeyondTheResultsRangeIsAProblem) {
  std::string big = dir_.file("big.bin");
  WriteFile(big, "start");
  // Stretches the file to 3221225478 bytes, a little over 3 GiB, and leaves the five written bytes
  // at its front.
  ASSERT_EQ(truncate(big.c_str(), (3ll << 30) + 6), 0);
  EngFile file;
  ASSERT_TRUE(file.OpenForReading(big.c_str(), false));
  log_.Clear();
  EXPECT_EQ(file.GetSize(), 0);
  // An empty file would also give 0, so the logged line is what tells a failure from an empty
  // file.
  EXPECT_EQ(log_.Lines(), Lines{Error("EngFile::GetSize", "Problem getting size")});
  char first[5];
  ASSERT_TRUE(file.Read(first, 5));  // the position is still at the start
  EXPECT_EQ(std::string(first, 5), "start");
}

// In text mode a CR LF line end reads as LF, also when the buffer fills between the two.
TEST_F(Files, TextLinesReadCrLfAsLf) {
  std::string text = dir_.file("lines.txt");
  WriteFile(text, "one\r\ntwo\nthree\r\nlone\rcr\r\n");
  struct Case {
    // The text flag given when opening; without it the bytes come through unchanged.
    bool textMode;
    // The room given to ReadLine, including the closing zero: 5 leaves four characters for each
    // call.
    int size;
    Lines lines;
  };
  // The line end stays in the result, and a CR that no LF follows is kept. With size 6, "three"
  // fills the five places, and the CR LF after it comes as "\n" from the next call. With size 5
  // the same line gives "thre" and then "e\n".
  const Case cases[] = {
      {true, 64, {"one\n", "two\n", "three\n", "lone\rcr\n"}},
      {false, 64, {"one\r\n", "two\n", "three\r\n", "lone\rcr\r\n"}},
      {true, 5, {"one\n", "two\n", "thre", "e\n", "lone", "\rcr\n"}},
      {true, 6, {"one\n", "two\n", "three", "\n", "lone\r", "cr\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textMode << " " << c.size);
    EngFile file;
    ASSERT_TRUE(file.OpenForReading(text.c_str(), c.textMode));
    Lines lines;
    // Must be at least as large as the largest size in the table.
    char buffer[64];
    while (file.ReadLine(buffer, c.size)) lines.push_back(buffer);
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(Files, ExistenceFolderAndDeletion) {
  EXPECT_TRUE(EngFileExists(six_.c_str()));
  EXPECT_FALSE(EngFileExists(folder_.c_str()));  // a folder is not a file
  // A missing file is a plain answer and logs nothing, as the empty log below confirms; only a
  // null or empty name is an error.
  EXPECT_FALSE(EngFileExists(missing_.c_str()));
  EXPECT_TRUE(EngFileDirectoryExists(folder_.c_str()));
  EXPECT_FALSE(EngFileDirectoryExists(six_.c_str()));
  std::string made = dir_.file("made");
  EXPECT_TRUE(EngFileCreateDirectory(made.c_str()));
  EXPECT_TRUE(EngFileDirectoryExists(made.c_str()));
  EngFileDelete(six_.c_str());
  EXPECT_FALSE(EngFileExists(six_.c_str()));
  EXPECT_TRUE(log_.Lines().empty());

  EXPECT_FALSE(EngFileCreateDirectory(made.c_str()));  // an existing folder fails
  EXPECT_FALSE(EngFileCreateDirectory(""));
  EXPECT_FALSE(EngFileExists(nullptr));
  EXPECT_FALSE(EngFileDirectoryExists(""));
  // Returns nothing, so the logged line is the only sign that the name was refused.
  EngFileDelete(nullptr);
  // The lines stand in the order of the calls above, one for each failure.
  EXPECT_EQ(log_.Lines(), (Lines{
                              Error("EngFileCreateDirectory", "Failed to create directory <" + made + ">"),
                              Error("EngFileCreateDirectory", "No filename specified"),
                              Error("EngFileExists", "No filename specified"),
                              Error("EngFileDirectoryExists", "No filename specified"),
                              Error("EngFileDelete", "No filename specified"),
                          }));
}

TEST_F(Files, MoveNeverReplacesATarget) {
  std::string target = dir_.file("target.bin"), moved = dir_.file("moved.bin");
  WriteFile(target, "keep me");
  struct Case {
    const char* name;
    std::string from, to;
    std::string line;
  };
  // A folder as target does not give the line about an existing file, in keeping with
  // EngFileExists, which answers false for folders. It is reported as a move that did not happen,
  // with both paths.
  const Case cases[] = {
      {"no source", "", target, "Invalid parameters"},
      {"no target", six_, "", "Invalid parameters"},
      {"target exists", six_, target, "File <" + target + "> exists"},
      {"source missing", missing_, moved, "File <" + missing_ + "> does not exist"},
      {"target is a folder", six_, folder_, "File was not moved: <" + six_ + "> to <" + folder_ + ">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    EXPECT_FALSE(EngFileMoveFile(c.from.c_str(), c.to.c_str()));
    EXPECT_EQ(log_.Lines(), Lines{Error("EngFileMoveFile", c.line)});
  }
  // Looked at after all the refusals: neither the source nor the target may have changed.
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_EQ(ReadFile(six_), "abcdef");
  // Removes the last refusal's line, so that the check below sees only the successful move.
  log_.Clear();
  // The target is free now, so the contents turn up under the new name and the old name is gone.
  EXPECT_TRUE(EngFileMoveFile(six_.c_str(), moved.c_str()));
  EXPECT_EQ(ReadFile(moved), "abcdef");
  EXPECT_FALSE(EngFileExists(six_.c_str()));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST(EngFileLastError, LogsTheSystemsText) {
  tess::test::LogCapture log;
  // The error is set right before each call, so that nothing in between can replace it.
  plat::SetLastError(ENOENT);
  EngFileLogLastError("Open");
  plat::SetLastError(0);
  // With no error set the text is "No msg", and a null caller name is shown as "(unknown)".
  EngFileLogLastError(nullptr);
  EXPECT_EQ(log.Lines(), (Lines{Error("Open [Last Error]", "No such file or directory"),
                                Error("(unknown) [Last Error]", "No msg")}));
}
