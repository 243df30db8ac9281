// The adapters, modes and device combinations the graphics system offers, and the search
// for the best complete device settings for what the program asks.
#pragma once
#include "Engine/Core/EngLList.h"
#include "Engine/Core/EngTypes.h"
#include "Platform/Gfx/Gfx.h"

// The settings of one device; the fields from the back-buffer width on are the present
// parameters, in their order.
struct DxutSettingsRecord {
  u32 adapterOrdinal;
  u32 deviceType;
  u32 adapterFormat;
  u32 behaviourFlags;
  u32 backBufferWidth;
  u32 backBufferHeight;
  u32 backBufferFormat;
  u32 backBufferCount;
  u32 multiSampleType;
  u32 multiSampleQuality;
  u32 swapEffect;
  plat::gfx::WindowHandle deviceWindow;
  u32 windowed;
  u32 enableAutoDepthStencil;
  u32 autoDepthStencilFormat;
  u32 presentFlags;
  u32 fullScreenRefreshRate;
  u32 presentationInterval;
};

enum : u32 { DXUTMT_IGNORE_INPUT = 0, DXUTMT_PRESERVE_INPUT = 1, DXUTMT_CLOSEST_TO_INPUT = 2 };

struct DxutMatchRules {
  u32 adapterOrdinal;
  u32 deviceType;
  u32 windowed;
  u32 adapterFormat;
  u32 vertexProcessing;
  u32 resolution;
  u32 backBufferFormat;
  u32 backBufferCount;
  u32 multiSample;
  u32 swapEffect;
  u32 depthFormat;
  u32 stencilFormat;
  u32 presentFlags;
  u32 refreshRate;
  u32 presentInterval;
};

struct DxutDeviceInfo;

struct DxutAdapterInfo {
  u32 adapterOrdinal;
  plat::gfx::AdapterIdentifier identifier;
  char uniqueDescription[256];
  EngLList displayModes;  // of plat::gfx::DisplayMode
  EngLList devices;       // of DxutDeviceInfo*
};

struct DxutDeviceInfo {
  u32 adapterOrdinal;
  u32 deviceType;
  plat::gfx::Caps caps;
  EngLList deviceCombos;  // of DxutDeviceCombo
};

struct DxutDSMSConflict {
  u32 depthStencilFormat;
  u32 multiSampleType;
};

struct DxutDeviceCombo {
  u32 adapterOrdinal;
  u32 deviceType;
  u32 adapterFormat;
  u32 backBufferFormat;
  u32 windowed;
  EngLList depthStencilFormats;   // of u32
  EngLList multiSampleTypes;      // of u32
  EngLList multiSampleQualities;  // of u32, one per type
  EngLList presentIntervals;      // of u32
  EngLList conflicts;             // of DxutDSMSConflict
  DxutAdapterInfo* adapter;
  DxutDeviceInfo* device;
};

using DxutIsDeviceAcceptableFn = bool (*)(const plat::gfx::Caps* caps, u32 adapterFormat,
                                          u32 backBufferFormat, u8 windowed);

void DxutEnumerationInit();
plat::gfx::Result DxutEnumerationDoEnumerate(plat::gfx::System* d3d,
                                             DxutIsDeviceAcceptableFn acceptable);
bool DxutEnumerationIsDone();
bool DxutEnumerationGetAdapterInfoNew(u32 ordinal, DxutAdapterInfo** out);
void DxutEnumerationCleanup();
// The adapter list (nullptr when the lists are not made).
EngLList* DxutEnumerationGetAdapterList();
plat::gfx::System* DxutEnumerationGetD3D();

bool EngDeviceDX9_IsDeviceAcceptable(const plat::gfx::Caps* caps, u32 adapterFormat,
                                     u32 backBufferFormat, u8 windowed);

plat::gfx::Result DXUTFindValidDeviceSettings(DxutSettingsRecord* out,
                                              const DxutSettingsRecord* input,
                                              const DxutMatchRules* rules);

// Format properties used by the search.
u32 DxutColorChannelBits(u32 format);
u32 DxutDepthBits(u32 format);
u32 DxutStencilBits(u32 format);
