// The pictures the start-up loads before its first frame, decoded on worker threads from the
// program's first step on, while the settings, the display modes and the start-up dialog take
// the main thread.
#pragma once

// Starts their decoding (the texture loading takes each when it comes to it).
void ProgramPrefetchPictures();
// Lets go of whatever was decoded and not taken.
void ProgramPrefetchPicturesEnd();
