// The graphics device as every caller sees it: the holder the main window owns, and the
// EngDevice... functions. Each acts only with graphics type 1 and the back end in place;
// otherwise it does nothing and a bool answer is false.
#pragma once
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngTypes.h"

class EngDeviceDX9;
class EngDeviceHost;
struct EngMatrix;

// The Direct3D viewport layout.
struct EngViewport {
  u32 x;
  u32 y;
  u32 width;
  u32 height;
  f32 minZ;
  f32 maxZ;
};

class EngDevice {
 public:
  explicit EngDevice(EngDeviceHost& host);
  ~EngDevice();
  EngDevice(const EngDevice&) = delete;
  EngDevice& operator=(const EngDevice&) = delete;

  bool Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate);
  void Release();

  u8 created;
  EngDeviceHost& host;

 private:
  EngDeviceHost* previousHost_;  // the active host before this device, again when it goes
};

// The device that was last created successfully; nullptr while none may be drawn with.
extern EngDevice* g_EngDeviceCurrent;

bool EngDeviceBeginRendering();
void EngDeviceEndRendering();
bool EngDeviceBeginRenderingIfNeeded();
void EngDeviceSwapBuffers();
void EngDeviceSyncWithGPU();
void EngDeviceClearScreen();
void EngDeviceClearScreenAndZBuffer();
void EngDeviceSetClearColour(f32 r, f32 g, f32 b);
void EngDeviceSetClearColourP(const f32* rgb);

void EngDeviceUpdateFullScreenViewport();
void EngDeviceSetViewportFullScreen();
void EngDeviceSetViewportToViewportStruct(const EngViewport* viewport);
EngViewport* EngDeviceGetViewport(EngViewport* out);

void EngDeviceSetPerspectiveFov(f32 degrees, u8 rebuild);
void EngDeviceSetPerspectiveAspect(f32 aspect, u8 rebuild);
void EngDeviceSetPerspectiveNearFar(f32 zNear, f32 zFar, u8 rebuild);
void EngDeviceSetViewMatrixLookAt(const f32* eye, const f32* target);

void EngDeviceResetTransformMatrix();
void EngDeviceSetTransformMatrix(const EngMatrix* matrix);
void EngDeviceSetTransformMatrixPos(f32 x, f32 y, f32 z);
void EngDeviceSetTransformMatrixPosRot(f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz);
void EngDeviceSetTransformMatrixPosRotScale(f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz, f32 sx,
                                            f32 sy, f32 sz);
void EngDeviceSetTransformMatrixPosRotP(const f32* pos, const f32* rot);
void EngDeviceSetTransformMatrixPosRotScaleP(const f32* pos, const f32* rot, const f32* scale);
void EngDevicePushTransformMatrix();
void EngDevicePopTransformMatrix();

void EngDevicePrepareFor2D(u8 lightingOff);
void EngDeviceRestoreAfter2D();
bool EngDeviceIsPreparedFor2D();
bool EngDevicePrepareFor2DIfNeeded(u8 lightingOff);
bool EngDevicePrepareFor2DIfNotPrepared(u8 lightingOff);

bool EngDeviceIsLightingOn();
void EngDeviceTurnOnLighting();
void EngDeviceTurnOffLighting();
bool EngDeviceTurnOffLightingIfOn();
void EngDeviceSetZBuffer(u8 on);
void EngDeviceTurnOnZBufferIfWanted();
bool EngDeviceTurnOffZBufferIfOn();

void EngDeviceEnableBlendingType(u32 type);
void EngDeviceEnableBlendingFactors(u32 source, u32 destination);
void EngDeviceDisableBlending();
bool EngDeviceGetBlendingState(u8* on, u32* source, u32* destination);
void EngDeviceSetBlendingState(u8 on, u32 source, u32 destination);
bool EngDeviceSaveOrRestoreBlendingState(u8 save);

bool EngDeviceAreTwoSidedPolygonsShown();
void EngDeviceShowTwoSidedPolygons(u8 show);
void EngDeviceEnableScissorRect(f32 x, f32 y, f32 width, f32 height);
void EngDeviceDisableScissorRect();

bool EngDeviceGetPlanePosFromScreenPos(const i32* rect, i32 x, i32 y, f32 planeZ, f32* outX,
                                       f32* outY);
void EngDeviceSetRect(i32* rect, i32 x, i32 y, i32 width, i32 height);
void EngDeviceSetRectRatioed(i32* rect, i32 x, i32 y, i32 width, i32 height);

// The engine's blend factors 0..10 as Direct3D blend values.
extern u32 EngBlendFactors[11];
