// The Direct3D 9 back end of the graphics device: one object for the whole program, made at
// the first device creation and freed with the device. It remembers every render state it
// sends and skips a call whose state is already in force.
#pragma once
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngTypes.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceEnumDX9.h"
#include "Platform/Gfx/Gfx.h"

constexpr i32 ENG_DEVICE_STACK_SIZE = 10;
constexpr u32 ENG_DEVICE_NUM_BLENDING_TYPES = 18;

class EngDeviceDX9 {
 public:
  explicit EngDeviceDX9(EngDevice* holder);

  // Creation and release.
  bool Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate);
  bool DoCreate(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate);
  bool CreateDirect3D();
  bool DoChangeDevice(const DxutSettingsRecord* settings);
  bool Init3DEnvironment();
  void Cleanup3DEnvironment(u8 freeSettings);
  void ReleaseDirect3D();
  void Release();
  void SetDefaultStates();
  // The state record as a new device starts it: nothing drawn, lit, depth-tested, full-screen
  // viewport, the default material, empty stacks.
  void ResetStateRecord();

  // Frames.
  bool BeginRendering();
  void EndRendering();
  bool IsRendering() const { return rendering != 0; }
  void SwapBuffers();
  void SyncWithGPU();
  void ClearScreen(u32 flags);
  void SetClearColour(f32 r, f32 g, f32 b);

  // Viewports and scissor.
  void UpdateFullScreenViewport();
  void SetViewportFullScreen();
  void SetViewportToViewportStruct(const EngViewport* viewport);
  EngViewport* GetViewport(EngViewport* out);
  void EnableScissorRect(f32 x, f32 y, f32 width, f32 height);
  void DisableScissorRect();

  // Camera and matrices.
  void SetPerspectiveFov(f32 degrees, u8 rebuild);
  void SetPerspectiveAspect(f32 aspect, u8 rebuild);
  void SetPerspectiveNearFar(f32 zNear, f32 zFar, u8 rebuild);
  void RebuildProjection();
  void SetViewMatrixLookAt(const f32* eye, const f32* target);
  void SetProjectionMatrix(const EngMatrix* matrix);
  void SetTransformMatrixToDxMatrix(const f32* m);
  void GetTransformMatrix(f32* out) const;
  void SetTransformMatrixPosRotScaleP(const f32* pos, const f32* rot, const f32* scale);
  void PushAllMatrices();
  void PopAllMatrices();
  void PushTransformMatrix();
  void PopTransformMatrix();
  bool GetPlanePosFromScreenPos(const i32* rect, i32 x, i32 y, f32 planeZ, f32* outX, f32* outY);

  // Render state.
  void PrepareFor2D(u8 lightingOff);
  void RestoreAfter2D();
  void TurnOnLighting();
  void TurnOffLighting();
  void SetZBuffer(u8 on);
  void TurnOnZBufferIfWanted();
  bool TurnOffZBufferIfOn();
  void EnableBlendingType(u32 type);
  void EnableBlendingFactors(u32 source, u32 destination);
  void DisableBlending();
  bool SaveOrRestoreBlendingState(u8 save);
  void ShowTwoSidedPolygons(u8 show);
  void SetMaterialToDefault();
  void TurnOnAlphaModulateIfOff(u8* wasOff);
  void TurnOffAlphaModulate();
  void SendAlphaModulate();

  EngDevice* holder;
  EngDeviceHost* host;  // the holder's
  plat::gfx::WindowHandle windowHandle;
  u8 direct3DReady;
  u8 deviceLost;
  DxutSettingsRecord* settings;
  plat::gfx::SurfaceDesc backBufferDesc;
  plat::gfx::Caps caps;
  EngViewport fullScreenViewport;
  i32 viewportRect[4];  // left, top, right, bottom
  plat::gfx::Material defaultMaterial;
  f32 fovDegrees;
  f32 fovRadians;
  f32 aspect;
  f32 inverseAspect;
  f32 zNear;
  f32 zFar;
  u8 depthTestWanted;
  u8 alphaModulateOn;
  u8 preparedFor2D;
  u8 lightingOn;
  u8 depthTestOn;
  u8 twoSidedShown;
  u32 clearColour;
  u8 rendering;
  u8 viewportIsFullScreen;
  i32 allStackLevel;
  i32 worldStackLevel;
  plat::gfx::Matrix projectionStack[ENG_DEVICE_STACK_SIZE];
  plat::gfx::Matrix viewStack[ENG_DEVICE_STACK_SIZE];
  plat::gfx::Matrix worldStack[ENG_DEVICE_STACK_SIZE];
  plat::gfx::Matrix worldOnlyStack[ENG_DEVICE_STACK_SIZE];
  i32 sourceBlend;
  i32 destBlend;
  u8 blendingOn;
  plat::gfx::Matrix projection;
  plat::gfx::Matrix view;
  plat::gfx::Matrix world;
  plat::gfx::Matrix identity;
  // Whether the view came from the caller's look-at (kept over a re-creation).
  u8 viewSetByCaller;

 private:
  void SendTransform(u32 which, const plat::gfx::Matrix* m);
  // Projection, view and world, in that order.
  void SendAllTransforms();
  void SendViewport(const EngViewport& viewport, u8 fullScreen);
  bool DoSyncGpuWithCpu(i32 method);
  bool DoSyncGpuWithCpuUsingEvents();
  bool DoSyncGpuWithCpuUsingLockedSurfaces();
  void ReleaseSyncResources(i32 method);
};

// The back end (nullptr while none exists) and the Direct3D objects of the device side.
extern EngDeviceDX9* g_EngDeviceDX9;
extern plat::gfx::System* g_EngD3D;
extern plat::gfx::Device* g_EngD3DDevice;

// The blending pairs of types 0..17 as Direct3D blend values.
extern const u32 g_EngBlendingTypes[ENG_DEVICE_NUM_BLENDING_TYPES][2];

// The caller's settings that outlive a release of the back end, so that a device made again
// (a lost device, a new size or mode, the focus back in full screen) starts with the backdrop
// colour, camera, depth test, lighting and blending the program had set: the program sets
// them once, not every frame, and only a size or mode change tells it to set them again.
struct EngDeviceKeptSettings {
  u8 valid;
  u32 clearColour;
  u8 depthTestWanted;
  u8 alphaModulateOn;
  u8 lightingOn;
  u8 blendingOn;
  i32 sourceBlend;
  i32 destBlend;
  f32 fovDegrees;
  f32 aspect;
  f32 zNear;
  f32 zFar;
  u8 viewSetByCaller;
  plat::gfx::Matrix view;
};
void EngDeviceDX9KeepSettings(const EngDeviceDX9* device);
void EngDeviceDX9ApplyKeptSettings(EngDeviceDX9* device);

// Forgets the kept settings (the next device starts from the defaults).
void EngDeviceDX9ForgetKeptSettings();
