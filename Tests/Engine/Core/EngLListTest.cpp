/*
 * These tests drive a linked list that holds fixed-size elements and a cursor, kept both as a
 * pointer and as an index. A fixture starts with three ints, and the tests change the list through
 * its functions and then compare values, cursor and the exact log lines. The size given at
 * creation must be repeated in later calls that touch data, and a mismatch is refused. A list has
 * to be created before use and destroyed afterwards; in between it may be emptied and filled
 * again. The last test edits the count by hand to reach the guards inside the walks.
 */
#include "Engine/Core/EngLList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Tests/Support/TestSupport.h"

namespace {
// Builds the complete log line, so comparisons cover the reporting function and the wording, and a
// missing or extra line fails as well.
std::string ErrorLine(const std::string& where, const std::string& message) {
  return " <ERROR>  ( " + where + " )    " + message;
}

// Reads through the public accessor, index by index, so it tests that path too. The result is
// dereferenced unchecked: use it just on a list whose count matches its chain and whose elements
// are i32.
std::vector<i32> Values(EngLList* list) {
  std::vector<i32> values;
  for (i32 i = 0; i < list->count; i++)
    values.push_back(*static_cast<i32*>(EngLListGetElementData(list, i, sizeof(i32))));
  return values;
}

// A list of three ints, 10, 20, 10, added without moving the cursor.
class LList : public testing::Test {
 protected:
  // The log is cleared last, so a test sees the lines caused by its own calls. The loop variable
  // is reused for each add, which works because the list copies the four bytes.
  void SetUp() override {
    ASSERT_TRUE(EngLListCreate(&list_, sizeof(i32)));
    for (i32 v : {10, 20, 10}) EngLListAddElementCopy(&list_, &v, false, sizeof v);
    log_.Clear();
  }
  void TearDown() override { EngLListDestroy(&list_); }

  EngLList list_;
  tess::test::LogCapture log_;
};
}  // namespace

// The fixture added with the move flag false, yet the cursor stands on the first element: an empty
// list has no cursor, so the first add sets it. An add returns the new element's index, here 3
// after indexes 0 to 2, and with the flag true the cursor goes there.
TEST_F(LList, AddsAtTheTailAndKeepsTheCursorOnTheFirst) {
  EXPECT_EQ(Values(&list_), (std::vector<i32>{10, 20, 10}));
  EXPECT_EQ(list_.currentIndex, 0);
  EXPECT_EQ(list_.current, list_.head);
  i32 v = 30;
  EXPECT_EQ(EngLListAddElementCopy(&list_, &v, true, sizeof v), 3);
  EXPECT_EQ(list_.currentIndex, 3);
  EXPECT_EQ(list_.current, list_.tail);
  EXPECT_TRUE(EngLListIsListOk(&list_));
  EXPECT_TRUE(log_.Lines().empty());
}

// The value 10 sits at indexes 0 and 2, and the search from the head reports 0. A miss writes -1
// over the caller's index and is not logged, since not finding something is a normal answer.
TEST_F(LList, FindsTheFirstOfEqualElements) {
  i32 index = 99, ten = 10, forty = 40;
  EXPECT_TRUE(EngLListDoesEntryDataExist(&list_, &ten, sizeof ten, &index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(EngLListDoesEntryDataExist(&list_, &forty, sizeof forty, &index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(LList, CopiesOverwritesAndMovesTheCursor) {
  i32 out = 0, v = 77;
  EXPECT_TRUE(EngLListOverwriteData(&list_, 1, &v, sizeof v));
  EXPECT_TRUE(EngLListCopyElementData(&list_, 1, sizeof out, &out));
  EXPECT_EQ(out, 77);
  EXPECT_TRUE(EngLListSetCurrentPos(&list_, 2));
  // Pointer and index describe one position and must move together; index 2 of three elements is
  // the tail.
  EXPECT_EQ(list_.current, list_.tail);
  EXPECT_EQ(list_.currentIndex, 2);
}

TEST_F(LList, TakesOverHandedBlocksAndFreesEverything) {
  // The list frees a handed-over block itself, so it has to come from malloc and the test must not
  // free it.
  void* block = malloc(sizeof(i32));
  *static_cast<i32*>(block) = 5;
  EXPECT_EQ(EngLListAddElementPointer(&list_, &block, false, sizeof(i32)), 3);
  // The same address comes back, which shows that the block was adopted and not copied.
  EXPECT_EQ(EngLListGetElementData(&list_, 3, sizeof(i32)), block);
  EXPECT_TRUE(EngLListReleaseAll(&list_));
  EXPECT_EQ(list_.count, 0);
  // An empty list has index -1 and a null head, and still counts as a sound list. The next add
  // therefore returns 0 and puts the cursor on it, even with the move flag false.
  EXPECT_EQ(list_.currentIndex, -1);
  EXPECT_EQ(list_.head, nullptr);
  EXPECT_TRUE(EngLListIsListOk(&list_));
  i32 v = 1;
  EXPECT_EQ(EngLListAddElementCopy(&list_, &v, false, sizeof v), 0);
  EXPECT_EQ(list_.currentIndex, 0);
}

// Each case makes one bad call and expects failure, exactly one log line and an unchanged list.
// The adds return an index, so the lambdas turn it into a bool with >= 0; -1 is the failure value.
// The valid indexes are 0 to 2, and the "max = 3" in the messages is the count, not the last
// index.
TEST_F(LList, RefusesBadCallsAndLeavesTheListAlone) {
  i32 v = 1;
  void* none = nullptr;
  struct Case {
    const char* name;
    std::function<bool(EngLList*)> call;  // true when the call succeeded
    // The function that logs, which is not always the one called: both kinds of add report from
    // the shared EngLListDoAdd.
    const char* where;
    std::string message;
  };
  const Case cases[] = {
      {"add with another size",
       [&](EngLList* l) { return EngLListAddElementCopy(l, &v, false, 8) >= 0; }, "EngLListDoAdd",
       "Size not ok"},
      {"add a copy of nothing",
       [&](EngLList* l) { return EngLListAddElementCopy(l, nullptr, false, 4) >= 0; },
       "EngLListDoAdd", "Parameters not ok"},
      {"hand over no block",
       [&](EngLList* l) { return EngLListAddElementPointer(l, &none, false, 4) >= 0; },
       "EngLListDoAdd", "Parameters not ok"},
      {"index at the count", [](EngLList* l) { return EngLListGetElement(l, 3) != nullptr; },
       "EngLListGetElement", "Bad index 3 [max = 3]"},
      {"negative index", [](EngLList* l) { return EngLListGetElement(l, -1) != nullptr; },
       "EngLListGetElement", "Bad index -1 [max = 3]"},
      {"data of another size",
       [](EngLList* l) { return EngLListGetElementData(l, 0, 2) != nullptr; },
       "EngLListGetElementData", "Size not ok"},
      {"copy to nowhere",
       [](EngLList* l) { return EngLListCopyElementData(l, 0, 4, nullptr); },
       "EngLListCopyElementData", "Bad Parameters"},
      {"overwrite with nothing",
       [](EngLList* l) { return EngLListOverwriteData(l, 0, nullptr, 4); },
       "EngLListOverwriteData", "No data passed in"},
      {"cursor past the end", [](EngLList* l) { return EngLListSetCurrentPos(l, 3); },
       "EngLListSetCurrentPos", "Bad pos [max = 3]"},
      {"search with another size",
       [&](EngLList* l) { return EngLListDoesEntryDataExist(l, &v, 2, nullptr); },
       "EngLListDoesEntryDataExist", "Size not ok"},
  };
  // The cursor is put in the middle so that a refused call which reset it to the first element or
  // moved it to the tail would be noticed.
  EngLListSetCurrentPos(&list_, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    EXPECT_FALSE(c.call(&list_));
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine(c.where, c.message)});
    EXPECT_EQ(Values(&list_), (std::vector<i32>{10, 20, 10}));
    EXPECT_EQ(list_.currentIndex, 1);
    EXPECT_TRUE(EngLListIsListOk(&list_));
  }
}

// A failed create leaves the list not set up, and the calls after it must notice that. Adding,
// getting and releasing share one check and so log the same line three times, while destroying
// reports in its own words. The seventh line comes from the null list.
TEST(LListSetUp, RejectsBadSizesAndListsNeverCreated) {
  tess::test::LogCapture log;
  EngLList list;
  EXPECT_FALSE(EngLListCreate(&list, 0));
  EXPECT_FALSE(EngLListCreate(&list, -4));
  i32 v = 1;
  EXPECT_EQ(EngLListAddElementCopy(&list, &v, false, sizeof v), -1);
  EXPECT_EQ(EngLListGetElement(&list, 0), nullptr);
  EXPECT_FALSE(EngLListReleaseAll(&list));
  EngLListDestroy(&list);
  EXPECT_FALSE(EngLListIsListOk(nullptr));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             ErrorLine("EngLListCreate", "Bad element size [0]"),
                             ErrorLine("EngLListCreate", "Bad element size [-4]"),
                             ErrorLine("EngLListIsListOk", "List not setup"),
                             ErrorLine("EngLListIsListOk", "List not setup"),
                             ErrorLine("EngLListIsListOk", "List not setup"),
                             ErrorLine("EngLListDestroy", "List not created"),
                             ErrorLine("EngLListIsListOk", "List not ok"),
                         }));
}

TEST(LListSetUp, CountsListsAlive) {
  // The counter is shared by the process, so the test compares against its starting value and not
  // against zero.
  i32 before = EngLListGetCreatedCount();
  EngLList a, b;
  EngLListCreate(&a, 4);
  EngLListCreate(&b, 4);
  EXPECT_EQ(EngLListGetCreatedCount(), before + 2);
  EngLListDestroy(&a);
  EngLListDestroy(&b);
  EXPECT_EQ(EngLListGetCreatedCount(), before);
}

// A count that no longer matches the chain: every walk stops at the count or the chain's end.
TEST(LListSetUp, SpotsACountThatDisagreesWithTheChain) {
  tess::test::LogCapture log;
  EngLList list;
  EngLListCreate(&list, 4);
  for (i32 v : {1, 2, 3}) EngLListAddElementCopy(&list, &v, false, 4);
  // The chain has three entries but the count claims four. Index 3 passes the range check, and the
  // walk then runs off the end of the chain and must stop there.
  list.count = 4;
  EXPECT_EQ(EngLListGetElement(&list, 3), nullptr);
  EXPECT_FALSE(EngLListSetCurrentPos(&list, 3));
  // Now the count is too small. Searching for a value that is absent makes the walk reach the
  // third entry, past the count of two.
  list.count = 2;
  i32 missing = 9;
  EXPECT_FALSE(EngLListDoesEntryDataExist(&list, &missing, 4, nullptr));
  // Remembered before the release, which stops after two entries. The third stays allocated, and
  // the test frees its data and then the entry, which are separate blocks.
  EngLListEntry* left = list.tail;
  EXPECT_FALSE(EngLListReleaseAll(&list));
  free(left->data);
  free(left);
  EngLListDestroy(&list);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             ErrorLine("EngLListGetElement", "List problem"),
                             ErrorLine("EngLListSetCurrentPos", "List problem"),
                             ErrorLine("EngLListDoesEntryDataExist", "Checked too many"),
                             ErrorLine("EngLListReleaseAll", "Freed too many"),
                         }));
}
