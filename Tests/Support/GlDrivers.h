// Keeps the GL driver libraries loaded until the test program ends. SDL unloads them when its
// video goes down, and what the drivers keep for the whole process then looks leaked to the
// leak checker of the sanitizer build. Call it once the GL library is loaded, and again once
// a GL context exists (the driver proper comes with it). The few buffers the drivers really
// keep to the end are left out of the leak check.
#pragma once

namespace tess::test {
void PinGlDrivers();
}  // namespace tess::test
