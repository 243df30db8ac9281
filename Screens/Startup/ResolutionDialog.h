// The start-up dialog, run before the main window exists: the display mode, anti-aliasing,
// full screen or windowed, the cursor and the mouse synchronisation of the start-up settings
// (Services/Resolution.h), with help boxes and the maker's web pages.
#pragma once
#include "Engine/Core/EngTypes.h"

// Loads the file, runs the dialog and on PLAY applies and saves: 1 PLAY, -1 cancelled, 0 no
// dialog (not set up).
i8 ResolutionDoDialog();
// The dialog alone: 1 PLAY, -1 cancelled, 0 without a program object.
i8 ResolutionRunDialog();
// The first-run internet test (Screens/Startup/ResolutionInternetTest.cpp): its boxes, one read of the
// version-check script, the game transport as a server on the game port and as a client
// searching for the test address; the program type's state becomes done.
void ResolutionInternetTest();
constexpr u16 RESOLUTION_INTERNET_TEST_PORT = 4088;
