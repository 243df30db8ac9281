// Keeps the GL driver libraries loaded until the test program ends. SDL unloads them when its
// video goes down, and what the drivers keep for the whole process then looks leaked to the
// leak checker of the sanitizer build. Call it once the GL library is loaded, and again once
// a GL context exists (the driver proper comes with it). The few buffers the drivers really
// keep to the end are left out of the leak check.
#pragma once
#include <string>

namespace tess::test {
void PinGlDrivers();
// For a test that runs the program's own start-up, which loads the GL library, makes and drops
// contexts and unloads the library before the test could pin anything: loads the library and
// its driver once through a throw-away hidden window's context and pins them. False when the
// video or GL is not there (the program will fail to start the same way), with the step that
// failed, the video driver and SDL's reason in why.
bool LoadAndPinGlDrivers(std::string* why = nullptr);
}  // namespace tess::test
