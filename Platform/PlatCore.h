// Start-up of SDL's video subsystem with the hints the program's window behaviour needs.
#pragma once

namespace plat {

// Starts SDL video once (later calls only answer); false when no video driver works.
// Mouse auto-capture and minimise-on-focus-loss are switched off first: a drag out of the
// window must end at the edge, and only the engine minimises.
bool VideoInit();
bool VideoReady();
void VideoShutdown();

}  // namespace plat
