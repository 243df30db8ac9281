#include "Engine/MWin/MWinIds.h"

#include <cstring>

#include "Engine/Core/Debug.h"

bool MWinCopyID(char* dest, const char* source) {
  if (!dest) {
    DebugError("MWinCopyID", "No Dest ID");
    return false;
  }
  if (!source) {
    DebugError("MWinCopyID", "No Source ID");
    return false;
  }
  size_t len = strnlen(source, MWIN_ID_SIZE);
  if (len >= size_t(MWIN_ID_SIZE)) {
    DebugError("MWinCopyID", "Source string Too Long <%s>", source);
    return false;
  }
  memcpy(dest, source, len + 1);
  return true;
}

bool MWinIsEmptyID(const char* id) { return !id || !id[0]; }

bool MWinIsSameID(const char* a, const char* b) {
  if (MWinIsEmptyID(a) || MWinIsEmptyID(b)) return false;
  return strcmp(a, b) == 0;
}

const char* MWinGetPrintableID(const char* id) { return MWinIsEmptyID(id) ? "(empty id)" : id; }

f32* MWinSetArea(f32* rect, f32 x, f32 y, f32 w, f32 h) {
  if (!rect) {
    DebugError("MWinSetArea", "Parameter Error");
    return nullptr;
  }
  rect[0] = x;
  rect[1] = y;
  rect[2] = w;
  rect[3] = h;
  return rect;
}
