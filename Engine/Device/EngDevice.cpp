/*
 * Forwards the engine's free drawing functions to the single Direct3D 9 back end and manages that
 * back end's lifetime. An EngDevice makes its host the active one, creates the back end on demand
 * and publishes itself in g_EngDeviceCurrent once creation has succeeded. The free functions look
 * the back end up again through Back() on each call, so they hold no pointer that a release could
 * leave dangling. Several return whether they changed a state, which lets nested callers undo only
 * their own change.
 */
#include "Engine/Device/EngDevice.h"

#include <new>

#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"

EngDevice* g_EngDeviceCurrent = nullptr;

namespace {
// The back end, when the graphics type is Direct3D 9 and the object exists.
EngDeviceDX9* Back() {
  // The pointer is tested before its host is read, so calls made before Create or after Release
  // end here. The graphics type is asked afresh each time, so a change of type takes effect at the
  // next call.
  return g_EngDeviceDX9 && g_EngDeviceDX9->host->GraphicsType() == 1 ? g_EngDeviceDX9 : nullptr;
}
}  // namespace

// The previously active host is read in the initialiser list, before the body replaces it; the
// other way round, this device would remember its own host.
EngDevice::EngDevice(EngDeviceHost& hostIn)
    : created(0), host(hostIn), previousHost_(EngDeviceActiveHost()) {
  EngDeviceSetActiveHost(&host);
}

// Release runs while this device's host is still in place. The earlier host comes back only if
// this one is still active, so a host installed later by someone else is not displaced.
EngDevice::~EngDevice() {
  Release();
  if (EngDeviceActiveHost() == &host) EngDeviceSetActiveHost(previousHost_);
}

// The current device is cleared first, so a failure on any path leaves g_EngDeviceCurrent null. A
// back end whose own Create fails is kept and used again by the next attempt, until Release
// deletes it.
bool EngDevice::Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate) {
  g_EngDeviceCurrent = nullptr;
  if (host.GraphicsType() != 1) return false;
  if (!g_EngDeviceDX9) {
    // The nothrow form returns null when memory runs out, which the next line turns into a plain
    // false.
    g_EngDeviceDX9 = new (std::nothrow) EngDeviceDX9(this);
    if (!g_EngDeviceDX9) return false;
  }
  if (!g_EngDeviceDX9->Create(windowed, width, height, bitsPerPixel, refreshRate)) return false;
  created = 1;
  g_EngDeviceCurrent = this;
  return true;
}

// Can be called repeatedly: without a back end it only resets the flag and the current device. The
// destructor relies on this after an explicit Release.
void EngDevice::Release() {
  if (g_EngDeviceDX9) {
    g_EngDeviceDX9->Release();
    delete g_EngDeviceDX9;
    g_EngDeviceDX9 = nullptr;
  }
  created = 0;
  g_EngDeviceCurrent = nullptr;
}

bool EngDeviceBeginRendering() {
  EngDeviceDX9* d = Back();
  return d && d->BeginRendering();
}

void EngDeviceEndRendering() {
  if (EngDeviceDX9* d = Back()) d->EndRendering();
}

// True means that rendering was not already under way when this was called; it does not pass on
// the answer of EngDeviceBeginRendering. A caller that gets false should leave the ending to
// whoever began.
bool EngDeviceBeginRenderingIfNeeded() {
  EngDeviceDX9* d = Back();
  if (!d || d->IsRendering()) return false;
  EngDeviceBeginRendering();
  return true;
}

void EngDeviceSwapBuffers() {
  if (EngDeviceDX9* d = Back()) d->SwapBuffers();
}

void EngDeviceSyncWithGPU() {
  if (EngDeviceDX9* d = Back()) d->SyncWithGPU();
}

void EngDeviceClearScreen() {
  if (EngDeviceDX9* d = Back()) d->ClearScreen(plat::gfx::CLEAR_TARGET);
}

void EngDeviceClearScreenAndZBuffer() {
  if (EngDeviceDX9* d = Back()) d->ClearScreen(plat::gfx::CLEAR_TARGET | plat::gfx::CLEAR_ZBUFFER);
}

void EngDeviceSetClearColour(f32 r, f32 g, f32 b) {
  if (EngDeviceDX9* d = Back()) d->SetClearColour(r, g, b);
}

// A null colour selects black.
void EngDeviceSetClearColourP(const f32* rgb) {
  if (rgb)
    EngDeviceSetClearColour(rgb[0], rgb[1], rgb[2]);
  else
    EngDeviceSetClearColour(0.0f, 0.0f, 0.0f);
}

void EngDeviceUpdateFullScreenViewport() {
  if (EngDeviceDX9* d = Back()) d->UpdateFullScreenViewport();
}

void EngDeviceSetViewportFullScreen() {
  if (EngDeviceDX9* d = Back()) d->SetViewportFullScreen();
}

void EngDeviceSetViewportToViewportStruct(const EngViewport* viewport) {
  if (EngDeviceDX9* d = Back()) d->SetViewportToViewportStruct(viewport);
}

// Without a back end the answer is null and out is left untouched, so test the result before
// reading out.
EngViewport* EngDeviceGetViewport(EngViewport* out) {
  EngDeviceDX9* d = Back();
  return d ? d->GetViewport(out) : nullptr;
}

void EngDeviceSetPerspectiveFov(f32 degrees, u8 rebuild) {
  if (EngDeviceDX9* d = Back()) d->SetPerspectiveFov(degrees, rebuild);
}

void EngDeviceSetPerspectiveAspect(f32 aspect, u8 rebuild) {
  if (EngDeviceDX9* d = Back()) d->SetPerspectiveAspect(aspect, rebuild);
}

void EngDeviceSetPerspectiveNearFar(f32 zNear, f32 zFar, u8 rebuild) {
  if (EngDeviceDX9* d = Back()) d->SetPerspectiveNearFar(zNear, zFar, rebuild);
}

void EngDeviceSetViewMatrixLookAt(const f32* eye, const f32* target) {
  if (EngDeviceDX9* d = Back()) d->SetViewMatrixLookAt(eye, target);
}

// Makes the same back end call as EngDeviceSetTransformMatrix with a null matrix, so the two are
// interchangeable.
void EngDeviceResetTransformMatrix() {
  if (EngDeviceDX9* d = Back()) d->SetTransformMatrixToDxMatrix(nullptr);
}

void EngDeviceSetTransformMatrix(const EngMatrix* matrix) {
  if (EngDeviceDX9* d = Back()) d->SetTransformMatrixToDxMatrix(matrix ? matrix->m : nullptr);
}

void EngDeviceSetTransformMatrixPos(f32 x, f32 y, f32 z) {
  const f32 pos[3] = {x, y, z};
  EngDeviceSetTransformMatrixPosRotScaleP(pos, nullptr, nullptr);
}

void EngDeviceSetTransformMatrixPosRot(f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz) {
  const f32 pos[3] = {x, y, z}, rot[3] = {rx, ry, rz};
  EngDeviceSetTransformMatrixPosRotScaleP(pos, rot, nullptr);
}

void EngDeviceSetTransformMatrixPosRotScale(f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz, f32 sx,
                                            f32 sy, f32 sz) {
  const f32 pos[3] = {x, y, z}, rot[3] = {rx, ry, rz}, scale[3] = {sx, sy, sz};
  EngDeviceSetTransformMatrixPosRotScaleP(pos, rot, scale);
}

void EngDeviceSetTransformMatrixPosRotP(const f32* pos, const f32* rot) {
  EngDeviceSetTransformMatrixPosRotScaleP(pos, rot, nullptr);
}

// The position, rotation and scale variants all end here. They pass null for the parts they were
// not given, so a change in how null is treated reaches each of them.
void EngDeviceSetTransformMatrixPosRotScaleP(const f32* pos, const f32* rot, const f32* scale) {
  if (EngDeviceDX9* d = Back()) d->SetTransformMatrixPosRotScaleP(pos, rot, scale);
}

void EngDevicePushTransformMatrix() {
  if (EngDeviceDX9* d = Back()) d->PushTransformMatrix();
}

void EngDevicePopTransformMatrix() {
  if (EngDeviceDX9* d = Back()) d->PopTransformMatrix();
}

void EngDevicePrepareFor2D(u8 lightingOff) {
  if (EngDeviceDX9* d = Back()) d->PrepareFor2D(lightingOff);
}

void EngDeviceRestoreAfter2D() {
  if (EngDeviceDX9* d = Back()) d->RestoreAfter2D();
}

bool EngDeviceIsPreparedFor2D() {
  EngDeviceDX9* d = Back();
  return d && d->preparedFor2D;
}

// Returns true only when this call did the preparing. The caller can then restore with
// EngDeviceRestoreAfter2D on true alone, and a nested user does not end the 2D state of an outer
// one.
bool EngDevicePrepareFor2DIfNeeded(u8 lightingOff) {
  EngDeviceDX9* d = Back();
  if (!d || d->preparedFor2D) return false;
  d->PrepareFor2D(lightingOff);
  return true;
}

bool EngDevicePrepareFor2DIfNotPrepared(u8 lightingOff) {
  return EngDevicePrepareFor2DIfNeeded(lightingOff);
}

bool EngDeviceIsLightingOn() {
  EngDeviceDX9* d = Back();
  return d && d->lightingOn;
}

void EngDeviceTurnOnLighting() {
  if (EngDeviceDX9* d = Back()) d->TurnOnLighting();
}

void EngDeviceTurnOffLighting() {
  if (EngDeviceDX9* d = Back()) d->TurnOffLighting();
}

bool EngDeviceTurnOffLightingIfOn() {
  EngDeviceDX9* d = Back();
  // The device itself is required as well as the flag, so true is not returned while the Direct3D
  // device is absent.
  if (!d || !d->lightingOn || !g_EngD3DDevice) return false;
  d->TurnOffLighting();
  return true;
}

void EngDeviceSetZBuffer(u8 on) {
  if (EngDeviceDX9* d = Back()) d->SetZBuffer(on);
}

void EngDeviceTurnOnZBufferIfWanted() {
  if (EngDeviceDX9* d = Back()) d->TurnOnZBufferIfWanted();
}

bool EngDeviceTurnOffZBufferIfOn() {
  EngDeviceDX9* d = Back();
  return d && d->TurnOffZBufferIfOn();
}

void EngDeviceEnableBlendingType(u32 type) {
  if (EngDeviceDX9* d = Back()) d->EnableBlendingType(type);
}

void EngDeviceEnableBlendingFactors(u32 source, u32 destination) {
  if (EngDeviceDX9* d = Back()) d->EnableBlendingFactors(source, destination);
}

void EngDeviceDisableBlending() {
  if (EngDeviceDX9* d = Back()) d->DisableBlending();
}

// Each output may be null. With a back end, the factors are written even while blending is off;
// without one, nothing is written and false is returned, the same answer as for blending off.
bool EngDeviceGetBlendingState(u8* on, u32* source, u32* destination) {
  EngDeviceDX9* d = Back();
  if (!d) return false;
  if (on) *on = d->blendingOn;
  if (source) *source = u32(d->sourceBlend);
  if (destination) *destination = u32(d->destBlend);
  return d->blendingOn != 0;
}

void EngDeviceSetBlendingState(u8 on, u32 source, u32 destination) {
  EngDeviceDX9* d = Back();
  if (!d) return;
  // The factors matter only when on is set; with on at 0 they are ignored, so a state read while
  // blending was off can be handed back as it is.
  if (on)
    d->EnableBlendingFactors(source, destination);
  else
    d->DisableBlending();
}

bool EngDeviceSaveOrRestoreBlendingState(u8 save) {
  EngDeviceDX9* d = Back();
  return d && d->SaveOrRestoreBlendingState(save);
}

bool EngDeviceAreTwoSidedPolygonsShown() {
  EngDeviceDX9* d = Back();
  return d && d->twoSidedShown;
}

void EngDeviceShowTwoSidedPolygons(u8 show) {
  if (EngDeviceDX9* d = Back()) d->ShowTwoSidedPolygons(show);
}

void EngDeviceEnableScissorRect(f32 x, f32 y, f32 width, f32 height) {
  if (EngDeviceDX9* d = Back()) d->EnableScissorRect(x, y, width, height);
}

void EngDeviceDisableScissorRect() {
  if (EngDeviceDX9* d = Back()) d->DisableScissorRect();
}

bool EngDeviceGetPlanePosFromScreenPos(const i32* rect, i32 x, i32 y, f32 planeZ, f32* outX,
                                       f32* outY) {
  EngDeviceDX9* d = Back();
  return d && d->GetPlanePosFromScreenPos(rect, x, y, planeZ, outX, outY);
}

// The last two entries are a width and a height, not a right and a bottom edge.
void EngDeviceSetRect(i32* rect, i32 x, i32 y, i32 width, i32 height) {
  if (!rect) return;
  rect[0] = x;
  rect[1] = y;
  rect[2] = width;
  rect[3] = height;
}

void EngDeviceSetRectRatioed(i32* rect, i32 x, i32 y, i32 width, i32 height) {
  if (!rect) return;
  // The ratios are worked out at each call, so the result follows a change of screen size. At 1280
  // x 720 they are 2 and 1.5, and the rectangle 10, 20, 100, 50 becomes 20, 30, 200, 75.
  f32 sx = f32(g_EngMiscScreenWidth) / 640.0f, sy = f32(g_EngMiscScreenHeight) / 480.0f;
  rect[0] = EngMiscRound(f32(x) * sx);
  rect[1] = EngMiscRound(f32(y) * sy);
  rect[2] = EngMiscRound(f32(width) * sx);
  rect[3] = EngMiscRound(f32(height) * sy);
}
