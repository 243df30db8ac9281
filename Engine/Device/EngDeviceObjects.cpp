/*
 * Builds the hook table once, on the first call, binding the device's cursor and dim-quad slots to
 * the modules' functions.
 */
#include "Engine/EngDeviceObjects.h"

#include "Engine/ComDxWin.h"
#include "Engine/EngDim.h"

const EngDeviceHooks* EngDeviceObjectsHooks() {
  static const EngDeviceHooks hooks = [] {
    EngDeviceHooks h;
    h.loadCursorImage = ComDxWinLoadTextureCursorImage;
    h.releaseTextureCursor = ComDxWinReleaseTextureCursorImage;
    h.releaseDimQuad = EngDimDestroyGraphics;
    return h;
  }();
  return &hooks;
}
