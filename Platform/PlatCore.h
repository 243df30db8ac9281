// Start-up of SDL's video subsystem with the hints the program's window behaviour needs.
#pragma once

namespace plat {

// Starts SDL video once (later calls only answer); false when no video driver works.
// Mouse auto-capture and minimise-on-focus-loss are switched off first: a drag out of the
// window must end at the edge, and only the engine minimises. From then on a write to a
// connection left by its other end fails with EPIPE instead of ending the program by a signal.
bool VideoInit();
bool VideoReady();
void VideoShutdown();

// Called once when the X display goes away under the program, which then ends at once (no
// exit handlers, no static destructors): it may only do short, bounded work such as closing
// network links and logging a line, and must not touch the display.
using DisplayLostFn = void (*)();
void SetDisplayLostHandler(DisplayLostFn fn);

// An X error: the display refused one request (X's error code, the request's major and minor
// codes). The program goes on; the handler hears the first error of each kind, from inside
// Xlib, and must not touch the display.
struct DisplayError {
  int error = 0, request = 0, minor = 0;
};
using DisplayErrorFn = void (*)(const DisplayError& e);
void SetDisplayErrorHandler(DisplayErrorFn fn);

}  // namespace plat
