// The application object: the one object through which the engine calls the application
// (its slots), which owns the main window and runs the frame loop.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngWindow;
struct EngWindowSettings;

using EngProgramExitFn = void (*)();
using EngProgramIdleFn = void (*)();

// Loop modes of EngProgram::MainLoop.
enum EngLoopMode : i32 {
  ELM_CONSTANT_FRAME_RATE = 0,
  ELM_FIXED_STEP = 1,
  ELM_DRAW_ON_DEMAND = 2,
  ELM_VARIABLE = 3,
};

class EngProgram {
 public:
  EngProgram();
  virtual ~EngProgram();
  EngProgram(const EngProgram&) = delete;
  EngProgram& operator=(const EngProgram&) = delete;

  // Slots, in this order. An i8 result: above 0 success, 0 failure the engine logs as
  // "<slot>() failed", below 0 failure nobody logs.
  virtual i8 Init(const char* commandLine);
  virtual i8 PreCreateWindowCB(EngWindowSettings* settings);
  virtual bool PostCreateWindowCB();
  virtual i8 PreDeviceInitCB();
  virtual i8 PostDeviceInitCB();
  virtual i8 PreCreateGraphicsObjectsCB();
  virtual bool CreateGraphicsObjectsCB();
  virtual i8 PostCreateGraphicsObjectsCB();
  virtual void PreDestroyGraphicsObjectsCB();
  virtual void DestroyGraphicsObjects();
  virtual void PostDestroyGraphicsObjectsCB();
  virtual bool Tick();
  virtual void Render();
  virtual bool Input(i32 code, i32 a, i32 b);
  virtual void ActivationChanged(bool active);
  virtual void DisplaySizeChanged();
  virtual void PreDeviceDestroyCB();
  virtual void PostDeviceDestroyCB();
  virtual void Shutdown();

  i8 Start(void* instance, const char* commandLine);
  EngWindow* CreateMainWindow(const char* title, EngWindowSettings settings, u8* result);
  bool MainLoop();
  void Close();
  void ExitWithError(const char* title, const char* text);
  void SetQuitFlag();
  void RequestQuit();
  void SetExitCallback(EngProgramExitFn fn);
  void SetLoopMode(i32 mode);
  void ConstantFrameRateLoopSetConstantFrameRate(i32 fps);
  void SetGpuSyncMethod(bool on, i32 method, bool tryOther);
  i32 GetGpuSyncMethod() const;

  // Draw-on-demand (mode 2) requests; they change nothing in the other modes.
  void RequestFrame(bool fromMouseMove);
  i32 RequestRedraw();
  void RequestRepaint();
  void ExtendDrawing();
  void SetIdleSleep(i32 ms);
  void IdleSleep();

  void DoActivationChanged(bool active);
  void DoDisplaySizeChanged();
  void DoTick();
  void DoDraw();
  void DoTickAndDraw();
  void SleepAfterFrame();
  void UpdateFrameTiming();

  u8 quit = 0;
  EngWindow* window = nullptr;
  u8 deviceInitialised = 0;
  EngProgramExitFn exitCallback = nullptr;
  i32 targetFramesPerSecond = 60;
  u8 adaptiveRate = 0;
  i32 sleepAfterFrameMs = 0;
  u8 frameTimeSmoothing = 0;
  f32 frameTimeHistory[4] = {0, 0, 0, 0};
  i32 idleSleepMs = 3;
  u8 framesStillToDraw = 1;
  f64 keepDrawingUntil = 0.0;
  u8 tickInMode2 = 1;
  u8 drawInMode2 = 1;
  u8 redrawOnMouseMove = 1;
  i32 mode2FramesPerSecond = 60;
  f32 mode2RefreshSpan = 0.5f;
  EngProgramIdleFn idleCallback = nullptr;
  i32 gpuSyncMethod = -1;
  u8 tryOtherSyncMethod = 0;
  i32 loopMode = ELM_CONSTANT_FRAME_RATE;

 private:
  bool RunConstantFrameRate();
  bool RunFixedStep();
  bool RunDrawOnDemand();
  bool RunVariable();
  bool ProgramGone();
  f64 mode2RefreshUntil_ = 0.0;
  f64 timingPrevious_ = 0.0;
  u8 timingStarted_ = 0;
};

// The program object (nullptr before construction and after EngProgram::Close).
extern EngProgram* g_EngProgram;
// A fatal error's exit (the debug log's exitWithError): through the program object's
// ExitWithError while there is one, else nothing.
void EngProgramExitWithError(const char* title, const char* reason);
// The instance handle given to EngProgram::Start.
extern void* g_EngProgramInstance;
// Set once a main window has been created (read by the message boxes).
extern u8 g_EngWindowEverCreated;
