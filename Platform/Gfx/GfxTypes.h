// The values, records and result codes of the project's Direct3D-shaped graphics layer. The
// numbers are Direct3D 9's own, because the engine stores, compares and logs them.
#pragma once
#include <cstdint>

// These constants and plain records are the shared vocabulary between callers and whichever device
// implementation is installed. The enums are unscoped with a uint32_t base, so their values go
// into uint32_t arguments and record fields without casts. The records have no default values, so
// a local one must be filled or value-initialised, as in Caps caps{}, before its fields are read.
// Naming the window type here keeps SDL's headers out of every includer.
struct SDL_Window;

namespace plat::gfx {

using Result = int32_t;
using Colour = uint32_t;  // ARGB, alpha in the top byte
// The window a device draws into (the engine's window handle).
using WindowHandle = SDL_Window*;

// The base has its top bit set, so each code made here is negative as a Result. For example, 2156
// is 0x86C, which gives 0x8876086C, or -2005530516.
constexpr Result MakeResult(uint32_t code) { return Result(0x88760000u + code); }

constexpr Result kOk = 0;
// Positive, so not a failure, yet a test against kOk alone rejects it. Recorded queries answer it
// while they are still pending.
constexpr Result kFalse = 1;
// The low part is 0x86F as in the error codes, but the top bit is clear: the value is positive and
// counts as success, though it differs from kOk.
constexpr Result kOkNoAutoGen = 0x0876086F;
constexpr Result kErrWrongTextureFormat = MakeResult(2072);
constexpr Result kErrUnsupportedColorOperation = MakeResult(2073);
constexpr Result kErrUnsupportedColorArg = MakeResult(2074);
constexpr Result kErrUnsupportedAlphaOperation = MakeResult(2075);
constexpr Result kErrUnsupportedAlphaArg = MakeResult(2076);
constexpr Result kErrTooManyOperations = MakeResult(2077);
constexpr Result kErrConflictingTextureFilter = MakeResult(2078);
constexpr Result kErrUnsupportedFactorValue = MakeResult(2079);
constexpr Result kErrConflictingRenderState = MakeResult(2081);
constexpr Result kErrUnsupportedTextureFilter = MakeResult(2082);
constexpr Result kErrConflictingTexturePalette = MakeResult(2086);
constexpr Result kErrDriverInternalError = MakeResult(2087);
constexpr Result kErrNotFound = MakeResult(2150);
constexpr Result kErrMoreData = MakeResult(2151);
constexpr Result kErrDeviceLost = MakeResult(2152);
constexpr Result kErrDeviceNotReset = MakeResult(2153);
constexpr Result kErrNotAvailable = MakeResult(2154);
constexpr Result kErrOutOfVideoMemory = MakeResult(380);
constexpr Result kErrInvalidDevice = MakeResult(2155);
constexpr Result kErrInvalidCall = MakeResult(2156);
constexpr Result kErrDriverInvalidCall = MakeResult(2157);
constexpr Result kErrWasStillDrawing = MakeResult(540);
constexpr Result kXErrCannotModifyIndexBuffer = MakeResult(2900);
constexpr Result kXErrInvalidMesh = MakeResult(2901);
constexpr Result kXErrCannotAttrSort = MakeResult(2902);
constexpr Result kXErrSkinningNotSupported = MakeResult(2903);
constexpr Result kXErrTooManyInfluences = MakeResult(2904);
constexpr Result kXErrInvalidData = MakeResult(2905);
constexpr Result kXErrLoadedMeshHasNoData = MakeResult(2906);
constexpr Result kXErrDuplicateNamedFragment = MakeResult(2907);
constexpr Result kXErrCannotRemoveLastItem = MakeResult(2908);
// These general COM codes lie outside the 0x8876 range, so they are written whole instead of going
// through MakeResult.
constexpr Result kErrOutOfMemory = Result(0x8007000Eu);
constexpr Result kErrInvalidArg = Result(0x80070057u);
constexpr Result kErrNotImpl = Result(0x80004001u);
constexpr Result kErrNoInterface = Result(0x80004002u);
constexpr Result kErrFail = Result(0x80004005u);

// Surface formats.
enum : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  // The name reads from the highest byte down, so on a little-endian machine the bytes in memory
  // are B, G, R, A.
  FMT_A8R8G8B8 = 21,
  // Laid out as A8R8G8B8 with the top byte unused; the image loader still sets that byte to 255.
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_A4R4G4B4 = 26,
  FMT_R3G3B2 = 27,
  FMT_A8R3G3B2 = 29,
  FMT_X4R4G4B4 = 30,
  FMT_A2B10G10R10 = 31,
  FMT_A8B8G8R8 = 32,
  FMT_A2R10G10B10 = 35,
  FMT_A16B16G16R16 = 36,
  FMT_D16_LOCKABLE = 70,
  FMT_D32 = 71,
  FMT_D15S1 = 73,
  FMT_D24S8 = 75,
  FMT_D24X8 = 77,
  FMT_D24X4S4 = 79,
  FMT_D16 = 80,
  FMT_D32F_LOCKABLE = 82,
  FMT_D24FS8 = 83,
};

enum : uint32_t { DEVTYPE_HAL = 1, DEVTYPE_REF = 2, DEVTYPE_SW = 3 };
enum : uint32_t {
  CREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
  CREATE_HARDWARE_VERTEXPROCESSING = 0x40,
  CREATE_MIXED_VERTEXPROCESSING = 0x80,
};
enum : uint32_t { SWAPEFFECT_DISCARD = 1, SWAPEFFECT_FLIP = 2, SWAPEFFECT_COPY = 3 };
// Apart from DEFAULT these are single bits, so a device can report several in one mask. THREE is
// therefore 4, not 3, and DEFAULT, being 0, cannot be found with a bit test.
enum : uint32_t {
  PRESENT_INTERVAL_DEFAULT = 0,
  PRESENT_INTERVAL_ONE = 1,
  PRESENT_INTERVAL_TWO = 2,
  PRESENT_INTERVAL_THREE = 4,
  PRESENT_INTERVAL_FOUR = 8,
  PRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};
enum : uint32_t { PRESENTFLAG_DISCARD_DEPTHSTENCIL = 2 };
enum : uint32_t { DEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000u };
enum : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1 };
enum : uint32_t {
  USAGE_RENDERTARGET = 1,
  USAGE_DEPTHSTENCIL = 2,
  USAGE_WRITEONLY = 8,
  USAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x00080000u,
};
enum : uint32_t { RTYPE_SURFACE = 1, RTYPE_TEXTURE = 3 };
enum : uint32_t { LOCK_READONLY = 0x10 };
enum : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2 };
// A list takes three vertices for each triangle, a strip two plus one for each triangle: a quad is
// 2 primitives and needs 6 or 4 vertices.
enum : uint32_t { PT_TRIANGLELIST = 4, PT_TRIANGLESTRIP = 5 };
enum : uint32_t { BACKBUFFER_TYPE_MONO = 0 };
enum : uint32_t { QUERYTYPE_EVENT = 8 };
enum : uint32_t { ISSUE_END = 1 };
enum : uint32_t { GETDATA_FLUSH = 1 };

// Render states and their values.
enum : uint32_t {
  RS_ZENABLE = 7,
  RS_SRCBLEND = 19,
  RS_DESTBLEND = 20,
  RS_CULLMODE = 22,
  RS_ALPHABLENDENABLE = 27,
  RS_SPECULARENABLE = 29,
  RS_LIGHTING = 137,
  RS_LOCALVIEWER = 142,
  RS_DIFFUSEMATERIALSOURCE = 145,
  RS_MULTISAMPLEANTIALIAS = 161,
  RS_SCISSORTESTENABLE = 174,
};
enum : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1 };
enum : uint32_t {
  BLEND_ZERO = 1,
  BLEND_ONE = 2,
  BLEND_SRCCOLOR = 3,
  BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5,
  BLEND_INVSRCALPHA = 6,
  BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9,
  BLEND_INVDESTCOLOR = 10,
  BLEND_SRCALPHASAT = 11,
};

// Texture-stage and sampler states.
enum : uint32_t { TSS_COLOROP = 1, TSS_ALPHAOP = 4, TSS_ALPHAARG1 = 5, TSS_ALPHAARG2 = 6 };
enum : uint32_t {
  TOP_DISABLE = 1,
  TOP_SELECTARG1 = 2,
  TOP_MODULATE = 4,
  TOP_BLENDTEXTUREALPHA = 13
};
enum : uint32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };
enum : uint32_t { SAMP_MAGFILTER = 5, SAMP_MINFILTER = 6 };
enum : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2 };

// World matrices start at 256 in Direct3D's numbering, well apart from view and projection, so
// these values do not suit a small array index.
enum : uint32_t { TS_VIEW = 2, TS_PROJECTION = 3, TS_WORLD = 256 };

// Flexible vertex format bits.
enum : uint32_t {
  // XYZ and XYZRHW are alternatives; the second means positions already in screen space. The set
  // bits fix the vertex size: XYZRHW, DIFFUSE and TEX1 give 0x144 and 16 + 4 + 8 = 28 bytes with
  // two-float texture coordinates.
  FVF_XYZ = 0x002,
  FVF_XYZRHW = 0x004,
  FVF_NORMAL = 0x010,
  FVF_DIFFUSE = 0x040,
  FVF_SPECULAR = 0x080,
  FVF_TEX1 = 0x100,
};

// Adapter mode lists fill this by position, as in {640, 480, 60, format}; since all fields share
// one type, a changed order would still compile.
struct DisplayMode {
  uint32_t width, height, refreshRate, format;
};

struct AdapterIdentifier {
  char driver[512];
  char description[512];
  char deviceName[32];
  uint32_t driverVersionLow, driverVersionHigh;
  uint32_t vendorId, deviceId, subSysId, revision;
  uint32_t whqlLevel;
};

// The capabilities the engine reads; the rest of Direct3D's record has no meaning here.
struct Caps {
  uint32_t deviceType;
  uint32_t adapterOrdinal;
  uint32_t devCaps;
  uint32_t presentationIntervals;
  uint32_t maxTextureWidth, maxTextureHeight;
};

// In the order of the engine's settings record tail.
struct PresentParameters {
  uint32_t backBufferWidth, backBufferHeight, backBufferFormat, backBufferCount;
  uint32_t multiSampleType, multiSampleQuality, swapEffect;
  WindowHandle deviceWindow;
  uint32_t windowed, enableAutoDepthStencil, autoDepthStencilFormat, flags;
  uint32_t fullScreenRefreshRateInHz, presentationInterval;
};

struct SurfaceDesc {
  uint32_t format, type, usage, pool, multiSampleType, multiSampleQuality, width, height;
};

struct LockedRect {
  // Bytes from one row to the next, which may exceed the pixel bytes of a row. Step by it: row y
  // starts at bits + y * pitch.
  int32_t pitch;
  void* bits;
};

struct Viewport {
  uint32_t x, y, width, height;
  float minZ, maxZ;
};

struct Rect {
  int32_t left, top, right, bottom;
};

struct ColourValue {
  float r, g, b, a;
};

struct Material {
  ColourValue diffuse, ambient, specular, emissive;
  float power;
};

// Row r, column c is m[r * 4 + c], and a point multiplies from the left: x' = x*m[0] + y*m[4] +
// z*m[8] + m[12]. Combined transforms therefore apply from left to right, world * view *
// projection.
struct Matrix {
  float m[16];  // row-major, row vectors: translation in 12, 13, 14
};

struct Vec3 {
  float x, y, z;
};

}  // namespace plat::gfx
