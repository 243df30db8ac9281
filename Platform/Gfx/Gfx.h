// The project's Direct3D-shaped graphics interfaces. Two implementations stand behind them:
// GL (OpenGL 2.1 fixed function in an SDL2 window) and Recording (CPU only, for tests).
// Every object is released with Release(); a device's Release answers how many of the
// objects it made were still alive, and those objects stay safe to release afterwards.
#pragma once
#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx {

class Texture {
 public:
  virtual uint32_t Release() = 0;
  virtual Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
  // Level 0 only, whole; the bits stay in Direct3D's layout (A8R8G8B8 is B, G, R, A).
  virtual Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect(uint32_t level) = 0;

 protected:
  virtual ~Texture() = default;
};

class Surface {
 public:
  virtual uint32_t Release() = 0;
  virtual Result GetDesc(SurfaceDesc* desc) = 0;
  virtual Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect() = 0;

 protected:
  virtual ~Surface() = default;
};

class VertexBuffer {
 public:
  virtual uint32_t Release() = 0;
  // Offset and size 0 lock the whole buffer.
  virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual Result Unlock() = 0;

 protected:
  virtual ~VertexBuffer() = default;
};

class Query {
 public:
  virtual uint32_t Release() = 0;
  virtual Result Issue(uint32_t flags) = 0;
  // kOk once the GPU has reached the issue, kFalse before.
  virtual Result GetData(void* data, uint32_t size, uint32_t flags) = 0;

 protected:
  virtual ~Query() = default;
};

class Device {
 public:
  virtual uint32_t Release() = 0;
  virtual Result TestCooperativeLevel() = 0;
  virtual Result GetDeviceCaps(Caps* caps) = 0;
  virtual Result GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type,
                               Surface** out) = 0;

  virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
  virtual Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
  virtual Result SetTransform(uint32_t state, const Matrix* matrix) = 0;
  virtual Result SetMaterial(const Material* material) = 0;
  virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual Result SetViewport(const Viewport* viewport) = 0;
  virtual Result SetScissorRect(const Rect* rect) = 0;

  virtual Result Clear(uint32_t count, const Rect* rects, uint32_t flags, Colour colour, float z,
                       uint32_t stencil) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result Present(const Rect* source, const Rect* dest, WindowHandle window,
                         const void* dirty) = 0;

  virtual Result CreateQuery(uint32_t type, Query** out) = 0;
  virtual Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                             uint32_t pool, Surface** out, void* shared) = 0;
  virtual Result ColorFill(Surface* surface, const Rect* rect, Colour colour) = 0;
  virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                    VertexBuffer** out, void* shared) = 0;
  virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               uint32_t format, uint32_t pool, Texture** out, void* shared) = 0;

  virtual Result SetFVF(uint32_t fvf) = 0;
  virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                 uint32_t stride) = 0;
  virtual Result DrawPrimitive(uint32_t type, uint32_t start, uint32_t count) = 0;

 protected:
  virtual ~Device() = default;
};

class System {
 public:
  virtual uint32_t Release() = 0;
  virtual uint32_t GetAdapterCount() = 0;
  virtual Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* id) = 0;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
  virtual Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                  DisplayMode* mode) = 0;
  virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
  virtual Result GetDeviceCaps(uint32_t adapter, uint32_t type, Caps* caps) = 0;
  virtual Result CheckDeviceType(uint32_t adapter, uint32_t type, uint32_t adapterFormat,
                                 uint32_t backBufferFormat, uint32_t windowed) = 0;
  virtual Result CheckDeviceFormat(uint32_t adapter, uint32_t type, uint32_t adapterFormat,
                                   uint32_t usage, uint32_t resourceType, uint32_t format) = 0;
  virtual Result CheckDepthStencilMatch(uint32_t adapter, uint32_t type, uint32_t adapterFormat,
                                        uint32_t renderTargetFormat, uint32_t depthFormat) = 0;
  virtual Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t type, uint32_t format,
                                            uint32_t windowed, uint32_t multiSampleType,
                                            uint32_t* qualityLevels) = 0;
  // The size the display device is set to use (the windowed size limit).
  virtual bool GetRegistryDisplaySize(uint32_t adapter, uint32_t* width, uint32_t* height) = 0;
  virtual Result CreateDevice(uint32_t adapter, uint32_t type, WindowHandle focusWindow,
                              uint32_t behaviourFlags, PresentParameters* params, Device** out) = 0;

 protected:
  virtual ~System() = default;
};

// The SDK versions the loader knows.
constexpr uint32_t kSdkVersion = 32;
constexpr uint32_t kSdkVersionOld = 31;

// Makes the graphics system object of the chosen implementation (GL unless a test chose
// another); nullptr when the platform has no graphics (no video, no GL).
System* Direct3DCreate(uint32_t sdkVersion);
bool CheckVersion(uint32_t sdkVersion, uint32_t extensionVersion);

// Windows that a GL device will draw into must be made with these attributes set first:
// samples 0 for none, depth and stencil bits from the chosen depth format.
void PrepareGlWindowAttributes(uint32_t samples, uint32_t depthBits, uint32_t stencilBits);

using SystemFactory = System* (*)(uint32_t sdkVersion);
// Replaces the implementation Direct3DCreate makes (nullptr returns to GL).
void SetSystemFactory(SystemFactory factory);
System* CreateGlSystem(uint32_t sdkVersion);

}  // namespace plat::gfx
