// The screen machine with the real toolkit: each step of a scenario and the callbacks it
// runs, in order.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Window/EngScreen.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

// Three screens A, B, C with every callback traced as "<screen>.<callback>"; B's tick goes
// to C once, C has no Create.
struct Trace {
  // The callbacks take no arguments, so what they share has to be static. A step sets one of the
  // two flags, and the next tick that acts on it clears it.
  static inline std::vector<std::string> lines;
  static inline MWin* mw = nullptr;
  static inline bool switchInTick = false;
  static inline bool stopInTick = false;
};

// One set of functions per letter, since a callback without arguments could not otherwise tell
// which screen it belongs to.
template <char Screen>
struct Traced {
  static void Log(const char* what) { Trace::lines.push_back(std::string(1, Screen) + "." + what); }
  static void Init() { Log("init"); }
  static void Create() {
    Log("create");
    // Emptying the desktop first leaves only this screen's collection on it, named after its
    // letter, whichever screen was shown before.
    Trace::mw->GetDesktop()->RemoveAllCollections();
    char id[2] = {Screen, 0};
    Trace::mw->GetDesktop()->AddCollection(id);
  }
  static void Cleanup() { Log("cleanup"); }
  static void Starting() { Log("starting"); }
  static void Update() { Log("update"); }
  static void Tick();
  static void Register(i32 id, bool withCreate) {
    EngScreenAddCallback(id, "Init", Init);
    if (withCreate) EngScreenAddCallback(id, "Create", Create);
    EngScreenAddCallback(id, "Cleanup", Cleanup);
    EngScreenAddCallback(id, "Starting", Starting);
    EngScreenAddCallback(id, "Update", Update);
    EngScreenAddCallback(id, "Tick", Tick);
  }
};

template <char Screen>
void Traced<Screen>::Tick() {
  Log("tick");
  // The flag is cleared before the switch so that it happens once. Index 0 is screen A, the first
  // that SetUp adds.
  if (Screen == 'B' && Trace::switchInTick) {
    Trace::switchInTick = false;
    EngScreenGoto(0);
  }
  if (Trace::stopInTick) {
    Trace::stopInTick = false;
    EngScreenStop(1);
  }
}

class EngScreenTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    mw->Shutdown();  // the machine starts the toolkit itself
    // The steps name screens by number, so the machine must be empty here for A, B and C to become
    // 0, 1 and 2.
    eng_screen_test::Reset();
    Trace::lines.clear();
    Trace::mw = mw;
    // The hooks capture nothing and reach the toolkit through this static. It is assigned apart
    // from its declaration because an initialiser would run only once and keep the first test's
    // mw.
    static MWin* toolkit;
    toolkit = mw;
    EngScreenHooks h;
    h.beforeStart = [] { Trace::lines.push_back("before"); };
    h.afterStart = [] { Trace::lines.push_back("after"); };
    h.toolkitIsOn = [] { return toolkit->IsOn(); };
    h.toolkitStartup = [] { return toolkit->Startup(); };
    h.toolkitShutdown = [] { toolkit->Shutdown(); };
    h.toolkitTick = [] {
      Trace::lines.push_back("mwin.tick");
      toolkit->Tick();
    };
    h.toolkitButtonsChanged = [] { toolkit->ButtonsChanged(); };
    EngScreenSetHooks(&h);
    a = EngScreenAdd();
    b = EngScreenAdd();
    c = EngScreenAdd();
    Traced<'A'>::Register(a, true);
    Traced<'B'>::Register(b, true);
    Traced<'C'>::Register(c, false);
  }
  void TearDown() override {
    eng_screen_test::Reset();
    MWinTest::TearDown();
  }
  i32 a = -1, b = -1, c = -1;
};

using Lines = std::vector<std::string>;

struct Step {
  const char* what;
  std::function<void()> run;
  Lines expected;
  i32 current;
  bool started;
};

TEST_F(EngScreenTest, AScenarioOfStartsSwitchesTicksAndStops) {
  // The steps share one machine, and each begins in the state the last one left, so their order
  // matters. Going back does not record the screen just left: after C returns to A, A's previous
  // is still B, and a second step back therefore reaches B rather than C.
  const Step steps[] = {
      {"tick before the start does nothing", [] { EXPECT_FALSE(EngScreenTick()); }, {}, 0, false},
      {"start with the toolkit",
       [] { EngScreenStart(true); },
       {"before", "A.init", "A.create", "A.starting", "A.update", "after"},
       0,
       true},
      {"a second start does nothing", [] { EngScreenStart(true); }, {}, 0, true},
      {"tick", [] { EngScreenTick(); }, {"A.tick", "mwin.tick"}, 0, true},
      {"go to B",
       [] { EngScreenGoto(1); },
       {"A.cleanup", "before", "B.init", "B.create", "B.starting", "B.update", "after"},
       1,
       true},
      {"B's tick goes back to A",
       [] {
         // A is started in full inside B's tick, and the toolkit still gets its tick afterwards;
         // A's own tick waits for the next round.
         Trace::switchInTick = true;
         EngScreenTick();
       },
       {"B.tick", "B.cleanup", "before", "A.init", "A.create", "A.starting", "A.update", "after",
        "mwin.tick"},
       0,
       true},
      {"C has no Create: its clean-up runs at once",
       [] { EngScreenGoto(2); },
       {"A.cleanup", "before", "C.init", "C.cleanup", "after"},
       2,
       true},
      {"go back from C to A (A's previous is B)",
       [] { EngScreenGoBack(); },
       {"C.cleanup", "before", "A.init", "A.create", "A.starting", "A.update", "after"},
       0,
       true},
      {"back again: to B, A's previous",
       [] { EngScreenGoBack(); },
       {"A.cleanup", "before", "B.init", "B.create", "B.starting", "B.update", "after"},
       1,
       true},
      {"a tick that stops the machine skips the toolkit's tick",
       [] {
         // Stopping with mode 1 cleans B up but keeps it as the current screen. The Goto in the
         // next step therefore runs B's clean-up again and makes A current, although none of A's
         // callbacks run while the toolkit is off.
         Trace::stopInTick = true;
         EngScreenTick();
       },
       {"B.tick", "B.cleanup"},
       1,
       false},
      {"a stopped toolkit starts no screen",
       [] { EngScreenGoto(0); },
       {"B.cleanup", "before", "after"},
       0,
       false},
      {"start again, then stop for good (mode 2)",
       [] {
         // Mode 2 also forgets the current screen, leaving -1, so the start in the last step has
         // nothing to run between its before and after hooks.
         EngScreenStart(true);
         EngScreenStop(2);
       },
       {"before", "A.init", "A.create", "A.starting", "A.update", "after", "A.cleanup"},
       -1,
       false},
      {"the next start finds no current screen",
       [] { EngScreenStart(true); },
       {"before", "after"},
       -1,
       false},
  };
  for (const Step& step : steps) {
    // Cleared for each step so that the expected lines cover that step alone, while the log is
    // left to gather messages for the checks after the loop.
    Trace::lines.clear();
    step.run();
    EXPECT_EQ(Trace::lines, step.expected) << step.what;
    EXPECT_EQ(EngScreenGetCurrent(), step.current) << step.what;
    EXPECT_EQ(EngScreenIsStarted(), step.started) << step.what;
  }
  EXPECT_TRUE(log.Contains("MWin is not on"));
  EXPECT_TRUE(log.Contains("Current Screen (2) has no creation callback"));
  EXPECT_TRUE(log.Contains("Invalid screen num: -1 (num screens = 3)"));
}

TEST_F(EngScreenTest, EachScreenStartBuildsItsCollectionAfresh) {
  EngScreenStart(true);
  EXPECT_TRUE(mw->GetCollectionFromID("A"));
  // B's Create empties the desktop before adding its own collection, which is why A's is gone.
  EngScreenGoto(b);
  EXPECT_FALSE(mw->GetDesktop()->CollectionExists("A"));
  EXPECT_TRUE(mw->GetCollectionFromID("B"));
  EngScreenStop(1);
  // Stopping the machine also shuts the toolkit down and leaves the desktop without a first child.
  EXPECT_FALSE(mw->IsOn());
  EXPECT_EQ(mw->GetDesktop()->first, nullptr);
}

TEST_F(EngScreenTest, LimitsAndNames) {
  // SetUp has taken 0 to 2, so this fills the remaining places up to 99, and the next request gets
  // -1.
  for (i32 i = 3; i < ENG_MAX_SCREENS; ++i) EXPECT_EQ(EngScreenAdd(), i);
  EXPECT_EQ(EngScreenAdd(), -1);
  EXPECT_TRUE(log.Contains("Too many screens (100 created)"));
  EngScreenAddCallback(a, "tick", Traced<'A'>::Init);  // names are case-sensitive
  // The lower-case name matched no slot, so the Tick registered in SetUp is still in place.
  EXPECT_EQ(EngScreenGetEntry(a)->tick, &Traced<'A'>::Tick);
  EngScreenRemoveAll();
  EXPECT_EQ(EngScreenAdd(), 0);
}

TEST_F(EngScreenTest, WithNoHooksNoScreenStarts) {
  // Without hooks there is no way to turn the toolkit on, so even a start that asks for it leaves
  // the machine stopped.
  EngScreenSetHooks(nullptr);
  EngScreenStart(true);
  EXPECT_FALSE(EngScreenIsStarted());
  EXPECT_TRUE(log.Contains("MWin is not on"));
}

}  // namespace
}  // namespace tess::test
