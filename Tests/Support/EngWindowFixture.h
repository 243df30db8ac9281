// A recording application and a stub graphics device over the fake windows and clock, for
// the tests of the application object, the main window and the window procedure.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatTime.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

// One line per slot, device call and box, in the order they happened.
std::vector<std::string>& Calls();
// Only the lines that start with the prefix.
std::vector<std::string> CallsStarting(const std::string& prefix);

struct InputEvent {
  i32 code, a, b;
  bool operator==(const InputEvent&) const = default;
};

class StubDevice : public EngDeviceHolder {
 public:
  static inline bool failNextCreate = false;
  static inline i32 live = 0;  // holders alive
  StubDevice() { live++; }
  ~StubDevice() override { live--; }
  bool Create(u8 windowed, u32 width, u32 height, i32, u32) override;
  void Release() override;
  bool IsCreated() const override { return created; }
  void UpdateFullScreenViewport() override {}
  void ClearTargetAndDepth(f32, f32, f32) override { Calls().push_back("device clear"); }
  void SyncWithGPU() override {}
  void SwapBuffers() override { Calls().push_back("device swap"); }
  bool created = false;
};

class RecordingProgram : public EngProgram {
 public:
  i8 initResult = 1;
  std::vector<InputEvent> inputs;
  std::function<bool()> onTick;

  i8 Init(const char*) override { return Note("Init", initResult); }
  i8 PreCreateWindowCB(EngWindowSettings*) override { return Note("PreCreateWindowCB", 1); }
  i8 PreDeviceInitCB() override { return Note("PreDeviceInitCB", 1); }
  i8 PostDeviceInitCB() override { return Note("PostDeviceInitCB", 1); }
  i8 PreCreateGraphicsObjectsCB() override { return Note("PreCreateGraphicsObjectsCB", 1); }
  bool CreateGraphicsObjectsCB() override { return Note("CreateGraphicsObjectsCB", 1) > 0; }
  i8 PostCreateGraphicsObjectsCB() override { return Note("PostCreateGraphicsObjectsCB", 1); }
  void PreDestroyGraphicsObjectsCB() override { Note("PreDestroyGraphicsObjectsCB", 0); }
  void DestroyGraphicsObjects() override { Note("DestroyGraphicsObjects", 0); }
  void PostDestroyGraphicsObjectsCB() override { Note("PostDestroyGraphicsObjectsCB", 0); }
  bool Tick() override {
    Note("Tick", 0);
    return onTick ? onTick() : true;
  }
  void Render() override { Note("Render", 0); }
  bool Input(i32 code, i32 a, i32 b) override {
    inputs.push_back({code, a, b});
    return true;
  }
  void ActivationChanged(bool active) override {
    Note(active ? "ActivationChanged(1)" : "ActivationChanged(0)", 0);
  }
  void DisplaySizeChanged() override { Note("DisplaySizeChanged", 0); }
  void PreDeviceDestroyCB() override { Note("PreDeviceDestroyCB", 0); }
  void PostDeviceDestroyCB() override { Note("PostDeviceDestroyCB", 0); }
  void Shutdown() override { Note("Shutdown", 0); }

 private:
  i8 Note(const char* slot, i8 result) {
    Calls().push_back(slot);
    return result;
  }
};

// Fake windows, a fake clock at 100 s, the stub device, boxes answered and recorded.
class EngWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the program, its window and its device as the game's start-up does.
  RecordingProgram* StartWithDevice(bool windowed, i32 width = 800, i32 height = 600);
  // Delivers one injected message through the window procedure.
  void Send(u32 id, u64 w = 0, i64 l = 0);
  plat::test::FakeClock clock_;
  LogCapture log_;
  RecordingProgram* program_ = nullptr;
  static inline int boxAnswer = plat::IDOK;
};

}  // namespace tess::test
