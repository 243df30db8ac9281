// The search for the best device settings: every device combination of every adapter is
// scored against an ideal built from the caller's input and the match rules, and the best
// one is made into a complete settings record.
#include <cstdlib>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDeviceEnumDX9.h"
#include "Engine/Device/EngDeviceHost.h"

using namespace plat::gfx;

namespace {

// The cast is unchecked, so T must be the type the list was filled with. Callers test the result
// for nullptr before they use it.
template <typename T>
T* Element(EngLList* list, i32 index) {
  return static_cast<T*>(EngLListGetElementData(list, index, sizeof(T)));
}

// The value starts at 0, so a copy that writes nothing reads as 0 and not as an uninitialised
// number.
u32 ListU32(EngLList* list, i32 index) {
  u32 value = 0;
  EngLListCopyElementData(list, index, sizeof value, &value);
  return value;
}

bool ListHas(EngLList* list, u32 value) {
  for (i32 i = 0; i < list->count; ++i)
    if (ListU32(list, i) == value) return true;
  return false;
}

// Reads the caps through the combo's device pointer, which must be set before the search runs.
bool HasHwTnl(const DxutDeviceCombo* combo) {
  return (combo->device->caps.devCaps & DEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// Without a system object the mode stays all zero. The failure is not reported, so callers go on
// with a desktop of format 0 and size 0 by 0.
DisplayMode DesktopMode(u32 adapter) {
  DisplayMode mode{};
  System* d3d = DxutEnumerationGetD3D();
  if (d3d) d3d->GetAdapterDisplayMode(adapter, &mode);
  return mode;
}

// Only modes of the given format reach match. The argument is untyped, and both matchers below
// cast it to DxutSettingsRecord, so a caller must pass the address of one.
bool AdapterHasMode(DxutAdapterInfo* adapter, u32 format,
                    bool (*match)(const DisplayMode&, const void*), const void* arg) {
  for (i32 i = 0; i < adapter->displayModes.count; ++i) {
    DisplayMode* m = Element<DisplayMode>(&adapter->displayModes, i);
    if (m && m->format == format && match(*m, arg)) return true;
  }
  return false;
}

bool MatchSize(const DisplayMode& m, const void* arg) {
  auto* s = static_cast<const DxutSettingsRecord*>(arg);
  return m.width == s->backBufferWidth && m.height == s->backBufferHeight;
}

bool MatchRefresh(const DisplayMode& m, const void* arg) {
  return m.refreshRate == static_cast<const DxutSettingsRecord*>(arg)->fullScreenRefreshRate;
}

// The quality levels the combo lists for a type; -1 when the type is not listed.
i64 QualityLevels(DxutDeviceCombo* combo, u32 type) {
  // The two lists run in parallel, so the index of a type is also the index of its level count.
  // The wide signed result keeps -1 apart from every u32 count.
  for (i32 i = 0; i < combo->multiSampleTypes.count; ++i)
    if (ListU32(&combo->multiSampleTypes, i) == type)
      return ListU32(&combo->multiSampleQualities, i);
  return -1;
}

// Compares formats by one property alone, chosen through bits. With DxutDepthBits and 24 wanted,
// D24S8 and D24X8 both pass.
bool HasDepthFormatWith(DxutDeviceCombo* combo, u32 (*bits)(u32), u32 wanted) {
  for (i32 i = 0; i < combo->depthStencilFormats.count; ++i)
    if (bits(ListU32(&combo->depthStencilFormats, i)) == wanted) return true;
  return false;
}

// The hard filter that runs before scoring: one preserved setting the combo cannot meet rules it
// out, however well the rest fits. Rules set to ignore or closest never reject here; they act
// through Score and BuildFinal. BuildFinal copies several preserved fields straight from the input
// and relies on this check having passed.
bool KeepsPreserved(DxutDeviceCombo* combo, const DxutSettingsRecord& in,
                    const DxutMatchRules& rules) {
  const u32 P = DXUTMT_PRESERVE_INPUT;
  if (rules.adapterOrdinal == P && combo->adapterOrdinal != in.adapterOrdinal) return false;
  if (rules.deviceType == P && combo->deviceType != in.deviceType) return false;
  if (rules.windowed == P && combo->windowed != in.windowed) return false;
  if (rules.adapterFormat == P && combo->adapterFormat != in.adapterFormat) return false;
  // Only a request for hardware processing can fail here; software or mixed flags pass on any
  // device.
  if (rules.vertexProcessing == P && (in.behaviourFlags & CREATE_HARDWARE_VERTEXPROCESSING) &&
      !HasHwTnl(combo))
    return false;
  if (rules.resolution == P &&
      !AdapterHasMode(combo->adapter, combo->adapterFormat, MatchSize, &in))
    return false;
  if (rules.backBufferFormat == P && combo->backBufferFormat != in.backBufferFormat) return false;
  if (rules.multiSample == P) {
    i64 levels = QualityLevels(combo, in.multiSampleType);
    if (levels < 0 || levels < i64(in.multiSampleQuality)) return false;
  }
  // Format 0 means the input names no depth buffer, so nothing is checked. With depth and stencil
  // both preserved the exact format must be listed; with depth alone, any format of equal depth
  // bits will do, so D24X8 can stand in for D24S8.
  if (rules.depthFormat == P && in.autoDepthStencilFormat != 0) {
    if (rules.stencilFormat == P &&
        !ListHas(&combo->depthStencilFormats, in.autoDepthStencilFormat))
      return false;
    if (!HasDepthFormatWith(combo, DxutDepthBits, DxutDepthBits(in.autoDepthStencilFormat)))
      return false;
  }
  if (rules.stencilFormat == P && in.autoDepthStencilFormat != 0 &&
      !HasDepthFormatWith(combo, DxutStencilBits, DxutStencilBits(in.autoDepthStencilFormat)))
    return false;
  if (rules.refreshRate == P &&
      !AdapterHasMode(combo->adapter, combo->adapterFormat, MatchRefresh, &in))
    return false;
  if (rules.presentInterval == P && !ListHas(&combo->presentIntervals, in.presentationInterval))
    return false;
  return true;
}

// An exact match gives 1. Otherwise the score starts at 0.9 and loses 0.2 for each bit of channel
// difference, down to 0: equal depth in another layout gives 0.9, 8 bits against 10 gives 0.5, and
// 5 against 8 gives 0.3.
f32 FormatScore(u32 combo, u32 ideal) {
  if (combo == ideal) return 1.0f;
  f32 diff = f32(abs(i32(DxutColorChannelBits(combo)) - i32(DxutColorChannelBits(ideal))));
  f32 s = 0.9f - 0.2f * diff;
  return s > 0.0f ? s : 0.0f;
}

// The weights form tiers. Everything below the windowed test, with the 0.1 for a HAL device, adds
// up to at most 8.4, so it cannot outweigh a windowed match (10), which cannot outweigh the device
// type (100), nor that the adapter (1000). Keep the sum of the small terms under 10 when adding
// one, or the tiers mix.
f32 Score(DxutDeviceCombo* combo, const DxutSettingsRecord& ideal, const DisplayMode& desktop) {
  f32 score = 0.0f;
  if (combo->adapterOrdinal == ideal.adapterOrdinal) score += 1000.0f;
  if (combo->deviceType == ideal.deviceType) score += 100.0f;
  if (combo->deviceType == DEVTYPE_HAL) score += 0.1f;
  if (combo->windowed == ideal.windowed) score += 10.0f;
  score += FormatScore(combo->adapterFormat, ideal.adapterFormat);
  // A desktop with fewer than 8 bits per channel is replaced by X8R8G8B8, as in BuildIdeal, so the
  // full-screen bonus goes to the same format the ideal asks for by default.
  u32 desktopFormat = DxutColorChannelBits(desktop.format) < 8 ? u32(FMT_X8R8G8B8) : desktop.format;
  if (!combo->windowed && combo->adapterFormat == desktopFormat) score += 0.1f;
  if ((ideal.behaviourFlags & (CREATE_HARDWARE_VERTEXPROCESSING | CREATE_MIXED_VERTEXPROCESSING)) &&
      HasHwTnl(combo))
    score += 1.0f;
  // Separate from the point above: hardware transform earns this tenth even when the ideal asks
  // for software processing, so it decides between otherwise equal combos.
  if (HasHwTnl(combo)) score += 0.1f;
  if (AdapterHasMode(combo->adapter, combo->adapterFormat, MatchSize, &ideal)) score += 1.0f;
  score += FormatScore(combo->backBufferFormat, ideal.backBufferFormat);
  if (combo->backBufferFormat == combo->adapterFormat) score += 0.1f;
  i64 levels = QualityLevels(combo, ideal.multiSampleType);
  if (levels >= 0 && levels >= i64(ideal.multiSampleQuality)) score += 1.0f;
  if (ListHas(&combo->depthStencilFormats, ideal.autoDepthStencilFormat)) score += 1.0f;
  if (AdapterHasMode(combo->adapter, combo->adapterFormat, MatchRefresh, &ideal)) score += 1.0f;
  if (ListHas(&combo->presentIntervals, ideal.presentationInterval)) score += 1.0f;
  return score;
}

// Fills the target that Score compares against. Preserve and closest both take the input's value;
// only ignore takes a default. The order matters, because later defaults use earlier fields: the
// desktop mode needs the adapter, the adapter format needs the windowed flag, the back buffer
// follows the adapter format, and the depth format follows the back buffer.
DxutSettingsRecord BuildIdeal(const DxutSettingsRecord& in, const DxutMatchRules& rules) {
  const u32 I = DXUTMT_IGNORE_INPUT;
  DxutSettingsRecord ideal{};
  ideal.adapterOrdinal = rules.adapterOrdinal != I ? in.adapterOrdinal : 0;
  ideal.deviceType = rules.deviceType != I ? in.deviceType : u32(DEVTYPE_HAL);
  ideal.windowed = rules.windowed != I ? in.windowed : 1;
  DisplayMode desktop = DesktopMode(ideal.adapterOrdinal);
  if (rules.adapterFormat != I)
    ideal.adapterFormat = in.adapterFormat;
  else if (ideal.windowed || DxutColorChannelBits(desktop.format) >= 8)
    ideal.adapterFormat = desktop.format;
  else
    ideal.adapterFormat = FMT_X8R8G8B8;
  ideal.behaviourFlags =
      rules.vertexProcessing != I ? in.behaviourFlags : u32(CREATE_HARDWARE_VERTEXPROCESSING);
  if (rules.resolution != I) {
    ideal.backBufferWidth = in.backBufferWidth;
    ideal.backBufferHeight = in.backBufferHeight;
  } else if (ideal.windowed) {
    ideal.backBufferWidth = 640;
    ideal.backBufferHeight = 480;
  } else {
    ideal.backBufferWidth = desktop.width;
    ideal.backBufferHeight = desktop.height;
  }
  ideal.backBufferFormat = rules.backBufferFormat != I ? in.backBufferFormat : ideal.adapterFormat;
  ideal.backBufferCount = rules.backBufferCount != I ? in.backBufferCount : 1;
  ideal.multiSampleType = rules.multiSample != I ? in.multiSampleType : 0;
  ideal.multiSampleQuality = rules.multiSample != I ? in.multiSampleQuality : 0;
  ideal.swapEffect = rules.swapEffect != I ? in.swapEffect : u32(SWAPEFFECT_DISCARD);
  // The default applies only when both rules ignore the input. If either one looks at it, the
  // whole input format is the target, since depth and stencil share one format value.
  if (rules.depthFormat == I && rules.stencilFormat == I)
    ideal.autoDepthStencilFormat =
        DxutColorChannelBits(ideal.backBufferFormat) < 8 ? u32(FMT_D16) : u32(FMT_D32);
  else
    ideal.autoDepthStencilFormat = in.autoDepthStencilFormat;
  ideal.presentFlags =
      rules.presentFlags != I ? in.presentFlags : u32(PRESENTFLAG_DISCARD_DEPTHSTENCIL);
  ideal.fullScreenRefreshRate = rules.refreshRate != I ? in.fullScreenRefreshRate : 0;
  if (rules.presentInterval != I)
    ideal.presentationInterval = in.presentationInterval;
  else
    ideal.presentationInterval =
        ideal.windowed ? u32(PRESENT_INTERVAL_IMMEDIATE) : u32(PRESENT_INTERVAL_DEFAULT);
  return ideal;
}

// Adjusts the size in place. A windowed size is only cut down, each side by itself, to the
// registry display size, and stays as it is when that cannot be read. In full screen it becomes
// the listed mode with the smallest sum of width and height differences: for 1000 by 700, 1024 by
// 768 (24 + 68 = 92) beats 800 by 600 (200 + 100 = 300).
void NearestValidSize(DxutDeviceCombo* combo, u32* width, u32* height) {
  if (combo->windowed) {
    u32 w = 0, h = 0;
    System* d3d = DxutEnumerationGetD3D();
    if (d3d && d3d->GetRegistryDisplaySize(combo->adapterOrdinal, &w, &h)) {
      if (*width > w) *width = w;
      if (*height > h) *height = h;
    }
    return;
  }
  i64 best = -1;
  // The best size is kept aside because the loop still measures against the requested one. If no
  // mode has the combo's format, the request comes back unchanged.
  u32 bw = *width, bh = *height;
  EngLList* modes = &combo->adapter->displayModes;
  for (i32 i = 0; i < modes->count; ++i) {
    DisplayMode* m = Element<DisplayMode>(modes, i);
    if (!m || m->format != combo->adapterFormat) continue;
    i64 d = llabs(i64(m->width) - i64(*width)) + llabs(i64(m->height) - i64(*height));
    if (best < 0 || d < best) {
      best = d;
      bw = m->width;
      bh = m->height;
      if (d == 0) break;
    }
  }
  *width = bw;
  *height = bh;
}

// Looks only at modes of exactly this size and format, so the size must be final before the call.
// With 60, 70 and 85 listed and 75 wanted, the distances 15, 5 and 10 give 70. Windowed combos, a
// wanted rate of 0 and a size with no mode all give 0.
u32 NearestRefresh(DxutDeviceCombo* combo, u32 width, u32 height, u32 wanted) {
  if (combo->windowed || wanted == 0) return 0;
  i64 best = -1;
  u32 rate = 0;
  EngLList* modes = &combo->adapter->displayModes;
  for (i32 i = 0; i < modes->count; ++i) {
    DisplayMode* m = Element<DisplayMode>(modes, i);
    if (!m || m->format != combo->adapterFormat || m->width != width || m->height != height)
      continue;
    i64 d = llabs(i64(m->refreshRate) - i64(wanted));
    if (best < 0 || d < best) {
      best = d;
      rate = m->refreshRate;
      if (d == 0) break;
    }
  }
  return rate;
}

// Gives each listed format a penalty for depth plus one for stencil and keeps the lowest; the
// first listed wins a tie, and an empty list gives 0. The 10000 for breaking a preserved value
// outweighs any difference in bits.
u32 ChooseDepthFormat(DxutDeviceCombo* combo, const DxutSettingsRecord& in,
                      const DxutMatchRules& rules, u32 backBufferFormat) {
  i64 bestPenalty = -1;
  u32 best = 0;
  u32 inDepth = DxutDepthBits(in.autoDepthStencilFormat);
  u32 inStencil = DxutStencilBits(in.autoDepthStencilFormat);
  for (i32 i = 0; i < combo->depthStencilFormats.count; ++i) {
    u32 f = ListU32(&combo->depthStencilFormats, i);
    i64 depth = DxutDepthBits(f), stencil = DxutStencilBits(f), penalty = 0;
    if (rules.depthFormat == DXUTMT_PRESERVE_INPUT)
      penalty = depth == inDepth ? 0 : 10000;
    else if (rules.depthFormat == DXUTMT_CLOSEST_TO_INPUT)
      penalty = llabs(depth - inDepth);
    else
      penalty = llabs(depth - 4 * i64(DxutColorChannelBits(backBufferFormat)));
    if (rules.stencilFormat == DXUTMT_PRESERVE_INPUT)
      penalty += stencil != inStencil ? 10000 : 0;
    else if (rules.stencilFormat == DXUTMT_CLOSEST_TO_INPUT)
      penalty += llabs(stencil - inStencil);
    else
      penalty += stencil;
    if (bestPenalty < 0 || penalty < bestPenalty) {
      bestPenalty = penalty;
      best = f;
    }
  }
  return best;
}

// Turns the winning combo into a full record. Formats, adapter, device type and windowed flag come
// from the combo, the rest from input, rules and defaults. Size must be settled before refresh
// rate, and the depth format before the present flags.
DxutSettingsRecord BuildFinal(DxutDeviceCombo* combo, const DxutSettingsRecord& in,
                              const DxutMatchRules& rules) {
  const u32 P = DXUTMT_PRESERVE_INPUT, C = DXUTMT_CLOSEST_TO_INPUT;
  DxutSettingsRecord out{};
  out.adapterOrdinal = combo->adapterOrdinal;
  out.deviceType = combo->deviceType;
  out.adapterFormat = combo->adapterFormat;
  out.backBufferFormat = combo->backBufferFormat;
  out.windowed = combo->windowed;
  bool hw = HasHwTnl(combo);

  // Device creation needs one of these three flags, so the closest rule adds one when the input
  // has none.
  const u32 kProcessing = CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_HARDWARE_VERTEXPROCESSING |
                          CREATE_MIXED_VERTEXPROCESSING;
  if (rules.vertexProcessing == P) {
    out.behaviourFlags = in.behaviourFlags;
  } else if (rules.vertexProcessing == C) {
    out.behaviourFlags = in.behaviourFlags;
    // Without hardware transform, hardware and mixed requests both turn into software processing;
    // the input's other behaviour flags are kept.
    if (!hw &&
        (out.behaviourFlags & (CREATE_HARDWARE_VERTEXPROCESSING | CREATE_MIXED_VERTEXPROCESSING))) {
      out.behaviourFlags &= ~u32(CREATE_HARDWARE_VERTEXPROCESSING | CREATE_MIXED_VERTEXPROCESSING);
      out.behaviourFlags |= CREATE_SOFTWARE_VERTEXPROCESSING;
    }
    if (!(out.behaviourFlags & kProcessing))
      out.behaviourFlags |=
          hw ? CREATE_HARDWARE_VERTEXPROCESSING : CREATE_SOFTWARE_VERTEXPROCESSING;
  } else {
    out.behaviourFlags = hw ? CREATE_HARDWARE_VERTEXPROCESSING : CREATE_SOFTWARE_VERTEXPROCESSING;
  }

  DisplayMode desktop = DesktopMode(combo->adapterOrdinal);
  if (rules.resolution == P) {
    out.backBufferWidth = in.backBufferWidth;
    out.backBufferHeight = in.backBufferHeight;
  } else {
    // A width of 0 counts as no request and takes the same defaults as the ignore rule. Either way
    // the result still goes through NearestValidSize, which a preserved size skips.
    if (rules.resolution == C && in.backBufferWidth != 0) {
      out.backBufferWidth = in.backBufferWidth;
      out.backBufferHeight = in.backBufferHeight;
    } else if (combo->windowed) {
      out.backBufferWidth = 640;
      out.backBufferHeight = 480;
    } else {
      out.backBufferWidth = desktop.width;
      out.backBufferHeight = desktop.height;
    }
    NearestValidSize(combo, &out.backBufferWidth, &out.backBufferHeight);
  }

  if (rules.backBufferCount == P)
    out.backBufferCount = in.backBufferCount;
  else if (rules.backBufferCount == C)
    out.backBufferCount = in.backBufferCount < 1   ? 1
                          : in.backBufferCount > 3 ? 3
                                                   : in.backBufferCount;
  else
    out.backBufferCount = 1;

  if (rules.multiSample == P) {
    out.multiSampleType = in.multiSampleType;
    out.multiSampleQuality = in.multiSampleQuality;
  } else if (rules.multiSample == C) {
    // Starts from type 0, and a listed type must be strictly nearer to replace it: for 5 with 0, 2
    // and 4 listed, the distances 5, 3 and 1 choose 4. Under the ignore rule both fields keep
    // their initial 0.
    u32 best = 0;
    for (i32 i = 0; i < combo->multiSampleTypes.count; ++i) {
      u32 t = ListU32(&combo->multiSampleTypes, i);
      if (llabs(i64(t) - i64(in.multiSampleType)) < llabs(i64(best) - i64(in.multiSampleType)))
        best = t;
    }
    i64 levels = QualityLevels(combo, best);
    out.multiSampleType = best;
    // Quality counts from 0, so the highest usable value is one below the level count: with 3
    // levels, a request for 5 becomes 2. The test for levels above 0 stops the subtraction from
    // wrapping for a type with none.
    u32 top = levels > 0 ? u32(levels - 1) : 0;
    out.multiSampleQuality = in.multiSampleQuality < top ? in.multiSampleQuality : top;
  }
  if (in.swapEffect != SWAPEFFECT_DISCARD) {
    out.multiSampleType = 0;
    out.multiSampleQuality = 0;
  }

  if (rules.swapEffect == P)
    out.swapEffect = in.swapEffect;
  else if (rules.swapEffect == C && in.swapEffect >= SWAPEFFECT_DISCARD &&
           in.swapEffect <= SWAPEFFECT_COPY)
    out.swapEffect = in.swapEffect;
  else
    out.swapEffect = SWAPEFFECT_DISCARD;

  out.autoDepthStencilFormat = ChooseDepthFormat(combo, in, rules, out.backBufferFormat);
  out.enableAutoDepthStencil = combo->depthStencilFormats.count > 0 ? 1 : 0;
  // The discard flag is offered only when there is a depth buffer to discard. The closest rule
  // adds it to the input's flags, and the ignore rule uses it alone.
  u32 discard = out.enableAutoDepthStencil ? u32(PRESENTFLAG_DISCARD_DEPTHSTENCIL) : 0;
  if (rules.presentFlags == P)
    out.presentFlags = in.presentFlags;
  else if (rules.presentFlags == C)
    out.presentFlags = in.presentFlags | discard;
  else
    out.presentFlags = discard;

  if (rules.refreshRate == P)
    out.fullScreenRefreshRate = in.fullScreenRefreshRate;
  else
    out.fullScreenRefreshRate =
        NearestRefresh(combo, out.backBufferWidth, out.backBufferHeight,
                       rules.refreshRate == C ? in.fullScreenRefreshRate : desktop.refreshRate);

  // This default also replaces an input interval that the closest rule does not find in the
  // combo's list.
  u32 byWindow = combo->windowed ? u32(PRESENT_INTERVAL_IMMEDIATE) : u32(PRESENT_INTERVAL_DEFAULT);
  if (rules.presentInterval == P)
    out.presentationInterval = in.presentationInterval;
  else if (rules.presentInterval == C && ListHas(&combo->presentIntervals, in.presentationInterval))
    out.presentationInterval = in.presentationInterval;
  else
    out.presentationInterval = byWindow;
  // The input's window is not carried over, so the caller has to set one if it needs it.
  out.deviceWindow = nullptr;
  return out;
}

}  // namespace

// Walks adapters, devices and combos, drops those that break a preserved setting, scores the rest
// against the ideal and builds the record from the best. The enumeration must have been done
// first. The output is written only on success, so a failed search leaves it as it was, and it may
// be the same record as the input.
Result DXUTFindValidDeviceSettings(DxutSettingsRecord* out, const DxutSettingsRecord* input,
                                   const DxutMatchRules* rulesIn) {
  // Both refusals answer a failure, so that no caller goes on with a record never written.
  if (!out || !input) {
    EngDeviceMessageBox(2, "DXUTFindValidDeviceSettings", "Invalid Arguments");
    return kErrInvalidArg;
  }
  if (!DxutEnumerationIsDone()) {
    EngDeviceMessageBox(2, "DXUTFindValidDeviceSettings", "Enumeration not done");
    return kErrFail;
  }
  // Zeroed rules mean ignore for every field, so without rules the search aims at the defaults
  // alone.
  DxutMatchRules rules = rulesIn ? *rulesIn : DxutMatchRules{};
  DxutSettingsRecord in = *input;
  DxutSettingsRecord ideal = BuildIdeal(in, rules);

  EngLList* adapters = DxutEnumerationGetAdapterList();
  if (!adapters) {
    DebugError("DXUTFindValidDeviceSettings", "Could not get adapter list");
    return kErrFail;
  }
  DxutDeviceCombo* best = nullptr;
  // Scores are never negative, so the first combo that passes the filters always replaces this
  // start value.
  f32 bestScore = -1.0f;
  for (i32 a = 0; a < adapters->count; ++a) {
    DxutAdapterInfo* adapter = Element<DxutAdapterInfo>(adapters, a);
    if (!adapter) continue;
    DisplayMode desktop = DesktopMode(adapter->adapterOrdinal);
    for (i32 d = 0; d < adapter->devices.count; ++d) {
      DxutDeviceInfo* device = Element<DxutDeviceInfo>(&adapter->devices, d);
      if (!device) continue;
      for (i32 c = 0; c < device->deviceCombos.count; ++c) {
        DxutDeviceCombo* combo = Element<DxutDeviceCombo>(&device->deviceCombos, c);
        if (!combo) continue;
        // A window shares the desktop's current display mode, so a windowed combo for another
        // adapter format cannot be used now.
        if (combo->windowed && combo->adapterFormat != desktop.format) continue;
        if (!KeepsPreserved(combo, in, rules)) continue;
        f32 score = Score(combo, ideal, desktop);
        // The strict comparison keeps the earlier combo on equal scores, so enumeration order
        // settles ties.
        if (score > bestScore) {
          bestScore = score;
          best = combo;
        }
      }
    }
  }
  // Reached when the lists are empty or every combo was filtered out, for example by a preserved
  // format that no device offers.
  if (!best) return kErrNotAvailable;
  *out = BuildFinal(best, in, rules);
  return kOk;
}
