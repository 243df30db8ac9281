// The recording graphics implementation: CPU only, for tests. It keeps texture, surface and
// vertex memory, writes every device call into a log, counts live objects, describes the
// adapters a test sets up, and fails or reports a lost device on demand.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gfx/Gfx.h"

namespace plat::gfx {

struct RecordingAdapter {
  std::string description = "Recording adapter";
  DisplayMode desktop{1024, 768, 60, FMT_X8R8G8B8};
  std::vector<DisplayMode> modes{
      {640, 480, 60, FMT_X8R8G8B8}, {800, 600, 60, FMT_X8R8G8B8}, {1024, 768, 60, FMT_X8R8G8B8}};
  uint32_t registryWidth = 1024, registryHeight = 768;
  std::vector<uint32_t> deviceTypes{DEVTYPE_HAL};
  uint32_t devCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
  uint32_t presentIntervals = PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE;
  std::vector<uint32_t> depthFormats{FMT_D16, FMT_D24S8, FMT_D24X8, FMT_D32};
  std::vector<uint32_t> multiSampleTypes{0, 2, 4};
  // Depth formats that cannot go with multisampling (every type above 0).
  std::vector<uint32_t> multiSampleConflicts;
};

// One draw as the device saw it: the texture bound to stage 0, the viewport and the world
// matrix in force, and the x, y of the first vertices drawn (at most four: a quad).
struct RecordedDraw {
  const Texture* texture;
  Viewport viewport;
  Matrix world;
  uint32_t primitiveType;
  uint32_t primitiveCount;
  std::vector<std::pair<float, float>> positions = {};
};

// One per test; while installed, Direct3DCreate makes recording objects that report here.
class Recorder {
 public:
  std::vector<RecordingAdapter> adapters{RecordingAdapter{}};
  std::vector<std::string> calls;  // device calls, e.g. "SetRenderState(7, 1)"
  std::vector<RecordedDraw> draws;  // every DrawPrimitive, in order
  bool failCreateSystem = false;
  uint32_t systemsMade = 0;
  int liveObjects = 0;  // systems, devices and resources not yet released
  int liveResources = 0;
  Device* lastDevice = nullptr;
  PresentParameters lastPresent{};
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  // When set, textures are made in this format whatever was asked, as a device may do.
  uint32_t textureFormat = 0;

  // The next calls of that name answer the result instead of working.
  void FailNext(const std::string& call, Result result, int times = 1);
  void ClearFailures() { failures_.clear(); }
  // Results that Present and TestCooperativeLevel answer, one per call, before kOk again.
  std::deque<Result> presentResults;
  std::deque<Result> cooperativeResults;
  // Queries answer kFalse this many times before kOk.
  int queryPendingPolls = 0;

  void Clear() {
    calls.clear();
    draws.clear();
  }
  // How many recorded calls start with the text.
  int Count(const std::string& prefix) const;
  bool Has(const std::string& call) const { return Count(call) > 0; }

  // Used by the implementation.
  bool TakeFailure(const std::string& call, Result* result);
  void Log(const std::string& call) { calls.push_back(call); }

 private:
  std::map<std::string, std::deque<Result>> failures_;
};

namespace test {
// Installs the recorder as the graphics implementation (nullptr returns to GL).
void UseRecording(Recorder* recorder);
}  // namespace test

}  // namespace plat::gfx
