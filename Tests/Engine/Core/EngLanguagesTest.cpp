/*
 * These tests write small language files into a temporary folder, load the folder and look texts
 * up by token name or number. A line has the form token=text, and '#' splits the text into
 * numbered sub-texts. The loaded languages are global, so a test has to release them before the
 * next one starts. Lookups that fail return an empty string and not null, and the log tells why.
 * The last test loads the real data folder to catch mistakes in the shipped file.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Core/EngLanguages.h"
#include "Tests/Support/TestSupport.h"

namespace {
using Texts = std::vector<std::string>;

// The sub-texts of the first token of that name; empty when there is no such token.
Texts SubTexts(const char* name) {
  // The token lookup also returns the number of sub-texts. A negative result means the name is
  // unknown, which differs from a token with one empty text: "Empty=" yields one entry, not none.
  i32 count = 0;
  if (EngLanguagesGetTokenNum(name, &count) < 0) return {};
  Texts texts;
  for (i32 i = 0; i < count; ++i) texts.push_back(EngLanguagesGetString(name, i));
  return texts;
}

// Every test gets its own folder, but files stay in it between loads within a test, so a later
// Load sees the earlier ones too unless it overwrites them.
class EngLanguages : public ::testing::Test {
 protected:
  void TearDown() override { EngLanguagesReleaseAll(); }
  // Writes a single file and then loads the whole folder. Returns the loader's result, so a caller
  // can assert on it.
  bool Load(const std::string& file, const std::string& content, const char* def = nullptr) {
    tess::test::WriteFile(dir_.file(file), content);
    return EngLanguagesInit(dir_.path().c_str(), def);
  }
  tess::test::TempDir dir_;
};
}  // namespace

TEST_F(EngLanguages, LineFormat) {
  const std::string name63(63, 'N'), name64(64, 'M');
  // How '#' is read: a single one separates, so "x#" gives "x" and an empty text. A doubled one
  // stands for the character itself, but just the first pair in a text is reduced: "a##b##c"
  // becomes "a#b##c", and "a###b" becomes "a##b". The first '=' ends the name, spaces around it
  // are kept, and a carriage return at the end is dropped. Names may have up to 63 characters.
  struct Case {
    std::string line;
    const char* token;
    Texts texts;  // empty: no such token
    bool invalid;
  } cases[] = {
      {"Title=Hello#World", "Title", {"Hello", "World"}, false},
      {"Title=Hello", "Title", {"Hello"}, false},
      {"Price=5 ## 6#Next", "Price", {"5 # 6", "Next"}, false},
      {"A=x#", "A", {"x", ""}, false},
      {"A=#x", "A", {"", "x"}, false},
      {"Line=First\\nSecond#\\n", "Line", {"First\nSecond", "\n"}, false},
      {"Key==value", "Key", {"=value"}, false},
      {"Pairs=a##b##c", "Pairs", {"a#b##c"}, false},
      {"Run=a###b", "Run", {"a##b"}, false},
      {"Empty=", "Empty", {""}, false},
      {"Crlf=x\r", "Crlf", {"x"}, false},
      {"Spaced = x ", "Spaced ", {" x "}, false},
      {";Comment=x", ";Comment", {}, false},
      {"[Section=x]", "[Section", {}, false},
      {name63 + "=ok", name63.c_str(), {"ok"}, false},
      {name64 + "=no", name64.c_str(), {}, true},
      {"=x", "", {}, true},
      {"no separator here", "no separator here", {}, true},
  };
  for (const Case& c : cases) {
    tess::test::LogCapture log;
    // A second token keeps the file valid when the case's line holds none.
    ASSERT_TRUE(Load("English.txt", c.line + "\nOther=1\n")) << c.line;
    EXPECT_EQ(SubTexts(c.token), c.texts) << c.line;
    // Comment and section lines also yield no token but must stay silent; a line without a name,
    // without '=' or with a name that is too long is reported.
    EXPECT_EQ(log.Contains("( EngLangParseLanguage )    ParseLang: Invalid token in line <"),
              c.invalid)
        << c.line;
    EngLanguagesReleaseAll();
  }
}

TEST_F(EngLanguages, FileLevelRules) {
  tess::test::LogCapture log;
  std::string longText(4092, 'a');
  // "Long=" and 4,089 letters make exactly 4,094 characters, so the piece is full just where
  // "Tail=end" begins and that part becomes a token of its own. One letter more or less would move
  // the cut and break the expected names.
  ASSERT_TRUE(Load("English.txt",
                   "; comment\r\n[Menu]\r\n\r\nTwice=first\r\nTwice=second\r\n"
                   "Long=" +
                       longText.substr(0, 4089) + "Tail=end\r\n"));
  EXPECT_EQ(SubTexts("Twice"), Texts{"first"});
  // A line over 4,094 characters arrives in pieces, each parsed as a line of its own.
  EXPECT_EQ(SubTexts("Long"), Texts{longText.substr(0, 4089)});
  EXPECT_EQ(SubTexts("Tail"), Texts{"end"});
  // Both lines named Twice are stored, as numbers 0 and 1, although a lookup by name finds the
  // first. Long is therefore 2 and Tail 3, and number 4 is past the end and gives an empty name.
  EXPECT_EQ(EngLanguagesGetTokenName(0), std::string("Twice"));
  EXPECT_EQ(EngLanguagesGetTokenName(4), std::string(""));
  EXPECT_EQ(EngLanguagesGetFirstStringByTokenNum(3), std::string("end"));
  EXPECT_FALSE(log.Contains("Invalid token"));
}

// The wanted language is matched against the file name without regard to case. A name that matches
// nothing falls back to language 0 and logs it; giving no name leads to English without a log
// line.
TEST_F(EngLanguages, DefaultLanguage) {
  struct Case {
    const char* def;
    const char* expected;
    bool logged;
  } cases[] = {{"English", "english", false},
               {nullptr, "english", false},
               {"FRENCH", "French", false},
               {"German", "english", true}};
  // French.txt is the second real language. The three files after it must be skipped: another
  // extension, an extension in capitals, and an extension with no name before it. The count of 2
  // below proves that they are.
  tess::test::WriteFile(dir_.file("French.txt"), "Hello=Bonjour\n");
  tess::test::WriteFile(dir_.file("readme.md"), "Hello=ignored\n");
  tess::test::WriteFile(dir_.file("Upper.TXT"), "Hello=ignored\n");
  tess::test::WriteFile(dir_.file(".txt"), "Hello=ignored\n");
  for (const Case& c : cases) {
    tess::test::LogCapture log;
    ASSERT_TRUE(Load("english.txt", "Hello=Hello\n", c.def));
    EXPECT_EQ(EngLanguagesGetNumLanguages(), 2);
    EXPECT_EQ(EngLanguagesGetFirstString("Hello"),
              std::string(c.expected[0] == 'F' ? "Bonjour" : "Hello"));
    EXPECT_EQ(log.Contains("Could not find default language - using language 0 <english>"),
              c.logged);
  }
}

TEST_F(EngLanguages, LookupFailuresGiveEmptyTexts) {
  tess::test::LogCapture log;
  ASSERT_TRUE(Load("English.txt", "One=a#b\n"));
  // The lookups run while this array is being filled, so their log lines exist before the loop
  // starts. An index past the sub-texts is silent when asked by name but logged when asked by
  // token number.
  struct Case {
    const char* got;
    const char* line;  // nullptr: no log line
  } cases[] = {
      {EngLanguagesGetString("Missing", 0),
       "( EngLanguagesGetString )    Token <Missing:0> not found"},
      {EngLanguagesGetString(nullptr, 0), "( EngLanguagesGetString )    Token not specified"},
      {EngLanguagesGetString("One", 2), nullptr},
      {EngLanguagesGetStringByTokenNum(1, 0), "Token <1> does not exist"},
      {EngLanguagesGetStringByTokenNum(0, 5), "Sub text num <5> does not exist in token <One>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(c.got), "");
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
  }
  EXPECT_TRUE(EngLanguagesDoesStringExist("One", 1));
  EXPECT_FALSE(EngLanguagesDoesStringExist("One", 2));
  EXPECT_FALSE(EngLanguagesDoesFirstStringExist("Missing"));
  // After a release the same lookup still returns an empty text, but the log now blames the
  // missing setup and not the token.
  EngLanguagesReleaseAll();
  EXPECT_FALSE(EngLanguagesAreAvailable());
  EXPECT_EQ(std::string(EngLanguagesGetFirstString("One")), "");
  EXPECT_TRUE(log.Contains("( EngLanguagesGetString )    Languages not setup"));
}

// The order matters: the temporary folder has to be still empty for the "no language files" case,
// so files are written after it. The three failures are a folder that does not exist, one without
// language files and a path of 600 characters, which is too long.
TEST_F(EngLanguages, LoadingFailures) {
  tess::test::LogCapture log;
  std::string missing = dir_.file("nowhere");
  EXPECT_FALSE(EngLanguagesInit(missing.c_str(), nullptr));
  EXPECT_TRUE(log.Contains("Languages directory does not exists <" + missing + ">"));
  EXPECT_FALSE(EngLanguagesInit(dir_.path().c_str(), nullptr));
  EXPECT_TRUE(log.Contains("No language files found in directory <" + dir_.path() + ">"));
  EXPECT_FALSE(EngLanguagesInit(std::string(600, 'x').c_str(), nullptr));
  EXPECT_TRUE(log.Contains("Languages directory too long <"));

  // A language without texts stays listed but empty; the others are usable.
  tess::test::WriteFile(dir_.file("Blank.txt"), "; nothing here\n\n");
  ASSERT_TRUE(Load("English.txt", "Hi=there\n"));
  EXPECT_TRUE(log.Contains("( EngLanguagesInit )    No texts found in file"));
  EXPECT_TRUE(log.Contains("( EngLanguagesInit )    Failed parsing language <Blank>"));
  EXPECT_EQ(std::string(EngLanguagesGetFirstString("Hi")), "there");
  // Choosing the empty language by name still counts as success, because it is listed. Its lookups
  // then give empty texts.
  ASSERT_TRUE(EngLanguagesInit(dir_.path().c_str(), "Blank"));
  EXPECT_EQ(std::string(EngLanguagesGetFirstString("Hi")), "");
  EXPECT_TRUE(log.Contains("( EngLanguagesGetString )    Texts not setup"));
  // No folder: the previous one again.
  ASSERT_TRUE(EngLanguagesInit(nullptr, nullptr));
  EXPECT_EQ(std::string(EngLanguagesGetFirstString("Hi")), "there");
}

TEST(EngLanguagesData, ShippedEnglishFileLoadsCleanly) {
  std::string source = __FILE__;
  // Finds the project root from the path this source was compiled with, cutting at the last
  // "/Tests/". The path must therefore contain that part and still be valid where the test runs.
  std::string folder = source.substr(0, source.rfind("/Tests/")) + "/Data/Languages";
  tess::test::LogCapture log;
  ASSERT_TRUE(EngLanguagesInit(folder.c_str(), nullptr));
  EXPECT_FALSE(log.Contains("Invalid token"));
  EXPECT_FALSE(log.Contains("Failed parsing"));
  for (const char* token :
       {"Popup_OK", "Users_New", "UserNew_InvalidPlayerName", "Common_NoYesList"})
    EXPECT_TRUE(EngLanguagesDoesFirstStringExist(token)) << token;
  EXPECT_EQ(std::string(EngLanguagesGetString("Common_NoYesList", 1)), "Yes");
  // There is no fixture here to do it, and the loaded texts would otherwise remain for later
  // tests.
  EngLanguagesReleaseAll();
}
