// The adapter enumeration and the device-settings search over adapters a test describes.
#include <gtest/gtest.h>

#include "Engine/Device/EngDeviceEnumDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/DeviceFixture.h"

using namespace plat::gfx;
using tess::test::FakeHost;

namespace {

// Lets a test describe its adapters in rec, then call Enumerate and search. The enumeration and
// the active host are global, so they are set up and cleared around each test.
class SettingsSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseRecording(&rec);
    host.Install();
  }
  // The enumeration goes before the Direct3D object it was made from, and the recorder last, since
  // both belong to it. d3d is null in tests that did not enumerate.
  void TearDown() override {
    DxutEnumerationCleanup();
    if (d3d) d3d->Release();
    EngDeviceSetActiveHost(nullptr);
    test::UseRecording(nullptr);
  }
  // Not part of SetUp, because rec.adapters has to be filled in first; changes made after this
  // call do not reach the lists already built.
  void Enumerate() {
    d3d = Direct3DCreate(kSdkVersion);
    ASSERT_NE(d3d, nullptr);
    DxutEnumerationInit();
    ASSERT_EQ(DxutEnumerationDoEnumerate(d3d, EngDeviceDX9_IsDeviceAcceptable), kOk);
    ASSERT_TRUE(DxutEnumerationIsDone());
  }
  // Points into the enumeration's own data, so it has to be fetched again after a cleanup.
  DxutAdapterInfo* Adapter(u32 ordinal) {
    DxutAdapterInfo* a = nullptr;
    EXPECT_TRUE(DxutEnumerationGetAdapterInfoNew(ordinal, &a));
    return a;
  }
  // What the device creation asks for: adapter 0 and the windowed flag kept, the size and
  // the format as close as can be, the window's multisampling kept.
  Result Search(bool windowed, u32 width, u32 height, u32 format, DxutSettingsRecord* out) {
    DxutSettingsRecord in{};
    DxutMatchRules rules{};
    rules.adapterOrdinal = DXUTMT_PRESERVE_INPUT;
    in.windowed = windowed;
    rules.windowed = DXUTMT_PRESERVE_INPUT;
    in.adapterFormat = format;
    // A format of 0 means that the caller has no wish, so the rule leaves the choice to the
    // search; otherwise 0 would be taken for a format to come close to.
    rules.adapterFormat = format ? DXUTMT_CLOSEST_TO_INPUT : DXUTMT_IGNORE_INPUT;
    in.backBufferWidth = width;
    in.backBufferHeight = height;
    rules.resolution = DXUTMT_CLOSEST_TO_INPUT;
    rules.multiSample = DXUTMT_PRESERVE_INPUT;
    return DXUTFindValidDeviceSettings(out, &in, &rules);
  }

  Recorder rec;
  FakeHost host;
  System* d3d = nullptr;
};

// Copies a list of 32-bit values into a vector, so that its contents and their order compare in
// one step.
std::vector<u32> U32s(EngLList* list) {
  std::vector<u32> v;
  for (i32 i = 0; i < list->count; ++i) {
    u32 x = 0;
    EngLListCopyElementData(list, i, sizeof x, &x);
    v.push_back(x);
  }
  return v;
}

}  // namespace

// The descriptions are compared without regard to case, yet each keeps its own spelling. The
// number added is the adapter's ordinal, and an adapter whose description is not shared gets none.
TEST_F(SettingsSearchTest, IdenticalAdaptersGetNumberedDescriptions) {
  rec.adapters = {RecordingAdapter{}, RecordingAdapter{}};
  rec.adapters[1].description = "RECORDING ADAPTER";
  Enumerate();
  EXPECT_STREQ(Adapter(0)->uniqueDescription, "Recording adapter (#0)");
  EXPECT_STREQ(Adapter(1)->uniqueDescription, "RECORDING ADAPTER (#1)");
  // Enumerate overwrites d3d, so the old lists and the old object are given up first or they would
  // leak.
  DxutEnumerationCleanup();
  rec.adapters.resize(1);
  d3d->Release();
  Enumerate();
  EXPECT_STREQ(Adapter(0)->uniqueDescription, "Recording adapter");
}

TEST_F(SettingsSearchTest, ModesAreSortedAndWindowedCombosWaitNoMoreThanOneRetrace) {
  // Listed out of order on purpose: the 75 Hz mode stands before the 60 Hz one of the same size,
  // and the larger size before the smaller.
  rec.adapters[0].modes = {{800, 600, 75, FMT_X8R8G8B8},
                           {640, 480, 60, FMT_X8R8G8B8},
                           {800, 600, 60, FMT_X8R8G8B8},
                           {640, 480, 60, FMT_R5G6B5}};
  // The adapter offers more intervals than a window may use, so the windowed combos have to drop
  // some: they keep three where full screen keeps six.
  rec.adapters[0].presentIntervals = 0x8000000Fu;
  Enumerate();
  EngLList* modes = &Adapter(0)->displayModes;
  ASSERT_EQ(modes->count, 4);
  std::vector<std::array<u32, 4>> got;
  for (i32 i = 0; i < modes->count; ++i) {
    DisplayMode m{};
    EngLListCopyElementData(modes, i, sizeof m, &m);
    got.push_back({m.width, m.height, m.format, m.refreshRate});
  }
  // Sorted by size first. At 640 by 480 the two formats follow in order of their values, and at
  // 800 by 600 the lower refresh rate comes first.
  std::vector<std::array<u32, 4>> want = {{640, 480, FMT_X8R8G8B8, 60},
                                          {640, 480, FMT_R5G6B5, 60},
                                          {800, 600, FMT_X8R8G8B8, 60},
                                          {800, 600, FMT_X8R8G8B8, 75}};
  EXPECT_EQ(got, want);

  // The list hands back an untyped pointer to its element, so the size passed and the type cast to
  // must both match what was stored.
  auto* device = static_cast<DxutDeviceInfo*>(
      EngLListGetElementData(&Adapter(0)->devices, 0, sizeof(DxutDeviceInfo)));
  ASSERT_NE(device, nullptr);
  int windowed = 0, full = 0;
  for (i32 i = 0; i < device->deviceCombos.count; ++i) {
    auto* combo = static_cast<DxutDeviceCombo*>(
        EngLListGetElementData(&device->deviceCombos, i, sizeof(DxutDeviceCombo)));
    std::vector<u32> intervals = U32s(&combo->presentIntervals);
    if (combo->windowed) {
      ++windowed;
      EXPECT_EQ(intervals, (std::vector<u32>{PRESENT_INTERVAL_IMMEDIATE, PRESENT_INTERVAL_DEFAULT,
                                             PRESENT_INTERVAL_ONE}));
    } else {
      ++full;
      EXPECT_EQ(intervals.size(), 6u);
    }
    EXPECT_EQ(U32s(&combo->multiSampleTypes), (std::vector<u32>{0, 2, 4}));
  }
  // Without these two counts the checks inside the loop would pass on an empty list.
  EXPECT_GT(windowed, 0);
  EXPECT_GT(full, 0);
}

// A window shares the desktop's format, so the 16-bit one wins although a 32-bit mode of the same
// size is listed. The 2000 by 1500 asked for is cut to the desktop's 1024 by 768.
TEST_F(SettingsSearchTest, WindowedSearchKeepsTheDesktopFormatAndItsSize) {
  rec.adapters[0].desktop = {1024, 768, 60, FMT_R5G6B5};
  rec.adapters[0].modes = {{1024, 768, 60, FMT_R5G6B5}, {1024, 768, 60, FMT_X8R8G8B8}};
  Enumerate();
  DxutSettingsRecord out{};
  ASSERT_EQ(Search(true, 2000, 1500, 0, &out), kOk);
  EXPECT_EQ(out.windowed, 1u);
  EXPECT_EQ(out.adapterFormat, u32(FMT_R5G6B5));
  EXPECT_EQ(out.backBufferFormat, u32(FMT_R5G6B5));
  EXPECT_EQ(out.backBufferWidth, 1024u) << "limited to the desktop's registry size";
  EXPECT_EQ(out.backBufferHeight, 768u);
  EXPECT_EQ(out.autoDepthStencilFormat, u32(FMT_D16)) << "16-bit back buffer";
  EXPECT_EQ(out.presentationInterval, u32(PRESENT_INTERVAL_IMMEDIATE));
}

TEST_F(SettingsSearchTest, FullScreenTakesTheNearestListedMode) {
  rec.adapters[0].modes = {{640, 480, 60, FMT_X8R8G8B8},
                           {800, 600, 60, FMT_X8R8G8B8},
                           {1024, 768, 60, FMT_X8R8G8B8},
                           {800, 600, 60, FMT_R5G6B5}};
  Enumerate();
  struct Case {
    u32 width, height, format;
    u32 wantWidth, wantHeight, wantFormat;
  };
  // 700 by 540 is 60 and 60 away from 640 by 480 but 100 and 60 away from 800 by 600, so the
  // smaller mode wins. 720 by 540 is 80 and 60 away from both, which makes the tie. 1000 by 700 is
  // only 24 and 68 away from 1024 by 768.
  const Case cases[] = {
      {700, 540, FMT_X8R8G8B8, 640, 480, FMT_X8R8G8B8},
      {720, 540, FMT_X8R8G8B8, 640, 480, FMT_X8R8G8B8},  // a tie: the one listed first
      {1024, 768, FMT_X8R8G8B8, 1024, 768, FMT_X8R8G8B8},
      {800, 600, FMT_R5G6B5, 800, 600, FMT_R5G6B5},
      {1000, 700, 0, 1024, 768, FMT_X8R8G8B8},  // no format asked: the desktop's
  };
  for (const Case& c : cases) {
    DxutSettingsRecord out{};
    ASSERT_EQ(Search(false, c.width, c.height, c.format, &out), kOk);
    EXPECT_EQ(out.windowed, 0u);
    EXPECT_EQ(out.backBufferWidth, c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(out.backBufferHeight, c.wantHeight) << c.width << "x" << c.height;
    EXPECT_EQ(out.adapterFormat, c.wantFormat) << c.width << "x" << c.height;
    // Full screen gets the default interval, where a windowed search gets the immediate one.
    EXPECT_EQ(out.presentationInterval, u32(PRESENT_INTERVAL_DEFAULT));
  }
}

TEST_F(SettingsSearchTest, DefaultAdapterAndHardwareDeviceWin) {
  rec.adapters = {RecordingAdapter{}, RecordingAdapter{}};
  // The reference device is listed first, so the hardware device has to win on merit and not by
  // its place in the list.
  rec.adapters[0].deviceTypes = {DEVTYPE_REF, DEVTYPE_HAL};
  rec.adapters[0].devCaps = 0;
  rec.adapters[1].description = "Other";
  Enumerate();
  DxutSettingsRecord in{}, out{};
  // Null rules leave every choice to the search, which settles on a window in the desktop's size
  // on adapter 0.
  ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, nullptr), kOk);
  EXPECT_EQ(out.adapterOrdinal, 0u);
  EXPECT_EQ(out.deviceType, u32(DEVTYPE_HAL));
  EXPECT_EQ(out.behaviourFlags, u32(CREATE_SOFTWARE_VERTEXPROCESSING)) << "no hardware T&L";
  EXPECT_EQ(out.windowed, 1u);
  EXPECT_EQ(out.backBufferWidth, 640u);
  EXPECT_EQ(out.autoDepthStencilFormat, u32(FMT_D32));
  EXPECT_EQ(out.enableAutoDepthStencil, 1u);
  EXPECT_EQ(out.presentFlags, u32(PRESENTFLAG_DISCARD_DEPTHSTENCIL));
  EXPECT_EQ(out.deviceWindow, nullptr);
}

TEST_F(SettingsSearchTest, MultisamplingIsKeptOrNothingFits) {
  Enumerate();
  DxutSettingsRecord in{}, out{};
  DxutMatchRules rules{};
  // Keeping the input is strict: 4 samples are on offer and stay, while 8 are not and the whole
  // search fails, with no lower count put in their place.
  rules.multiSample = DXUTMT_PRESERVE_INPUT;
  in.multiSampleType = 4;
  in.swapEffect = SWAPEFFECT_DISCARD;
  ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk);
  EXPECT_EQ(out.multiSampleType, 4u);
  in.multiSampleType = 8;
  EXPECT_NE(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk);

  rules.multiSample = DXUTMT_CLOSEST_TO_INPUT;
  // 2 and 4 are both one away from 3, and the lower one comes first in the list.
  in.multiSampleType = 3;
  ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk);
  EXPECT_EQ(out.multiSampleType, 2u) << "the first of the nearest";
  // The swap effect asked for counts although the test sets no rule for it: with flip the only
  // fitting count is 0.
  in.swapEffect = SWAPEFFECT_FLIP;
  ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk);
  EXPECT_EQ(out.multiSampleType, 0u) << "multisampling needs the discard swap";
}

TEST_F(SettingsSearchTest, RefusedCallsWriteNothingAndFail) {
  DxutSettingsRecord in{}, out{};
  // A marker value; it still has to be there after both refused calls.
  out.backBufferWidth = 12345;
  // Initialised but not enumerated, which is the state the first search has to refuse.
  DxutEnumerationInit();
  EXPECT_NE(DXUTFindValidDeviceSettings(&out, &in, nullptr), kOk);
  EXPECT_EQ(host.boxes.back(), "DXUTFindValidDeviceSettings|Enumeration not done");
  // The enumeration is still not done, yet the box tells of the arguments, so those are checked
  // first.
  EXPECT_NE(DXUTFindValidDeviceSettings(nullptr, &in, nullptr), kOk);
  EXPECT_EQ(host.boxes.back(), "DXUTFindValidDeviceSettings|Invalid Arguments");
  EXPECT_EQ(out.backBufferWidth, 12345u);
}

// 16 bits select the 16-bit format and 32 bits the 32-bit one. 24 bits have no listed format of
// their own and also end up with 32, which is what the host is told as well.
TEST_F(SettingsSearchTest, FullScreenColourDepthPicksTheAdapterFormat) {
  rec.adapters[0].modes = {{800, 600, 60, FMT_X8R8G8B8}, {800, 600, 60, FMT_R5G6B5}};
  struct Case {
    i32 bits;
    u32 format;
  };
  for (Case c : {Case{16, FMT_R5G6B5}, Case{32, FMT_X8R8G8B8}, Case{24, FMT_X8R8G8B8}}) {
    host.windowed = false;
    EngDevice device(host);
    ASSERT_TRUE(device.Create(0, 800, 600, c.bits, 85)) << c.bits;
    EXPECT_EQ(g_EngDeviceDX9->settings->adapterFormat, c.format) << c.bits;
    EXPECT_EQ(rec.lastPresent.windowed, 0u);
    EXPECT_EQ(rec.lastPresent.fullScreenRefreshRateInHz, 0u)
        << "the refresh rate asked is not used";
    EXPECT_EQ(host.screenBits, c.format == FMT_R5G6B5 ? 16 : 32);
    device.Release();
  }
  // Settings outlive the device so that the next one can start with them; they are dropped here so
  // that later tests begin with the defaults.
  EngDeviceDX9ForgetKeptSettings();
}

TEST_F(SettingsSearchTest, FinalSettingsFollowEachRule) {
  // 85 Hz is added before 75 Hz to show that a tie is settled by the sorted order and not by the
  // order of adding.
  rec.adapters[0].modes.push_back({800, 600, 85, FMT_X8R8G8B8});
  rec.adapters[0].modes.push_back({800, 600, 75, FMT_X8R8G8B8});
  Enumerate();
  // Each row sets only the inputs and rules it is about and then looks at one field of the result.
  // The lambdas capture nothing, so they convert to plain function pointers, and the member
  // pointer lets rows check different fields.
  struct Case {
    const char* name;
    void (*ask)(DxutSettingsRecord* in, DxutMatchRules* rules);
    u32 DxutSettingsRecord::*field;
    u32 want;
  };
  const Case cases[] = {
      {"depth and stencil kept",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         in->autoDepthStencilFormat = FMT_D24S8;
         r->depthFormat = r->stencilFormat = DXUTMT_PRESERVE_INPUT;
       },
       &DxutSettingsRecord::autoDepthStencilFormat, FMT_D24S8},
      {"depth and stencil closest",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         // 15 bits of depth and 1 of stencil are not offered; 16 and 0 are one away in each, much
         // nearer than 24 and 8.
         in->autoDepthStencilFormat = FMT_D15S1;
         r->depthFormat = r->stencilFormat = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::autoDepthStencilFormat, FMT_D16},
      {"closest depth, fewest stencil bits",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         // No rule is given for the stencil, so its 4 bits carry no weight: among the formats with
         // 24 bits of depth, the one without stencil wins.
         in->autoDepthStencilFormat = FMT_D24X4S4;
         r->depthFormat = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::autoDepthStencilFormat, FMT_D24X8},
      {"back buffers limited to three",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         // Direct3D 9 allows at most three back buffers, so 5 comes down to 3. The next row comes
         // from the other side, where the 0 asked for is raised to 1.
         in->backBufferCount = 5;
         r->backBufferCount = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::backBufferCount, 3},
      {"at least one back buffer",
       [](DxutSettingsRecord*, DxutMatchRules* r) { r->backBufferCount = DXUTMT_CLOSEST_TO_INPUT; },
       &DxutSettingsRecord::backBufferCount, 1},
      {"a listed interval is kept",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         in->presentationInterval = PRESENT_INTERVAL_ONE;
         r->presentInterval = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::presentationInterval, PRESENT_INTERVAL_ONE},
      {"an interval not listed gives the windowed default",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         // Waiting two retraces is not in the list for windowed combos, so the answer is the
         // windowed default and not the nearest number of retraces.
         in->presentationInterval = PRESENT_INTERVAL_TWO;
         r->presentInterval = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::presentationInterval, PRESENT_INTERVAL_IMMEDIATE},
      {"nearest refresh rate, the first of a tie",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         in->windowed = 0;
         r->windowed = DXUTMT_PRESERVE_INPUT;
         in->backBufferWidth = 800;
         in->backBufferHeight = 600;
         r->resolution = DXUTMT_CLOSEST_TO_INPUT;
         // 75 and 85 are both 5 away from 80.
         in->fullScreenRefreshRate = 80;
         r->refreshRate = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::fullScreenRefreshRate, 75},
      {"full screen ignoring the rate takes the desktop's",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         in->windowed = 0;
         r->windowed = DXUTMT_PRESERVE_INPUT;
       },
       &DxutSettingsRecord::fullScreenRefreshRate, 60},
      {"hardware processing asked and had",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         in->behaviourFlags = CREATE_MIXED_VERTEXPROCESSING;
         r->vertexProcessing = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::behaviourFlags, CREATE_MIXED_VERTEXPROCESSING},
      {"no processing asked: hardware added",
       [](DxutSettingsRecord* in, DxutMatchRules* r) {
         // The input names no kind of vertex processing. The bit it does have is kept and the
         // hardware flag is joined to it.
         in->behaviourFlags = 0x10;
         r->vertexProcessing = DXUTMT_CLOSEST_TO_INPUT;
       },
       &DxutSettingsRecord::behaviourFlags, 0x10 | CREATE_HARDWARE_VERTEXPROCESSING},
  };
  for (const Case& c : cases) {
    // Fresh zeroed records for each row, so that no rule or input carries over from the row
    // before.
    DxutSettingsRecord in{}, out{};
    DxutMatchRules rules{};
    c.ask(&in, &rules);
    ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk) << c.name;
    EXPECT_EQ(out.*c.field, c.want) << c.name;
  }
}

// Without hardware lighting, the closest rule replaces both processing flags by the software one,
// while the preserve rule may not change them and so finds nothing.
TEST_F(SettingsSearchTest, HardwareProcessingFallsBackToSoftwareWithoutHardwareLighting) {
  rec.adapters[0].devCaps = 0;
  Enumerate();
  DxutSettingsRecord in{}, out{};
  DxutMatchRules rules{};
  rules.vertexProcessing = DXUTMT_CLOSEST_TO_INPUT;
  in.behaviourFlags = CREATE_HARDWARE_VERTEXPROCESSING | CREATE_MIXED_VERTEXPROCESSING;
  ASSERT_EQ(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk);
  EXPECT_EQ(out.behaviourFlags, u32(CREATE_SOFTWARE_VERTEXPROCESSING));
  rules.vertexProcessing = DXUTMT_PRESERVE_INPUT;
  EXPECT_NE(DXUTFindValidDeviceSettings(&out, &in, &rules), kOk)
      << "hardware processing kept needs hardware lighting";
}
