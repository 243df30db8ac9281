// The application class: the game's operations in the engine's slots, the frame's routing
// between the menus and the game view, and the entry point's steps.
#pragma once
#include "Engine/Window/EngProgram.h"

class EngFont;

class Program : public EngProgram {
 public:
  ~Program() override;
  i8 Init(const char* commandLine) override;
  i8 PreDeviceInitCB() override;
  i8 PostDeviceInitCB() override;
  bool CreateGraphicsObjectsCB() override;
  void DestroyGraphicsObjects() override;
  bool Tick() override;
  void Render() override;
  bool Input(i32 code, i32 a, i32 b) override;
  void DisplaySizeChanged() override;
  void PreDeviceDestroyCB() override;
  void Shutdown() override;
  bool IsInternetAvailable();

  // The black frames after the device is made, before the fade-in (seconds).
  f64 startDelay = 0.2;
  bool started = false;
  // The first black frame shows the window at once; the later ones draw the screens beneath
  // the black, so that what their drawing first needs is ready before the fade-in.
  bool firstFrameShown = false;
  f64 startTime = 0.0;
};

// Seconds the view fades in from black once started.
constexpr f64 kProgramFadeInSeconds = 0.5;

// The game font (the toolkit's user font "Main" once the toolkit exists).
EngFont* ProgramGameFont();

// Every hook table of the program, filled in one place (App/ProgramHooks.cpp) and set at its
// start: the engine's, the rules', the menus', the network floor's and the lobby's.
void ProgramSetHooks();
// The menus' share of it, which the screens' tests and benchmarks wire as the program does: the
// screen machine's, the menus' after-start and after-stop, the profiles', the splash's and the
// advertisements'.
void ProgramSetScreensHooks();

// The entry point's steps: the program object from make (a Program when null), its start,
// the window and its device, the frame loop, the close. Answers the process's exit code.
using ProgramMakeFn = Program* (*)();
i32 ProgramRunMain(ProgramMakeFn make, const char* commandLine);
// The program object the entry point made (nullptr outside ProgramRunMain).
Program* ProgramGet();
