/*
 * Finds out which display adapters, device types and format combinations Direct3D supports, and
 * keeps the result in one file-level state. DxutEnumerationInit fills lists of candidate formats,
 * sample types and present intervals. DxutEnumerationDoEnumerate then walks adapters, their device
 * types and the combinations of each, and keeps the candidates that Direct3D accepts. Records nest
 * as adapter, device, combo, and one that ends up without usable children is dropped. The records
 * are released by the next enumeration or by cleanup, so pointers to them must not be held beyond
 * that.
 */
#include "Engine/Device/EngDeviceEnumDX9.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngUtilsDX9.h"

using namespace plat::gfx;

namespace {

// The candidate lists are filled once by DxutEnumerationInit and only read afterwards, while the
// adapter list is emptied and rebuilt by each enumeration.
struct EnumerationState {
  System* d3d;
  DxutIsDeviceAcceptableFn acceptable;
  u8 requireBlending;
  u32 maxQuality;
  EngLList backBufferFormats;
  EngLList deviceTypes;
  EngLList depthFormats;
  EngLList multiSampleTypes;
  EngLList presentIntervals;
  EngLList adapters;  // of DxutAdapterInfo blocks
  // Set once a whole enumeration has succeeded; it stays 0 after one that stopped partway.
  // listsMade says only that the lists exist and can be used.
  u8 done;
  u8 listsMade;
};
EnumerationState s_enum{};

// Lists of a partly made record may never have been created.
void DestroyList(EngLList* list) {
  if (list->setUp) EngLListDestroy(list);
}

u32 ListU32(EngLList* list, i32 index) {
  // Starts at 0 so that the result is defined even if nothing is copied.
  u32 value = 0;
  EngLListCopyElementData(list, index, sizeof value, &value);
  return value;
}

void AddU32(EngLList* list, u32 value) {
  EngLListAddElementCopy(list, &value, false, sizeof value);
}

bool ListHasU32(EngLList* list, u32 value) {
  i32 index = -1;
  return EngLListDoesEntryDataExist(list, &value, sizeof value, &index);
}

// Releases the lists inside a combo, not the combo itself, which may be a local variable or an
// element of a device's list.
void DestroyCombo(DxutDeviceCombo* combo) {
  DestroyList(&combo->depthStencilFormats);
  DestroyList(&combo->multiSampleTypes);
  DestroyList(&combo->multiSampleQualities);
  DestroyList(&combo->presentIntervals);
  DestroyList(&combo->conflicts);
}

// The lists inside the combos must go before the list that holds those combos, because they are
// reached through it. The device block itself is left to the caller.
void DestroyDevice(DxutDeviceInfo* device) {
  for (i32 i = 0; i < device->deviceCombos.count; ++i) {
    auto* combo = static_cast<DxutDeviceCombo*>(
        EngLListGetElementData(&device->deviceCombos, i, sizeof(DxutDeviceCombo)));
    if (combo) DestroyCombo(combo);
  }
  DestroyList(&device->deviceCombos);
}

// Works from the inside out like DestroyDevice. It also copes with a half-made adapter: blocks
// come zeroed, so a list that was never created has a count of 0 and is not marked as set up.
void DestroyAdapter(DxutAdapterInfo* adapter) {
  for (i32 i = 0; i < adapter->devices.count; ++i) {
    auto* device = static_cast<DxutDeviceInfo*>(
        EngLListGetElementData(&adapter->devices, i, sizeof(DxutDeviceInfo)));
    if (device) DestroyDevice(device);
  }
  DestroyList(&adapter->devices);
  DestroyList(&adapter->displayModes);
}

void DestroyAdapterRecords() {
  for (i32 i = 0; i < s_enum.adapters.count; ++i) {
    auto* adapter = static_cast<DxutAdapterInfo*>(
        EngLListGetElementData(&s_enum.adapters, i, sizeof(DxutAdapterInfo)));
    if (adapter) DestroyAdapter(adapter);
  }
  // Empties the list without destroying it, as DxutEnumerationDoEnumerate adds new adapters to it
  // straight afterwards.
  if (s_enum.adapters.setUp) EngLListReleaseAll(&s_enum.adapters);
}

// Orders by width, then height, format and refresh rate, all ascending: 800 by 600 at 60 comes
// before 800 by 600 at 75 in the same format, and both come before 1024 by 768. Comparing instead
// of subtracting avoids wrap-around with unsigned values.
int CompareModes(const void* a, const void* b) {
  const auto* x = static_cast<const DisplayMode*>(a);
  const auto* y = static_cast<const DisplayMode*>(b);
  if (x->width != y->width) return x->width < y->width ? -1 : 1;
  if (x->height != y->height) return x->height < y->height ? -1 : 1;
  if (x->format != y->format) return x->format < y->format ? -1 : 1;
  if (x->refreshRate != y->refreshRate) return x->refreshRate < y->refreshRate ? -1 : 1;
  return 0;
}

// Sorts through a flat array because qsort needs its elements side by side. Everything is copied
// out before anything is written back, so a failure while copying leaves the list in its old
// order.
void SortModes(EngLList* modes) {
  i32 n = modes->count;
  if (n < 2) return;
  auto* buffer = static_cast<DisplayMode*>(malloc(sizeof(DisplayMode) * size_t(n)));
  if (!buffer) {
    DebugError("DxutEnumerationDoEnumerate", "no memory to sort modes");
    return;
  }
  for (i32 i = 0; i < n; ++i)
    if (!EngLListCopyElementData(modes, i, sizeof(DisplayMode), &buffer[i])) {
      DebugError("DxutEnumerationDoEnumerate", "could not sort modes");
      free(buffer);
      return;
    }
  qsort(buffer, size_t(n), sizeof(DisplayMode), CompareModes);
  for (i32 i = 0; i < n; ++i) EngLListOverwriteData(modes, i, &buffer[i], sizeof(DisplayMode));
  free(buffer);
}

// Keeps a depth format that passes two tests: the device can use it as a depth surface under this
// display format, and it works together with this back buffer format. Candidate order is
// preserved.
void BuildDepthStencilFormats(DxutDeviceCombo* combo) {
  for (i32 i = 0; i < s_enum.depthFormats.count; ++i) {
    u32 format = ListU32(&s_enum.depthFormats, i);
    if (s_enum.d3d->CheckDeviceFormat(combo->adapterOrdinal, combo->deviceType,
                                      combo->adapterFormat, USAGE_DEPTHSTENCIL, RTYPE_SURFACE,
                                      format) != kOk)
      continue;
    if (s_enum.d3d->CheckDepthStencilMatch(combo->adapterOrdinal, combo->deviceType,
                                           combo->adapterFormat, combo->backBufferFormat,
                                           format) != kOk)
      continue;
    AddU32(&combo->depthStencilFormats, format);
  }
}

// Fills two parallel lists: entry i of multiSampleQualities belongs to entry i of
// multiSampleTypes. Both adds must stay together or the pairing breaks.
void BuildMultiSampleTypes(DxutDeviceCombo* combo) {
  for (i32 i = 0; i < s_enum.multiSampleTypes.count; ++i) {
    u32 type = ListU32(&s_enum.multiSampleTypes, i);
    u32 quality = 0;
    if (s_enum.d3d->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType,
                                               combo->backBufferFormat, combo->windowed, type,
                                               &quality) != kOk)
      continue;
    // Direct3D reports a number of quality levels, one more than the highest level that can be
    // asked for, hence the limit of maxQuality + 1. With 65535 that is 65536.
    if (quality > s_enum.maxQuality + 1) quality = s_enum.maxQuality + 1;
    AddU32(&combo->multiSampleTypes, type);
    AddU32(&combo->multiSampleQualities, quality);
  }
}

// Sample types were tested against the back buffer alone. This tests them against each depth
// format as well and records the pairs that fail, so that a depth format and a sample type which
// are fine separately are not chosen together. It needs both lists finished first.
void BuildConflicts(DxutDeviceCombo* combo) {
  for (i32 d = 0; d < combo->depthStencilFormats.count; ++d) {
    u32 format = ListU32(&combo->depthStencilFormats, d);
    for (i32 m = 0; m < combo->multiSampleTypes.count; ++m) {
      u32 type = ListU32(&combo->multiSampleTypes, m);
      if (s_enum.d3d->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType, format,
                                                 combo->windowed, type, nullptr) != kOk) {
        DxutDSMSConflict conflict{format, type};
        EngLListAddElementCopy(&combo->conflicts, &conflict, false, sizeof conflict);
      }
    }
  }
}

void BuildPresentIntervals(DxutDeviceCombo* combo, const Caps& caps) {
  for (i32 i = 0; i < s_enum.presentIntervals.count; ++i) {
    u32 interval = ListU32(&s_enum.presentIntervals, i);
    // In a window, intervals of two or more refreshes are left out whatever the device reports.
    if (combo->windowed &&
        (interval == PRESENT_INTERVAL_TWO || interval == PRESENT_INTERVAL_THREE ||
         interval == PRESENT_INTERVAL_FOUR))
      continue;
    // The default interval is accepted without asking for a bit in the device's caps; the others
    // need theirs.
    if (interval == PRESENT_INTERVAL_DEFAULT || (caps.presentationIntervals & interval))
      AddU32(&combo->presentIntervals, interval);
  }
}

// Tries each display format with each back buffer format, once for full screen and once for a
// window. With two display formats and the eight back buffer formats that makes 32 candidates for
// a device type. The checks run first, so a refused candidate has no lists to release. An error is
// returned only when memory runs out.
Result EnumerateCombos(DxutAdapterInfo* adapter, DxutDeviceInfo* device, EngLList* formats) {
  for (i32 f = 0; f < formats->count; ++f) {
    u32 adapterFormat = ListU32(formats, f);
    for (i32 b = 0; b < s_enum.backBufferFormats.count; ++b) {
      u32 bbFormat = ListU32(&s_enum.backBufferFormats, b);
      for (u32 windowed = 0; windowed < 2; ++windowed) {
        // Full screen needs a display mode to switch to. An adapter that listed none can still get
        // windowed combos.
        if (!windowed && adapter->displayModes.count == 0) continue;
        if (s_enum.d3d->CheckDeviceType(adapter->adapterOrdinal, device->deviceType, adapterFormat,
                                        bbFormat, windowed) != kOk)
          continue;
        if (s_enum.requireBlending &&
            s_enum.d3d->CheckDeviceFormat(adapter->adapterOrdinal, device->deviceType,
                                          adapterFormat, USAGE_QUERY_POSTPIXELSHADER_BLENDING,
                                          RTYPE_TEXTURE, bbFormat) != kOk)
          continue;
        // The caller's own test comes last among the checks; a null function accepts everything.
        if (s_enum.acceptable &&
            !s_enum.acceptable(&device->caps, adapterFormat, bbFormat, u8(windowed)))
          continue;
        // Zeroed so that DestroyCombo can run even if one of the list creations below fails and
        // the rest are skipped.
        DxutDeviceCombo combo{};
        combo.adapterOrdinal = adapter->adapterOrdinal;
        combo.deviceType = device->deviceType;
        combo.adapterFormat = adapterFormat;
        combo.backBufferFormat = bbFormat;
        combo.windowed = windowed;
        bool made = EngLListCreate(&combo.depthStencilFormats, sizeof(u32)) &&
                    EngLListCreate(&combo.multiSampleTypes, sizeof(u32)) &&
                    EngLListCreate(&combo.multiSampleQualities, sizeof(u32)) &&
                    EngLListCreate(&combo.presentIntervals, sizeof(u32)) &&
                    EngLListCreate(&combo.conflicts, sizeof(DxutDSMSConflict));
        if (!made) {
          DestroyCombo(&combo);
          return kErrOutOfMemory;
        }
        BuildDepthStencilFormats(&combo);
        BuildMultiSampleTypes(&combo);
        // A combo without any sample type, not even the plain one, cannot be used, so it is
        // dropped before the remaining lists are built.
        if (combo.multiSampleTypes.count == 0) {
          DestroyCombo(&combo);
          continue;
        }
        BuildConflicts(&combo);
        BuildPresentIntervals(&combo, device->caps);
        combo.adapter = adapter;
        combo.device = device;
        // On success the stored copy takes over the five inner lists, and DestroyDevice releases
        // them later. Destroying the local combo then would break the stored one, so that happens
        // only on failure.
        if (EngLListAddElementCopy(&device->deviceCombos, &combo, false, sizeof combo) < 0) {
          DestroyCombo(&combo);
          return kErrOutOfMemory;
        }
      }
    }
  }
  return kOk;
}

// Makes a record for each device type of the adapter. A type whose caps cannot be read, or that
// has no usable combo, is skipped without an error. Other failures end the loop; devices already
// added stay with the adapter, and the caller destroys them.
Result EnumerateDevices(DxutAdapterInfo* adapter, EngLList* formats) {
  for (i32 t = 0; t < s_enum.deviceTypes.count; ++t) {
    // Allocated separately because combos store a pointer to their device, which has to outlast
    // this loop.
    auto* device = static_cast<DxutDeviceInfo*>(calloc(1, sizeof(DxutDeviceInfo)));
    if (!device) return kErrOutOfMemory;
    device->adapterOrdinal = adapter->adapterOrdinal;
    device->deviceType = ListU32(&s_enum.deviceTypes, t);
    if (s_enum.d3d->GetDeviceCaps(adapter->adapterOrdinal, device->deviceType, &device->caps) !=
            kOk ||
        !EngLListCreate(&device->deviceCombos, sizeof(DxutDeviceCombo))) {
      DestroyDevice(device);
      free(device);
      continue;
    }
    Result r = EnumerateCombos(adapter, device, formats);
    if (r != kOk || device->deviceCombos.count == 0) {
      DestroyDevice(device);
      free(device);
      // The record is released in both cases, but only a real error stops the search; having no
      // combos just moves on to the next type.
      if (r != kOk) return r;
      continue;
    }
    if (!EngLListIsListOk(&device->deviceCombos)) {
      DebugError("DxutEnumerationEnumerateDevices", "Device list not ok");
      DestroyDevice(device);
      free(device);
      return kErrFail;
    }
    // The list receives the block itself here, not a copy of a local. After a successful add this
    // function no longer frees it.
    void* block = device;
    if (EngLListAddElementPointer(&adapter->devices, &block, false, sizeof(DxutDeviceInfo)) < 0) {
      DestroyDevice(device);
      free(device);
      return kErrOutOfMemory;
    }
  }
  return kOk;
}

// Lists the adapter's modes in the table's formats and its desktop format.
void ListModes(DxutAdapterInfo* adapter, EngLList* formats) {
  for (const EngUtilsDX9FormatRow& row : g_EngUtilsDX9Formats) {
    // Direct3D 9 lists modes for one format at a time, so each row of the table is asked
    // separately.
    u32 count = s_enum.d3d->GetAdapterModeCount(adapter->adapterOrdinal, row.format);
    for (u32 m = 0; m < count; ++m) {
      DisplayMode mode{};
      if (s_enum.d3d->EnumAdapterModes(adapter->adapterOrdinal, row.format, m, &mode) != kOk)
        continue;
      EngLListAddElementCopy(&adapter->displayModes, &mode, false, sizeof mode);
      // A format is noted once, and only after a mode in it was actually read. These formats
      // become the display formats tried in EnumerateCombos.
      if (!ListHasU32(formats, row.format)) AddU32(formats, row.format);
    }
  }
  // The desktop format is added even if no mode used it, because windowed combos are made against
  // the desktop.
  DisplayMode desktop{};
  if (EngUtilsDX9_CheckResult(
          "DxutEnumerationDoEnumerate", "GetAdapterDisplayMode",
          s_enum.d3d->GetAdapterDisplayMode(adapter->adapterOrdinal, &desktop)) &&
      !ListHasU32(formats, desktop.format))
    AddU32(formats, desktop.format);
  SortModes(&adapter->displayModes);
}

// Adapters with the same name cannot be told apart by a user. If any two descriptions match,
// ignoring case, every adapter gets its ordinal as a suffix: two cards called "Card" become "Card
// (#0)" and "Card (#1)". Otherwise the names are copied as they are.
void MakeUniqueDescriptions() {
  bool shared = false;
  for (i32 i = 0; i < s_enum.adapters.count && !shared; ++i)
    for (i32 j = i + 1; j < s_enum.adapters.count && !shared; ++j) {
      auto* a = static_cast<DxutAdapterInfo*>(
          EngLListGetElementData(&s_enum.adapters, i, sizeof(DxutAdapterInfo)));
      auto* b = static_cast<DxutAdapterInfo*>(
          EngLListGetElementData(&s_enum.adapters, j, sizeof(DxutAdapterInfo)));
      if (a && b && strcasecmp(a->identifier.description, b->identifier.description) == 0)
        shared = true;
    }
  for (i32 i = 0; i < s_enum.adapters.count; ++i) {
    auto* a = static_cast<DxutAdapterInfo*>(
        EngLListGetElementData(&s_enum.adapters, i, sizeof(DxutAdapterInfo)));
    if (!a) continue;
    if (shared)
      snprintf(a->uniqueDescription, sizeof a->uniqueDescription, "%.200s (#%d)",
               a->identifier.description, i32(a->adapterOrdinal));
    else
      snprintf(a->uniqueDescription, sizeof a->uniqueDescription, "%.255s",
               a->identifier.description);
  }
}

}  // namespace

void DxutEnumerationInit() {
  // The reset below overwrites the list heads, so existing lists must be released first or they
  // would be lost.
  if (s_enum.listsMade) DxutEnumerationCleanup();
  s_enum = EnumerationState{};
  s_enum.requireBlending = 1;
  s_enum.maxQuality = 65535;
  EngLListCreate(&s_enum.backBufferFormats, sizeof(u32));
  EngLListCreate(&s_enum.deviceTypes, sizeof(u32));
  EngLListCreate(&s_enum.depthFormats, sizeof(u32));
  EngLListCreate(&s_enum.multiSampleTypes, sizeof(u32));
  EngLListCreate(&s_enum.presentIntervals, sizeof(u32));
  EngLListCreate(&s_enum.adapters, sizeof(DxutAdapterInfo));
  for (u32 f : {FMT_R8G8B8, FMT_A8R8G8B8, FMT_X8R8G8B8, FMT_R5G6B5, FMT_X1R5G5B5, FMT_A1R5G5B5,
                FMT_A4R4G4B4, FMT_X4R4G4B4})
    AddU32(&s_enum.backBufferFormats, f);
  for (u32 t : {DEVTYPE_HAL, DEVTYPE_SW, DEVTYPE_REF}) AddU32(&s_enum.deviceTypes, t);
  for (u32 f : {FMT_D16, FMT_D15S1, FMT_D24X8, FMT_D24S8, FMT_D24X4S4, FMT_D32})
    AddU32(&s_enum.depthFormats, f);
  // 0 stands for no multisampling; the values after it run up to sixteen samples.
  for (u32 t = 0; t <= 16; ++t) AddU32(&s_enum.multiSampleTypes, t);
  for (u32 i : {PRESENT_INTERVAL_IMMEDIATE, PRESENT_INTERVAL_DEFAULT, PRESENT_INTERVAL_ONE,
                PRESENT_INTERVAL_TWO, PRESENT_INTERVAL_THREE, PRESENT_INTERVAL_FOUR})
    AddU32(&s_enum.presentIntervals, i);
  s_enum.listsMade = 1;
}

// Rebuilds the adapter list from nothing. A null d3d falls back to the global Direct3D object. The
// first hard error ends the search with done still at 0, and adapters added before it stay in the
// list until the next rebuild or cleanup.
Result DxutEnumerationDoEnumerate(System* d3d, DxutIsDeviceAcceptableFn acceptable) {
  if (!d3d) d3d = g_EngD3D;
  if (!d3d) {
    EngDeviceMessageBox(2, "DxutEnumerationDoEnumerate", "No Direct 3D Object");
    return kOk;
  }
  if (!s_enum.listsMade) DxutEnumerationInit();
  // Must come after DxutEnumerationInit, which clears the whole state, including these two fields.
  s_enum.d3d = d3d;
  s_enum.acceptable = acceptable;
  DestroyAdapterRecords();
  // Cleared before the search so that a failure on any path below leaves the enumeration marked as
  // not done.
  s_enum.done = 0;

  u32 count = d3d->GetAdapterCount();
  for (u32 ordinal = 0; ordinal < count; ++ordinal) {
    auto* adapter = static_cast<DxutAdapterInfo*>(calloc(1, sizeof(DxutAdapterInfo)));
    if (!adapter) {
      DebugError("DxutEnumerationDoEnumerate", "No memory [adapter to add]");
      return kErrFail;
    }
    adapter->adapterOrdinal = ordinal;
    EngLList formats{};
    // Stops at the first failure, so later lists may not exist. Their records are zeroed, and
    // DestroyList skips them.
    bool ok =
        EngUtilsDX9_CheckResult("DxutEnumerationDoEnumerate", "GetAdapterIdentifier",
                                d3d->GetAdapterIdentifier(ordinal, 0, &adapter->identifier)) &&
        EngLListCreate(&adapter->displayModes, sizeof(DisplayMode)) &&
        EngLListCreate(&adapter->devices, sizeof(DxutDeviceInfo)) &&
        EngLListCreate(&formats, sizeof(u32));
    Result r = kOk;
    if (ok) {
      ListModes(adapter, &formats);
      r = EnumerateDevices(adapter, &formats);
    }
    // Needed only while the devices were being searched, so it is released before any of the exits
    // below.
    DestroyList(&formats);
    // Two cases share this release: an error from EnumerateDevices is passed on, while an adapter
    // that could not be identified or has no usable device is just skipped.
    if (!ok || r != kOk || adapter->devices.count == 0) {
      DestroyAdapter(adapter);
      free(adapter);
      if (r != kOk) return r;
      continue;
    }
    if (!EngLListIsListOk(&adapter->displayModes) || !EngLListIsListOk(&adapter->devices)) {
      DebugError("DxutEnumerationDoEnumerate", "Adapater lists not ok");
      DestroyAdapter(adapter);
      free(adapter);
      return kErrFail;
    }
    void* block = adapter;
    if (EngLListAddElementPointer(&s_enum.adapters, &block, false, sizeof(DxutAdapterInfo)) < 0) {
      DestroyAdapter(adapter);
      free(adapter);
      return kErrOutOfMemory;
    }
  }
  // Runs after the loop because duplicates show only once all adapters are known.
  MakeUniqueDescriptions();
  s_enum.done = 1;
  return kOk;
}

bool DxutEnumerationIsDone() { return s_enum.done != 0; }

// Searches by the stored ordinal, not by list position. The two differ once an adapter has been
// dropped: without adapter 0, adapter 1 sits at index 0. On failure out is not written. The
// pointer belongs to the enumeration and must not be freed.
bool DxutEnumerationGetAdapterInfoNew(u32 ordinal, DxutAdapterInfo** out) {
  if (!out || !s_enum.listsMade) return false;
  for (i32 i = 0; i < s_enum.adapters.count; ++i) {
    auto* a = static_cast<DxutAdapterInfo*>(
        EngLListGetElementData(&s_enum.adapters, i, sizeof(DxutAdapterInfo)));
    if (a && a->adapterOrdinal == ordinal) {
      *out = a;
      return true;
    }
  }
  return false;
}

void DxutEnumerationCleanup() {
  if (s_enum.listsMade) {
    // Goes first because the nested records are reached through the adapter list destroyed next.
    DestroyAdapterRecords();
    DestroyList(&s_enum.adapters);
    DestroyList(&s_enum.backBufferFormats);
    DestroyList(&s_enum.deviceTypes);
    DestroyList(&s_enum.depthFormats);
    DestroyList(&s_enum.multiSampleTypes);
    DestroyList(&s_enum.presentIntervals);
    s_enum.listsMade = 0;
  }
  s_enum.done = 0;
}

EngLList* DxutEnumerationGetAdapterList() { return s_enum.listsMade ? &s_enum.adapters : nullptr; }
System* DxutEnumerationGetD3D() { return s_enum.d3d; }

// An acceptance test of the type DxutEnumerationDoEnumerate takes. It requires that the back
// buffer format can be blended into after the pixel shader. Being windowed makes no difference,
// and before any enumeration the global Direct3D object is asked.
bool EngDeviceDX9_IsDeviceAcceptable(const Caps* caps, u32 adapterFormat, u32 backBufferFormat,
                                     u8) {
  System* d3d = s_enum.d3d ? s_enum.d3d : g_EngD3D;
  if (!caps || !d3d) return false;
  return d3d->CheckDeviceFormat(caps->adapterOrdinal, caps->deviceType, adapterFormat,
                                USAGE_QUERY_POSTPIXELSHADER_BLENDING, RTYPE_TEXTURE,
                                backBufferFormat) == kOk;
}

// Gives the bits of the narrowest colour channel and ignores alpha: R5G6B5 gives 5, R3G3B2 gives
// 2, and A2R10G10B10 gives 10. 0 means an unknown format.
u32 DxutColorChannelBits(u32 format) {
  switch (format) {
    case FMT_R8G8B8:
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
    case FMT_A8B8G8R8:
      return 8;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
      return 5;
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
      return 4;
    case FMT_R3G3B2:
    case FMT_A8R3G3B2:
      return 2;
    case FMT_A2B10G10R10:
    case FMT_A2R10G10B10:
      return 10;
    case FMT_A16B16G16R16:
      return 16;
    default:
      return 0;
  }
}

// Counts depth bits alone, without stencil or unused bits: D24S8 gives 24 and D15S1 gives 15.
// Formats not listed give 0.
u32 DxutDepthBits(u32 format) {
  switch (format) {
    case FMT_D16_LOCKABLE:
    case FMT_D16:
      return 16;
    case FMT_D32:
    case FMT_D32F_LOCKABLE:
      return 32;
    case FMT_D15S1:
      return 15;
    case FMT_D24S8:
    case FMT_D24X8:
    case FMT_D24X4S4:
    case FMT_D24FS8:
      return 24;
    default:
      return 0;
  }
}

// The counterpart for stencil. 0 covers depth formats without stencil, such as D24X8, as well as
// formats that are not depth formats at all.
u32 DxutStencilBits(u32 format) {
  switch (format) {
    case FMT_D15S1:
      return 1;
    case FMT_D24S8:
    case FMT_D24FS8:
      return 8;
    case FMT_D24X4S4:
      return 4;
    default:
      return 0;
  }
}
