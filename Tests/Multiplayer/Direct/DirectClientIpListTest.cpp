// The manual connection's address list: the address check, the list file as it is read back
// (damaged lines, long names, ports out of range) and written, and the entry operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Multiplayer/Direct/DirectClientIpList.h"
#include "Services/PrefFolder.h"
#include "Tests/Support/TestSupport.h"

namespace {

using tess::test::LogCapture;
using tess::test::ReadFile;
using tess::test::TempDir;
using tess::test::WriteFile;

// The check rewrites its argument in place, so a case states both the verdict and the text left
// behind; a rejected text is compared too.
struct IpCase {
  const char* typed;
  bool valid;
  const char* after;  // the text once commas became points
};

TEST(DirectClientIpCheck, TableOfAddresses) {
  const IpCase cases[] = {
      {"127.0.0.1", true, "127.0.0.1"},
      {"1,2,3,4", true, "1.2.3.4"},
      {"192,168.0,10", true, "192.168.0.10"},
      {"255.255.255.255", true, "255.255.255.255"},
      {"1.2.3", false, "1.2.3"},            // shorter than 7
      {"10.20.30", false, "10.20.30"},      // three numbers
      {"1.2.3.256", false, "1.2.3.256"},    // above 255
      {"256.1.1.1", false, "256.1.1.1"},
      {".1.2.3.4", false, ".1.2.3.4"},      // a leading point
      {"..1.2.3", false, "..1.2.3"},
      {"1..2.3.4", false, "1..2.3.4"},      // four points
      {"1.2..3", false, "1.2..3"},          // an empty number
      {"1.2.3.4.", false, "1.2.3.4."},
      {"1.2.3.4a", false, "1.2.3.4a"},
      {"1.2.3. 4", false, "1.2.3. 4"},
      {"0001.2.3.4", true, "0001.2.3.4"},   // read as numbers
      {"99999999999.1.1.1", false, "99999999999.1.1.1"},
      {"", false, ""},
  };
  for (const IpCase& c : cases) {
    // Each case needs its own writable copy because the check changes commas to points. strcpy has
    // no bound, so a new case must fit DIRECTCLIENT_IP_SIZE with its terminator.
    char ip[DIRECTCLIENT_IP_SIZE];
    strcpy(ip, c.typed);
    EXPECT_EQ(DirectClientIsIpValid(ip), c.valid) << c.typed;
    EXPECT_STREQ(ip, c.after) << c.typed;
  }
}

TEST(DirectClientIpCheck, PastedTextKeepsDigitsAndPointsWithinTheField) {
  char out[DIRECTCLIENT_IP_SIZE];
  // Filtering drops foreign characters and carries on instead of stopping at the first, so the
  // port's digits join the last number: "1.2:4088" ends as "1.24088". Judging the result is left
  // to the separate address check.
  DirectClientFilterPastedIp(" 192.168.1.2:4088\n", out, sizeof out);
  EXPECT_STREQ(out, "192.168.1.24088");
  DirectClientFilterPastedIp("ip=10.0.0.1; rm -rf /", out, sizeof out);
  EXPECT_STREQ(out, "10.0.0.1");
  std::string many(200, '7');
  DirectClientFilterPastedIp(many.c_str(), out, sizeof out);
  EXPECT_EQ(strlen(out), static_cast<size_t>(DIRECTCLIENT_IP_SIZE - 1));
}

TEST(DirectClientIpCheck, PortsAndNames) {
  // Ports are clamped into 1024 to 65534 rather than refused, negative ones included.
  EXPECT_EQ(DirectClientCheckPort(80), 1024);
  EXPECT_EQ(DirectClientCheckPort(-5), 1024);
  EXPECT_EQ(DirectClientCheckPort(1024), 1024);
  EXPECT_EQ(DirectClientCheckPort(4088), 4088);
  EXPECT_EQ(DirectClientCheckPort(65534), 65534);
  EXPECT_EQ(DirectClientCheckPort(65535), 65534);  // the port above is the game's too
  EXPECT_EQ(DirectClientCheckPort(99999), 65534);
  EXPECT_TRUE(DirectClientIsEntryNameValid(""));
  // At 14 characters this is the longest name accepted here; the file loader below keeps up to 15.
  EXPECT_TRUE(DirectClientIsEntryNameValid("Home office 12"));
  EXPECT_FALSE(DirectClientIsEntryNameValid("Home office 123"));  // 15 characters
  EXPECT_FALSE(DirectClientIsEntryNameValid("my_host"));          // '_' marks the fields
}

class DirectClientFile : public ::testing::Test {
 protected:
  // The tests share one list behind DirectClientGetIpList, so without this clear the entries of
  // one test would show up in the next.
  void SetUp() override { DirectClientClearIpList(); }
  // Loading is expected to succeed whatever the content: damaged lines are logged and skipped,
  // they don't fail the call.
  std::string Load(const std::string& content) {
    WriteFile(path_, content);
    EXPECT_TRUE(DirectClientLoadIpList(path_.c_str()));
    return path_;
  }
  // Must stay declared before path_, whose initializer calls dir_.file(); members are initialized
  // in declaration order.
  TempDir dir_;
  std::string path_ = dir_.file("Tessaron_bob_IPs.txt");
  DirectClientIpList* list_ = DirectClientGetIpList();
};

TEST_F(DirectClientFile, ReadsWhatItCanAndLogsTheRest) {
  LogCapture log;
  // 18 characters plus 100 blanks make 118. The start alone would be a well-formed entry, so its
  // absence from the list shows that the line is not cut and then read.
  std::string longLine = "_9.9.9.9_ _x_ 5000" + std::string(100, ' ');
  // The first line is the current address, the second its port, and the rest are entries of the
  // form _address_ _name_ port. Both kinds of line end are mixed on purpose, and port 80 comes
  // back as 1024.
  Load("1,2,3,4\r\n80\r\n"
       "_10.0.0.7_ _Home_ 4088\r\n"
       "_10.0.0.8 _Bad_ 4088\n"                      // a mark missing
       "_1.2.3.4_ _A name of twenty chars_ 99999\n"  // name cut to 15, port kept in range
       + longLine + "\n"                             // over 95 characters: skipped whole
       "_5.6.7.8_ __ 4100");                         // no name, no line end
  EXPECT_STREQ(list_->currentIp, "1.2.3.4");  // read as the screen reads a typed address
  EXPECT_EQ(list_->currentPort, 1024);
  // Five entry lines less the one with a missing mark and the overlong one leave three, and the
  // entries after a bad line move up without a gap.
  ASSERT_EQ(list_->count, 3);
  EXPECT_STREQ(list_->entries[0].ip, "10.0.0.7");
  EXPECT_STREQ(list_->entries[0].name, "Home");
  EXPECT_EQ(list_->entries[0].port, 4088u);
  EXPECT_STREQ(list_->entries[1].name, "A name of twent");
  EXPECT_EQ(list_->entries[1].port, 65534u);
  EXPECT_STREQ(list_->entries[2].ip, "5.6.7.8");
  EXPECT_EQ(list_->entries[2].port, 4100u);
  EXPECT_TRUE(log.Contains("Error in file at line <_10.0.0.8 _Bad_ 4088>"));
  EXPECT_TRUE(log.Contains("Error in file at line <_9.9.9.9_ _x_ 5000"));
  // A row without a name drops the name and its three blanks. Index 3 equals the count, so it is
  // already out of range and gives the placeholder, as -1 does.
  EXPECT_STREQ(DirectClientIpListRowText(0), "Home   [ 10.0.0.7 : 4088 ]");
  EXPECT_STREQ(DirectClientIpListRowText(2), "[ 5.6.7.8 : 4100 ]");
  EXPECT_STREQ(DirectClientIpListRowText(3), "XXX");
  EXPECT_STREQ(DirectClientIpListRowText(-1), "XXX");
}

// The current address line holds what the screen keeps, an empty text or an address; anything
// else is logged and the current address stays empty.
TEST_F(DirectClientFile, TheCurrentAddressLineIsChecked) {
  for (const char* line : {"1.2.3.4x", "1.2.3.4\xbe", "1.2.3.\r4", "300.1.1.1", "name"}) {
    // A fresh capture for each line keeps an earlier line's message from satisfying the check.
    LogCapture log;
    Load(std::string(line) + "\n4088\n");
    EXPECT_STREQ(list_->currentIp, "") << line;
    EXPECT_EQ(list_->currentPort, 4088) << line;
    EXPECT_TRUE(log.Contains(std::string("Error in file at line <") + line + ">")) << line;
  }
  LogCapture log;
  // An empty first line is accepted silently although DirectClientIsIpValid rejects "", so the
  // loader has to treat it apart from a bad address.
  Load("\n4088\n");
  EXPECT_STREQ(list_->currentIp, "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DirectClientFile, AMissingFileIsAnEmptyListWithTheCallersPort) {
  list_->currentPort = 4088;  // the profile's port, set before the file is read
  EXPECT_TRUE(DirectClientLoadIpList(dir_.file("none.txt").c_str()));
  EXPECT_EQ(list_->count, 0);
  EXPECT_STREQ(list_->currentIp, "");
  EXPECT_EQ(list_->currentPort, 4088);
}

TEST_F(DirectClientFile, AnEmptyFileSavesAPortInRange) {
  Load("");
  ASSERT_TRUE(DirectClientSaveIpList(path_.c_str()));
  EXPECT_EQ(ReadFile(path_), "\n1024\n");
}

TEST_F(DirectClientFile, StopsAtTheListsSize) {
  std::string content = "1.1.1.1\n4088\n";
  // The remainder keeps the last number below 250 however large the list is, and the rising port
  // keeps entries distinct when addresses repeat. The five surplus lines are dropped without
  // failing the load.
  for (int i = 0; i < DIRECTCLIENT_MAX_ENTRIES + 5; i++)
    content += "_10.0.0." + std::to_string(i % 250) + "_ _n_ " + std::to_string(2000 + i) + "\n";
  Load(content);
  EXPECT_EQ(list_->count, DIRECTCLIENT_MAX_ENTRIES);
  EXPECT_EQ(DirectClientAddEntry("2.2.2.2", 3000, ""), -1);
}

TEST_F(DirectClientFile, SavesAndReadsBackTheSameList) {
  strcpy(list_->currentIp, "192.168.1.20");
  list_->currentPort = 4090;
  EXPECT_EQ(DirectClientAddEntry("10.0.0.7", 4088, "Home"), 0);
  // An entry is identified by address and port together, so the same address on another port gets
  // a new index.
  EXPECT_EQ(DirectClientAddEntry("10.0.0.7", 5000, ""), 1);
  EXPECT_EQ(DirectClientAddEntry("203.0.113.9", 80, "Club"), 2);
  ASSERT_TRUE(DirectClientSaveIpList(path_.c_str()));
  EXPECT_EQ(ReadFile(path_),
            "192.168.1.20\n4090\n_10.0.0.7_ _Home_ 4088\n_10.0.0.7_ __ 5000\n"
            "_203.0.113.9_ _Club_ 1024\n");
  // Copied by value because list_ points at the very list that is cleared and reloaded next.
  // memcmp covers every byte, including those behind the string ends and in unused entries, so
  // clearing and loading must leave these alike too. Port 80 must also be 1024 in the list by now,
  // or the copy would differ from what is read back.
  DirectClientIpList saved = *list_;
  DirectClientClearIpList();
  ASSERT_TRUE(DirectClientLoadIpList(path_.c_str()));
  EXPECT_EQ(memcmp(&saved, list_, sizeof saved), 0);
}

TEST_F(DirectClientFile, EntriesAreFoundAddedAndDeleted) {
  DirectClientAddEntry("10.0.0.7", 4088, "a");
  DirectClientAddEntry("10.0.0.8", 4088, "b");
  DirectClientAddEntry("10.0.0.9", 4088, "c");
  EXPECT_EQ(DirectClientFindEntry("10.0.0.8", 4088), 1);
  EXPECT_EQ(DirectClientFindEntry("10.0.0.8", 4089), -1);  // the same address on another port
  EXPECT_TRUE(DirectClientDeleteEntry(1));
  // Deleting index 1 moved "c" from 2 down to 1, so index 2 is now past the end and is refused.
  EXPECT_FALSE(DirectClientDeleteEntry(2));
  ASSERT_EQ(list_->count, 2);
  EXPECT_STREQ(list_->entries[1].ip, "10.0.0.9");
}

TEST_F(DirectClientFile, AFailedSaveIsLogged) {
  LogCapture log;
  // The "missing" folder is never created, so the file cannot be opened for writing.
  const std::string inMissingFolder = dir_.file("missing/Tessaron_bob_IPs.txt");
  EXPECT_FALSE(DirectClientSaveIpList(inMissingFolder.c_str()));
  EXPECT_TRUE(log.Contains("Could not write to file <" + inMissingFolder + ">"));
}

TEST(DirectClientFileName, LiesBesideThePerUserFolderAndRefusesBadNames) {
  TempDir home;
  // Set before PrefFolderSetup so that a folder derived from it lies in the temporary directory,
  // not in the real home. Being declared after home, it is also undone before that directory goes.
  tess::test::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
  PrefFolderSetup("Tessaron", 0, nullptr);
  char name[1024];
  ASSERT_TRUE(DirectClientGetIpListFilename("bob", name, sizeof name));
  // The suffix is joined to the folder's own name without a separator, which puts the file next to
  // the folder instead of inside it.
  EXPECT_EQ(std::string(name), std::string(PrefFolderGetMainFolder()) + "_bob_IPs.txt");
  EXPECT_FALSE(DirectClientGetIpListFilename("../../x", name, sizeof name));
  EXPECT_FALSE(DirectClientGetIpListFilename("", name, sizeof name));
  // The size passed is 8 although the buffer is larger: a path that does not fit is refused, not
  // cut short.
  EXPECT_FALSE(DirectClientGetIpListFilename("bob", name, 8));
}

}  // namespace
