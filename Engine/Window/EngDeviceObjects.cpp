/*
 * Builds one table of hooks on the first call and returns that same static table to each caller,
 * so the pointer may be kept.
 */
#include "Engine/Window/EngDeviceObjects.h"

#include "Engine/Device/EngDim.h"
#include "Engine/Window/ComDxWin.h"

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
