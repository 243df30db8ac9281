// The hooks the program sets at start-up: the links from the lower libraries to the higher ones
// that the libraries themselves cannot make (the rules know nothing of the envelope, the window
// nothing of the device module).
#pragma once

void StartupWireHooks();
