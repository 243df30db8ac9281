// The device state that text drawing needs, set up around a run of lines and undone after
// it: one preparation at a time, and one save slot for the texture cursor.
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Font/EngFontBuild.h"

namespace {
// The flags note what the preparation itself switched on, so that the restore undoes that much and
// leaves the caller's own state alone. The saved fields form the single save slot.
struct PrepareState {
  u8 prepared;
  u8 mode;
  u8 began2D;
  u8 turnedLightingOn;
  u8 changedAlphaMode;
  u8 saved;
  u8 savedPrepared;
  u8 savedMode;
};
PrepareState s_state{};

}  // namespace

EngDeviceDX9* EngFontDevice() {
  if (!g_EngDeviceCurrent || EngDeviceGraphicsType() != 1 || !g_EngD3DDevice) return nullptr;
  return g_EngDeviceDX9;
}

// Flips y for modes other than 2: in mode 1, y 100 becomes 380. The mode outlives a restore, so
// the result is meaningful for the current preparation.
f32 EngFontDrawingY(f32 y) {
  if (s_state.mode == 2) return y;
  return (s_state.mode == 0 ? f32(g_EngMiscScreenHeight) : 480.0f) - y;
}

void EngFontPrepareForDrawing(u8 mode) {
  EngDeviceDX9* d = EngFontDevice();
  if (!d) return;
  s_state.began2D = EngDevicePrepareFor2DIfNeeded(0) ? 1 : 0;
  EngFontDX9_SetDiffuseFromMaterial(1);
  s_state.turnedLightingOn = 0;
  if (!d->lightingOn) {
    d->TurnOnLighting();
    s_state.turnedLightingOn = 1;
  }
  d->TurnOnAlphaModulateIfOff(&s_state.changedAlphaMode);
  d->SaveOrRestoreBlendingState(1);
  d->EnableBlendingType(0);
  // The matrices are pushed before the text projection replaces them, so the restore can pop them
  // back.
  d->PushAllMatrices();
  EngFontDX9_SetTextProjection(d, mode);
  s_state.prepared = 1;
  s_state.mode = mode;
}

void EngFontPrepareForDrawingRotated(u8 mode) { EngFontPrepareForDrawing(mode); }

void EngFontRestoreAfterDrawing() {
  EngDeviceDX9* d = EngFontDevice();
  if (!d) return;
  if (!s_state.prepared) {
    DebugError("EngFontRestoreAfterDrawing", "Not setup");
    return;
  }
  d->PopAllMatrices();
  if (s_state.changedAlphaMode) d->TurnOffAlphaModulate();
  d->SaveOrRestoreBlendingState(0);
  if (s_state.began2D) EngDeviceRestoreAfter2D();
  EngFontDX9_SetDiffuseFromMaterial(0);
  d->SetMaterialToDefault();
  if (s_state.turnedLightingOn) d->TurnOffLighting();
  s_state.prepared = 0;
  // Cleared so that a later restore cannot undo the same changes twice.
  s_state.began2D = s_state.turnedLightingOn = s_state.changedAlphaMode = 0;
}

bool EngFontIsPreparedForDrawing() { return s_state.prepared != 0; }

// Returns true when a fitting preparation was already in place. preparedOut is 1 when this call
// made one, and its caller then owes the EngFontRestoreAfterDrawing.
bool EngFontPrepareForDrawingIfNeeded(u8 mode, u8* preparedOut) {
  if (s_state.prepared) {
    // Just mode 0 against the rest is compared, so a request for mode 1 during mode 2 keeps mode
    // 2.
    if ((s_state.mode == 0) == (mode == 0)) {
      if (preparedOut) *preparedOut = 0;
      return true;
    }
    DebugError("EngFontPrepareForDrawingIfNeeded", "Ratio mix problem");
    // The old preparation is undone first, because there is one set of flags and a second
    // preparation would overwrite it.
    EngFontRestoreAfterDrawing();
  }
  EngFontPrepareForDrawing(mode);
  if (preparedOut) *preparedOut = 1;
  return false;
}

bool EngFontPrepareForDrawingRotatedIfNeeded(u8 mode, u8* preparedOut) {
  return EngFontPrepareForDrawingIfNeeded(mode, preparedOut);
}

// Lets other drawing interrupt prepared text: call with 1 before it and with 0 after it. Pairs
// cannot be nested, since a second save is refused while the slot is full.
void EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(u8 save) {
  const char* where = "EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState";
  if (save) {
    if (s_state.saved) {
      DebugError(where, "Already saved");
      return;
    }
    // Read before the restore below, which clears prepared.
    s_state.savedPrepared = s_state.prepared;
    s_state.savedMode = s_state.mode;
    if (s_state.prepared) EngFontRestoreAfterDrawing();
    s_state.saved = 1;
    return;
  }
  if (!s_state.saved) {
    DebugError(where, "Not saved");
    return;
  }
  // If text was not prepared at the time of the save, nothing is set up again and the slot is just
  // freed.
  if (s_state.savedPrepared) EngFontPrepareForDrawing(s_state.savedMode);
  s_state.saved = 0;
}
