/*
 * Drives one Direct3D 9 device: frames, viewports, transforms, lighting, depth test and blending.
 * An EngDeviceDX9 object records what was last sent, and the on/off switches compare against that
 * record before they send. Some file-level values live outside the object, so settings survive its
 * release: EngDeviceDX9KeepSettings copies them out, the constructor copies them back, and
 * SetDefaultStates sends them to the new device. A frame runs BeginRendering, drawing,
 * EndRendering, SwapBuffers; a loss noticed in SwapBuffers is dealt with by a later
 * BeginRendering. PrepareFor2D and RestoreAfter2D bracket flat drawing and borrow one level of the
 * matrix stack.
 */
#include "Engine/Device/EngDeviceDX9.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Platform/Gfx/GfxMath.h"

using namespace plat::gfx;

EngDeviceDX9* g_EngDeviceDX9 = nullptr;
// Blend values by index 0..10, for example BLEND_SRCALPHA at index 4. The constructor fills the
// table, so it holds zeros until a back end has been made.
u32 EngBlendFactors[11];

// Row number is the blending type, and each row is {source factor, destination factor}. Type 0 is
// ordinary transparency: with a source alpha of 0.25 the result is 0.25 of the new colour plus
// 0.75 of the old one. Type 10 is a plain sum. Types 13 and 16 hold the same pair. Callers pass
// the row number, so the order of the rows must not change.
const u32 g_EngBlendingTypes[ENG_DEVICE_NUM_BLENDING_TYPES][2] = {
    {BLEND_SRCALPHA, BLEND_INVSRCALPHA},
    {BLEND_SRCALPHA, BLEND_SRCALPHA},
    {BLEND_SRCALPHA, BLEND_DESTCOLOR},
    {BLEND_ONE, BLEND_SRCALPHA},
    {BLEND_SRCCOLOR, BLEND_SRCALPHA},
    {BLEND_SRCCOLOR, BLEND_INVSRCCOLOR},
    {BLEND_INVSRCCOLOR, BLEND_INVSRCCOLOR},
    {BLEND_ONE, BLEND_INVSRCALPHA},
    {BLEND_SRCALPHA, BLEND_ONE},
    {BLEND_SRCCOLOR, BLEND_INVSRCALPHA},
    {BLEND_ONE, BLEND_ONE},
    {BLEND_INVSRCALPHA, BLEND_ONE},
    {BLEND_INVSRCCOLOR, BLEND_ONE},
    {BLEND_SRCCOLOR, BLEND_ONE},
    {BLEND_ZERO, BLEND_INVSRCCOLOR},
    {BLEND_INVSRCALPHA, BLEND_SRCALPHA},
    {BLEND_SRCCOLOR, BLEND_ONE},
    {BLEND_ONE, BLEND_INVSRCCOLOR},
};

namespace {

// One saved blending state, one level deep. The two factors are read back only if blending was on
// when it was saved.
struct BlendingSlot {
  u8 saved;
  u8 on;
  u32 source;
  u32 destination;
};
BlendingSlot s_blendingSlot{};
// Lighting as it was before PrepareFor2D. RestoreAfter2D puts it back, and
// EngDeviceDX9KeepSettings reads it while 2-D mode is active.
u8 s_savedLighting = 1;
EngDeviceKeptSettings s_kept{};

constexpr f32 kDegreesToRadians = 0.0174532924f;

Matrix IdentityMatrix() {
  Matrix m;
  MatrixIdentity(&m);
  return m;
}

}  // namespace

EngDeviceDX9::EngDeviceDX9(EngDevice* holderIn) {
  // Must come before the other assignments, as it wipes the whole object. Fields not set below,
  // such as deviceLost, settings and clearColour, start at zero because of it.
  memset(static_cast<void*>(this), 0, sizeof *this);
  holder = holderIn;
  host = &holder->host;
  windowHandle = host->WindowHandle();
  // Also builds the identity matrix that projection, view and world are copied from further down.
  ResetStateRecord();
  fullScreenViewport = EngViewport{0, 0, 640, 480, 0.0f, 1.0f};
  fovDegrees = 45.0f;
  fovRadians = 0.7853982f;
  aspect = 1.0f;
  inverseAspect = 1.0f;
  zNear = 0.01f;
  zFar = 100.0f;
  depthTestWanted = 1;
  // -1 means that no factor has been sent yet. It matches no real blend value, so the first
  // EnableBlendingFactors sends both.
  sourceBlend = -1;
  destBlend = -1;
  projection = view = world = identity;
  const u32 factors[11] = {BLEND_ZERO,         BLEND_ONE,          BLEND_SRCCOLOR,
                           BLEND_INVSRCCOLOR,  BLEND_SRCALPHA,     BLEND_INVSRCALPHA,
                           BLEND_INVDESTCOLOR, BLEND_INVDESTALPHA, BLEND_DESTCOLOR,
                           BLEND_DESTALPHA,    BLEND_SRCALPHASAT};
  memcpy(EngBlendFactors, factors, sizeof factors);
  // Comes last so that kept settings replace the defaults above. Nothing changes if no settings
  // were kept.
  EngDeviceDX9ApplyKeptSettings(this);
}

// ----- kept settings -----

void EngDeviceDX9KeepSettings(const EngDeviceDX9* d) {
  // The projection matrix itself is not kept: it is rebuilt from the field of view, aspect and
  // depth range. A matrix given to SetProjectionMatrix therefore does not carry over to a new
  // device, and neither does the world matrix.
  s_kept.valid = 1;
  s_kept.clearColour = d->clearColour;
  // The wish is kept, not depthTestOn, because 2-D mode switches the test off for a while without
  // changing the wish.
  s_kept.depthTestWanted = d->depthTestWanted;
  s_kept.alphaModulateOn = d->alphaModulateOn;
  s_kept.lightingOn = d->preparedFor2D ? s_savedLighting : d->lightingOn;
  s_kept.blendingOn = d->blendingOn;
  s_kept.sourceBlend = d->sourceBlend;
  s_kept.destBlend = d->destBlend;
  s_kept.fovDegrees = d->fovDegrees;
  s_kept.aspect = d->aspect;
  s_kept.zNear = d->zNear;
  s_kept.zFar = d->zFar;
  s_kept.viewSetByCaller = d->viewSetByCaller;
  // In 2-D mode the caller's view waits on the stack.
  s_kept.view =
      d->preparedFor2D && d->allStackLevel > 0 ? d->viewStack[d->allStackLevel - 1] : d->view;
}

// Fills the record only and sends nothing; SetDefaultStates does the sending. Kept lighting is
// left out here because lightingOn has to describe the device itself, which starts lit;
// SetDefaultStates switches it off through the cache once a device exists.
void EngDeviceDX9ApplyKeptSettings(EngDeviceDX9* d) {
  if (!s_kept.valid) return;
  d->clearColour = s_kept.clearColour;
  d->depthTestWanted = s_kept.depthTestWanted;
  d->alphaModulateOn = s_kept.alphaModulateOn;
  d->blendingOn = s_kept.blendingOn;
  d->sourceBlend = s_kept.sourceBlend;
  d->destBlend = s_kept.destBlend;
  d->fovDegrees = s_kept.fovDegrees;
  // Radians and the inverse aspect are derived again instead of being kept, so the pairs cannot
  // disagree. 45 degrees gives about 0.7854. The division relies on SetPerspectiveAspect letting
  // through only values above 0.
  d->fovRadians = s_kept.fovDegrees * kDegreesToRadians;
  d->aspect = s_kept.aspect;
  d->inverseAspect = 1.0f / s_kept.aspect;
  d->zNear = s_kept.zNear;
  d->zFar = s_kept.zFar;
  d->viewSetByCaller = s_kept.viewSetByCaller;
  if (s_kept.viewSetByCaller) d->view = s_kept.view;
}

void EngDeviceDX9ForgetKeptSettings() {
  s_kept = EngDeviceKeptSettings{};
  // A slot left filled would make the next save fail with "Already saved".
  s_blendingSlot = BlendingSlot{};
  s_savedLighting = 1;
}

// ----- default states -----

void EngDeviceDX9::ResetStateRecord() {
  // Sets the fields that must agree with a fresh device or with an empty stack. The caller's
  // wishes, such as depthTestWanted, the blending fields and the camera values, are left alone so
  // that SetDefaultStates can send them afterwards.
  defaultMaterial = Material{};
  defaultMaterial.diffuse = {1, 1, 1, 1};
  defaultMaterial.ambient = {1, 1, 1, 1};
  identity = IdentityMatrix();
  preparedFor2D = 0;
  twoSidedShown = 0;
  rendering = 0;
  allStackLevel = 0;
  worldStackLevel = 0;
  lightingOn = 1;
  depthTestOn = 1;
  viewportIsFullScreen = 1;
}

// Brings a device and the record into step: the record is reset first, then the wishes that
// survived the reset are sent. Without a device even the reset is skipped.
void EngDeviceDX9::SetDefaultStates() {
  if (!g_EngD3DDevice) return;
  ResetStateRecord();

  if (!viewSetByCaller) view = identity;
  SendTransform(TS_VIEW, &view);
  RebuildProjection();
  SetMaterialToDefault();
  g_EngD3DDevice->SetTexture(0, nullptr);
  g_EngD3DDevice->SetSamplerState(0, SAMP_MAGFILTER, TEXF_LINEAR);
  EngUtilsDX9_CheckResult("EngDeviceDX9::SetTextureQuality", "SetSamplerState",
                          g_EngD3DDevice->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR));
  // A new device starts lit; a caller that had lighting off gets it off again.
  if (s_kept.valid && !s_kept.lightingOn) TurnOffLighting();
  // Measures the area only; SetViewportFullScreen is what sends it.
  UpdateFullScreenViewport();
  g_EngD3DDevice->SetRenderState(RS_ZENABLE, depthTestWanted ? 1 : 0);
  depthTestOn = depthTestWanted;
  g_EngD3DDevice->SetRenderState(RS_SPECULARENABLE, 0);
  g_EngD3DDevice->SetRenderState(RS_LOCALVIEWER, 1);
  SendAlphaModulate();
  // The record already says that blending is on, but this device has not been told. The factors
  // are copied out, then the cached values are cleared, so that EnableBlendingFactors sees three
  // differences and really sends all three states. Without the clearing it would send nothing.
  if (blendingOn) {
    u32 source = u32(sourceBlend), destination = u32(destBlend);
    sourceBlend = -1;
    destBlend = -1;
    blendingOn = 0;
    EnableBlendingFactors(source, destination);
  } else {
    g_EngD3DDevice->SetRenderState(RS_ALPHABLENDENABLE, 0);
    sourceBlend = -1;
    destBlend = -1;
  }
}

// Sets how texture stage 0 makes alpha. With modulate, diffuse alpha is multiplied by texture
// alpha, so 0.5 and 0.5 give 0.25. Otherwise the texture's alpha weighs the diffuse alpha against
// its own. The switches below change only the operation and rely on the arguments set here.
void EngDeviceDX9::SendAlphaModulate() {
  if (!g_EngD3DDevice) return;
  g_EngD3DDevice->SetTextureStageState(0, TSS_ALPHAOP,
                                       alphaModulateOn ? TOP_MODULATE : TOP_BLENDTEXTUREALPHA);
  g_EngD3DDevice->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
  g_EngD3DDevice->SetTextureStageState(0, TSS_ALPHAARG2, TA_TEXTURE);
  g_EngD3DDevice->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
}

void EngDeviceDX9::SetMaterialToDefault() {
  if (g_EngD3DDevice) g_EngD3DDevice->SetMaterial(&defaultMaterial);
}

// wasOff is written before the early return, so the caller gets an answer in either case and can
// tell whether to call TurnOffAlphaModulate afterwards. A null wasOff is allowed.
void EngDeviceDX9::TurnOnAlphaModulateIfOff(u8* wasOff) {
  if (wasOff) *wasOff = alphaModulateOn ? 0 : 1;
  if (alphaModulateOn || !g_EngD3DDevice) return;
  alphaModulateOn = 1;
  g_EngD3DDevice->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}

void EngDeviceDX9::TurnOffAlphaModulate() {
  if (!alphaModulateOn || !g_EngD3DDevice) return;
  alphaModulateOn = 0;
  g_EngD3DDevice->SetTextureStageState(0, TSS_ALPHAOP, TOP_BLENDTEXTUREALPHA);
}

// ----- frames -----

bool EngDeviceDX9::BeginRendering() {
  if (!g_EngD3DDevice) return false;
  // After a loss, frames are refused while the device still reports itself lost. The first other
  // answer asks the host for a new device and clears the flag. That frame is refused too, so
  // drawing can resume at the next call at the earliest.
  if (deviceLost) {
    if (g_EngD3DDevice->TestCooperativeLevel() != kErrDeviceLost) {
      host->RequestDeviceRecreate();
      deviceLost = 0;
    }
    return false;
  }
  // Direct3D does not allow a scene inside a scene, so one left open is closed before the next
  // begins.
  if (rendering) {
    DebugError("EngDeviceDX9::BeginRendering", "Already rendering");
    EndRendering();
  }
  if (!EngUtilsDX9_CheckResult("EngDeviceDX9::BeginRendering", "BeginScene",
                               g_EngD3DDevice->BeginScene()))
    return false;
  rendering = 1;
  return true;
}

void EngDeviceDX9::EndRendering() {
  if (!g_EngD3DDevice) return;
  if (!rendering) {
    DebugError("EngDeviceDX9::EndRendering", "Not rendering");
    return;
  }
  g_EngD3DDevice->EndScene();
  rendering = 0;
}

void EngDeviceDX9::SwapBuffers() {
  if (!g_EngD3DDevice) {
    DebugError("EngDeviceDX9::SwapBuffers", "No device");
    return;
  }
  // Belongs after EndRendering, since Direct3D refuses to present inside an open scene.
  Result r = g_EngD3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (r == kOk) return;
  if (r == kErrDriverInternalError) {
    DebugError("EngDeviceDX9::SwapBuffers", "Internal Driver Error");
  } else if (r == kErrDeviceLost) {
    DebugInfo("Warning: Device Lost...");
    // Only notes the loss. BeginRendering reads this flag and starts the recovery.
    deviceLost = 1;
  } else {
    DebugError("EngDeviceDX9::SwapBuffers", "Unexpected error.");
  }
}

// The flags choose which surfaces are cleared. Depth is set to 1.0, the far end of the range, and
// stencil to 0.
void EngDeviceDX9::ClearScreen(u32 flags) {
  if (g_EngD3DDevice) g_EngD3DDevice->Clear(0, nullptr, flags, clearColour, 1.0f, 0);
}

// Packs the colour as 0xAARRGGBB with alpha fixed at full. Channels are meant to lie in 0..1 and
// the fraction is cut off: (1, 0.5, 0) becomes 0xFFFF7F00, as 127.5 turns into 127.
void EngDeviceDX9::SetClearColour(f32 r, f32 g, f32 b) {
  auto channel = [](f32 v) { return u32(i32(v * 255.0f)) & 0xFFu; };
  clearColour = 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// ----- viewports and scissor -----

void EngDeviceDX9::UpdateFullScreenViewport() {
  i32 x = 0, y = 0, w = 0, h = 0;
  // In a window the client area counts. In full screen, or if the host cannot give the client
  // area, the screen size is used instead.
  if (host->IsWindowed() && windowHandle && host->ClientRect(&x, &y, &w, &h)) {
    fullScreenViewport = EngViewport{u32(x), u32(y), u32(w), u32(h), 0.0f, 1.0f};
    return;
  }
  fullScreenViewport =
      EngViewport{0, 0, u32(g_EngMiscScreenWidth), u32(g_EngMiscScreenHeight), 0.0f, 1.0f};
}

// Every viewport change passes through here, which keeps the device, the stored edges and the
// full-screen mark in step. The rect stores edges, not sizes: x 10 with width 100 is kept as left
// 10, right 110.
void EngDeviceDX9::SendViewport(const EngViewport& v, u8 fullScreen) {
  if (!g_EngD3DDevice) return;
  Viewport vp{v.x, v.y, v.width, v.height, v.minZ, v.maxZ};
  g_EngD3DDevice->SetViewport(&vp);
  viewportRect[0] = i32(v.x);
  viewportRect[1] = i32(v.y);
  viewportRect[2] = i32(v.x + v.width);
  viewportRect[3] = i32(v.y + v.height);
  viewportIsFullScreen = fullScreen;
}

void EngDeviceDX9::SetViewportFullScreen() { SendViewport(fullScreenViewport, 1); }

void EngDeviceDX9::SetViewportToViewportStruct(const EngViewport* v) {
  if (v) SendViewport(*v, 0);
}

// Turns the stored edges back into a width and height. The edges carry no depth range, so a
// partial viewport is answered with 0..1. Returns out, or null if out is null.
EngViewport* EngDeviceDX9::GetViewport(EngViewport* out) {
  if (!out) return nullptr;
  if (viewportIsFullScreen) {
    *out = fullScreenViewport;
  } else {
    *out = EngViewport{u32(viewportRect[0]),
                       u32(viewportRect[1]),
                       u32(viewportRect[2] - viewportRect[0]),
                       u32(viewportRect[3] - viewportRect[1]),
                       0.0f,
                       1.0f};
  }
  return out;
}

// Takes coordinates on a 640 by 480 layout and scales them to the real screen. At 1280 by 960, x
// 10 and width 100 give left 20 and right 220. The size is rounded on its own and then added to
// the corner, so a box keeps its pixel size wherever it is placed.
void EngDeviceDX9::EnableScissorRect(f32 x, f32 y, f32 width, f32 height) {
  if (!g_EngD3DDevice) return;
  f32 sx = f32(g_EngMiscScreenWidth) / 640.0f, sy = f32(g_EngMiscScreenHeight) / 480.0f;
  Rect r;
  r.left = EngMiscRound(x * sx);
  r.top = EngMiscRound(y * sy);
  r.right = r.left + EngMiscRound(width * sx);
  r.bottom = r.top + EngMiscRound(height * sy);
  g_EngD3DDevice->SetScissorRect(&r);
  g_EngD3DDevice->SetRenderState(RS_SCISSORTESTENABLE, 1);
}

void EngDeviceDX9::DisableScissorRect() {
  if (g_EngD3DDevice) g_EngD3DDevice->SetRenderState(RS_SCISSORTESTENABLE, 0);
}

// ----- camera and matrices -----

void EngDeviceDX9::SendTransform(u32 which, const Matrix* m) {
  if (g_EngD3DDevice) g_EngD3DDevice->SetTransform(which, m);
}

void EngDeviceDX9::SendAllTransforms() {
  SendTransform(TS_PROJECTION, &projection);
  SendTransform(TS_VIEW, &view);
  SendTransform(TS_WORLD, &world);
}

// With rebuild at 0 only the stored values change, so a caller can set angle, aspect and depth
// range and pay for one rebuild at the end. The other two perspective setters work the same way.
void EngDeviceDX9::SetPerspectiveFov(f32 degrees, u8 rebuild) {
  fovDegrees = degrees;
  fovRadians = degrees * kDegreesToRadians;
  if (rebuild) RebuildProjection();
}

void EngDeviceDX9::SetPerspectiveAspect(f32 a, u8 rebuild) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(a > 0.0f)) {
    DebugError("EngDeviceDX9::SetPerspectiveAspect", "Bad Aspect [%6.3f]", f64(a));
    return;
  }
  aspect = a;
  inverseAspect = 1.0f / a;
  if (rebuild) RebuildProjection();
}

void EngDeviceDX9::SetPerspectiveNearFar(f32 n, f32 f, u8 rebuild) {
  zNear = n;
  zFar = f;
  if (rebuild) RebuildProjection();
}

// Overwrites the whole projection, including one given through SetProjectionMatrix.
void EngDeviceDX9::RebuildProjection() {
  MatrixPerspectiveFovRH(&projection, fovRadians, aspect, zNear, zFar);
  SendTransform(TS_PROJECTION, &projection);
}

// Uses +Z as the up direction. Success also marks the view as the caller's, which stops
// SetDefaultStates from replacing it with the identity.
void EngDeviceDX9::SetViewMatrixLookAt(const f32* eye, const f32* target) {
  if (!eye || !target) return;
  Vec3 e{eye[0], eye[1], eye[2]}, t{target[0], target[1], target[2]}, up{0, 0, 1};
  Matrix m;
  // Looking from a point at itself has no direction: the view stays as it was.
  if (!MatrixLookAtRH(&m, &e, &t, &up)) {
    DebugError("EngDeviceDX9::SetViewMatrixLookAt", "No view direction (eye equals target)");
    return;
  }
  view = m;
  viewSetByCaller = 1;
  SendTransform(TS_VIEW, &view);
}

// A caller's 16 floats, or the identity when it gives none.
static void CopyOrIdentity(Matrix* to, const f32* from, const Matrix& identity) {
  if (from)
    memcpy(to->m, from, sizeof to->m);
  else
    *to = identity;
}

void EngDeviceDX9::SetProjectionMatrix(const EngMatrix* matrix) {
  CopyOrIdentity(&projection, matrix ? matrix->m : nullptr, identity);
  SendTransform(TS_PROJECTION, &projection);
}

void EngDeviceDX9::SetTransformMatrixToDxMatrix(const f32* m) {
  CopyOrIdentity(&world, m, identity);
  SendTransform(TS_WORLD, &world);
}

void EngDeviceDX9::GetTransformMatrix(f32* out) const {
  if (out) memcpy(out, world.m, sizeof world.m);
}

// Builds scale, then rotation about Y, X and Z, then translation. Vectors are rows here, so the
// leftmost matrix acts first: a point is scaled about its own origin, turned, and moved last.
// Another order would scale or turn the offset too. A null argument leaves its step out.
void EngDeviceDX9::SetTransformMatrixPosRotScaleP(const f32* pos, const f32* rot,
                                                  const f32* scale) {
  Matrix m = identity, t;
  if (scale) MatrixScaling(&m, scale[0], scale[1], scale[2]);
  if (rot) {
    Matrix ry, rx, rz;
    MatrixRotationY(&ry, rot[1]);
    MatrixRotationX(&rx, rot[0]);
    MatrixRotationZ(&rz, rot[2]);
    MatrixMultiply(&m, &m, &ry);
    MatrixMultiply(&m, &m, &rx);
    MatrixMultiply(&m, &m, &rz);
  }
  if (pos) {
    MatrixTranslation(&t, pos[0], pos[1], pos[2]);
    MatrixMultiply(&m, &m, &t);
  }
  world = m;
  SendTransform(TS_WORLD, &world);
}

// Saves projection, view and world under one shared level. PushTransformMatrix has a separate
// stack for world alone, which should be empty here; if it is not, that is logged and the push
// still goes ahead.
void EngDeviceDX9::PushAllMatrices() {
  if (worldStackLevel != 0)
    DebugError("PushAllMatrices", "Transform matrix stack level not 0 (%d)", worldStackLevel);
  if (allStackLevel < 0) {
    DebugError("PushAllMatrices", "Stack level %d", allStackLevel);
    allStackLevel = 0;
  }
  // Ten levels fit. An eleventh push is logged and dropped, so its matching pop would take the
  // level below.
  if (allStackLevel >= ENG_DEVICE_STACK_SIZE) {
    DebugError("PushAllMatrices", "Too many pushes");
    return;
  }
  projectionStack[allStackLevel] = projection;
  viewStack[allStackLevel] = view;
  worldStack[allStackLevel] = world;
  ++allStackLevel;
}

void EngDeviceDX9::PopAllMatrices() {
  if (allStackLevel < 1) {
    DebugError("PopAllMatrices", "Not pushed");
    allStackLevel = 0;
    return;
  }
  if (worldStackLevel != 0)
    DebugError("PopAllMatrices", "Transform matrix stack level not 0 (%d)", worldStackLevel);
  --allStackLevel;
  projection = projectionStack[allStackLevel];
  view = viewStack[allStackLevel];
  world = worldStack[allStackLevel];
  // The device still has the matrices set since the push, so all three are sent again.
  SendAllTransforms();
}

void EngDeviceDX9::PushTransformMatrix() {
  if (worldStackLevel < 0) {
    DebugError("PushTransformMatrix", "Stack level %d", worldStackLevel);
    worldStackLevel = 0;
  }
  if (worldStackLevel >= ENG_DEVICE_STACK_SIZE) {
    DebugError("PushTransformMatrix", "Too many pushes");
    return;
  }
  worldOnlyStack[worldStackLevel++] = world;
}

void EngDeviceDX9::PopTransformMatrix() {
  if (worldStackLevel <= 0) {
    DebugError("PopTransformMatrix", "Not pushed");
    worldStackLevel = 0;
    return;
  }
  world = worldOnlyStack[--worldStackLevel];
  SendTransform(TS_WORLD, &world);
}

// Finds where the ray through a screen pixel meets the level plane z = planeZ in the world. rect
// is left, top, width, height, unlike the edges in viewportRect; null means the whole screen.
// Points on the border count as inside. Returns false without writing the outputs if there is no
// answer, and either output pointer may be null.
bool EngDeviceDX9::GetPlanePosFromScreenPos(const i32* rect, i32 x, i32 y, f32 planeZ, f32* outX,
                                            f32* outY) {
  i32 width = g_EngMiscScreenWidth, height = g_EngMiscScreenHeight;
  if (rect) {
    if (x < rect[0] || x > rect[0] + rect[2] || y < rect[1] || y > rect[1] + rect[3]) return false;
    x -= rect[0];
    y -= rect[1];
    width = rect[2];
    height = rect[3];
  }
  if (width <= 0 || height <= 0) return false;
  f32 p11 = projection.m[0], p22 = projection.m[5];
  if (p11 == 0.0f || p22 == 0.0f) return false;
  // Maps the pixel to -1..1 with y pointing up. On a 640 by 480 screen, pixel (480, 120) gives nx
  // 0.5 and ny 0.5.
  f32 nx = 2.0f * f32(x) / f32(width) - 1.0f;
  f32 ny = 1.0f - 2.0f * f32(y) / f32(height);
  // Dividing by the projection's two scale terms undoes the perspective. The view is right-handed
  // and looks along -Z, so the ray points to depth -1.
  f32 d[3] = {nx / p11, ny / p22, -1.0f};
  Matrix inv;
  if (!MatrixInverse(&inv, nullptr, &view)) return false;
  const f32* m = inv.m;
  // The inverse view turns camera space into world space. Its last row is the camera position, and
  // its upper 3 by 3 part turns the ray direction.
  f32 ox = m[12], oy = m[13], oz = m[14];
  f32 dx = d[0] * m[0] + d[1] * m[4] + d[2] * m[8];
  f32 dy = d[0] * m[1] + d[1] * m[5] + d[2] * m[9];
  f32 dz = d[0] * m[2] + d[1] * m[6] + d[2] * m[10];
  // A ray parallel to the plane has no single meeting point.
  if (dz == 0.0f) return false;
  // The number of ray steps to the plane: from height 10 with dz -0.5 down to planeZ 0, t is 20.
  f32 t = (planeZ - oz) / dz;
  if (outX) *outX = ox + t * dx;
  if (outY) *outY = oy + t * dy;
  return true;
}

// ----- render state -----

void EngDeviceDX9::PrepareFor2D(u8 lightingOff) {
  if (preparedFor2D) {
    DebugError("PrepareFor2D", "Already Called");
    return;
  }
  // The push must precede the identity matrices, or the caller's camera would be lost. Likewise
  // lighting is noted before it is switched off.
  PushAllMatrices();
  s_savedLighting = lightingOn;
  projection = view = world = identity;
  SendAllTransforms();
  if (lightingOff) TurnOffLighting();
  // Leaves depthTestWanted alone, which is how RestoreAfter2D knows whether to turn the test on
  // again.
  TurnOffZBufferIfOn();
  preparedFor2D = 1;
}

void EngDeviceDX9::RestoreAfter2D() {
  if (!preparedFor2D) {
    DebugError("RestoreAfter2D", "Not prepared");
    return;
  }
  TurnOnZBufferIfWanted();
  // Takes back the level pushed by PrepareFor2D, so pushes made in between must have been popped
  // by now.
  PopAllMatrices();
  if (s_savedLighting)
    TurnOnLighting();
  else
    TurnOffLighting();
  preparedFor2D = 0;
}

// Sends an on/off render state only when it differs from the cached one; answers whether it sent.
static bool SwitchCachedState(u8* cached, u32 state, u8 on) {
  // Without a device the cache is left unchanged too, so it does not claim a state that was never
  // sent.
  if (*cached == on || !g_EngD3DDevice) return false;
  g_EngD3DDevice->SetRenderState(state, on);
  *cached = on;
  return true;
}

void EngDeviceDX9::TurnOnLighting() { SwitchCachedState(&lightingOn, RS_LIGHTING, 1); }

void EngDeviceDX9::TurnOffLighting() { SwitchCachedState(&lightingOn, RS_LIGHTING, 0); }

// Changes both the wish and the actual state, and sends without comparing. The two functions below
// change the state alone and act only if the test is wanted.
void EngDeviceDX9::SetZBuffer(u8 on) {
  depthTestWanted = on ? 1 : 0;
  depthTestOn = depthTestWanted;
  if (g_EngD3DDevice) g_EngD3DDevice->SetRenderState(RS_ZENABLE, depthTestWanted);
}

void EngDeviceDX9::TurnOnZBufferIfWanted() {
  if (depthTestWanted) SwitchCachedState(&depthTestOn, RS_ZENABLE, 1);
}

// True means that this call switched the test off, so the caller knows it has something to undo.
bool EngDeviceDX9::TurnOffZBufferIfOn() {
  return depthTestWanted && SwitchCachedState(&depthTestOn, RS_ZENABLE, 0);
}

void EngDeviceDX9::EnableBlendingType(u32 type) {
  if (type >= ENG_DEVICE_NUM_BLENDING_TYPES) {
    DebugError("EngDeviceDX9::EnableBlendingType", "Invalid Blending Type %d", i32(type));
    return;
  }
  EnableBlendingFactors(g_EngBlendingTypes[type][0], g_EngBlendingTypes[type][1]);
}

// Compares each factor with the last one sent and sends only what differs. The factors go first
// and the blend switch last.
void EngDeviceDX9::EnableBlendingFactors(u32 source, u32 destination) {
  if (!g_EngD3DDevice) return;
  if (i32(source) != sourceBlend) {
    g_EngD3DDevice->SetRenderState(RS_SRCBLEND, source);
    sourceBlend = i32(source);
  }
  if (i32(destination) != destBlend) {
    g_EngD3DDevice->SetRenderState(RS_DESTBLEND, destination);
    destBlend = i32(destination);
  }
  SwitchCachedState(&blendingOn, RS_ALPHABLENDENABLE, 1);
}

// The cached factors stay, so turning blending on again with the same pair sends just the switch.
void EngDeviceDX9::DisableBlending() { SwitchCachedState(&blendingOn, RS_ALPHABLENDENABLE, 0); }

// A non-zero argument saves, zero restores. There is one slot, so saves cannot be nested: a second
// save fails and keeps the first. Restoring goes through the cached setters and then frees the
// slot.
bool EngDeviceDX9::SaveOrRestoreBlendingState(u8 save) {
  if (save) {
    if (s_blendingSlot.saved) {
      DebugError("EngDeviceDX9::SaveOrRestoreBlendingState", "Already saved");
      return false;
    }
    s_blendingSlot = BlendingSlot{1, blendingOn, u32(sourceBlend), u32(destBlend)};
    return true;
  }
  if (!s_blendingSlot.saved) {
    DebugError("EngDeviceDX9::SaveOrRestoreBlendingState", "Not saved");
    return false;
  }
  if (s_blendingSlot.on)
    EnableBlendingFactors(s_blendingSlot.source, s_blendingSlot.destination);
  else
    DisableBlending();
  s_blendingSlot.saved = 0;
  return true;
}

// Showing both sides means culling nothing. Otherwise counter-clockwise faces are dropped, which
// is also how Direct3D starts, matching the 0 in a reset record. Asking for the current setting is
// logged as an error.
void EngDeviceDX9::ShowTwoSidedPolygons(u8 show) {
  u8 flag = show ? 1 : 0;
  if (flag == twoSidedShown) {
    DebugError("EngDeviceDX9::ShowTwoSidedPolygons", "Flag already set to %d", i32(flag));
    return;
  }
  if (!g_EngD3DDevice) return;
  g_EngD3DDevice->SetRenderState(RS_CULLMODE, flag ? CULL_NONE : CULL_CCW);
  twoSidedShown = flag;
}
