/*
 * Cuts both runs of dashes from one five-dash string by moving the start pointer, so each pair
 * always adds up to five.
 */
#include "Screens/Network/DirectStatus.h"

#include <cstdio>

#include "Engine/Core/EngClock.h"

bool DirectStatusAnimate(DirectStatusAnimation* a, const char* middle, char* out, i32 size) {
  if (g_EngMiscCurrentTime - a->last < DIRECT_STATUS_STEP_SECONDS) return false;
  a->last = g_EngMiscCurrentTime;
  a->step = a->step >= 5 ? 0 : a->step + 1;
  static const char kDashes[] = "-----";
  // At step 2 these are "--" and "---".
  const char* before = kDashes + (5 - a->step);
  const char* after = kDashes + a->step;
  snprintf(out, static_cast<size_t>(size), "<%s=%s>   %s   <%s=%s>", before, after, middle, before,
           after);
  return true;
}
