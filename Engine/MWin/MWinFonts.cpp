/*
 * Registers fonts made elsewhere under an id and hands them out again by number. A user font's
 * number is its slot index, and slots are never moved, so a number stays valid once given. Lookups
 * scan the slots below userFontCount, and a font is returned only from a slot in the registered
 * state. Nothing here creates or deletes an EngFont.
 */
#include "Engine/MWin/MWinFonts.h"

#include <cstring>

#include "Engine/Core/Debug.h"

namespace {
constexpr u8 kSlotEmpty = 0;
constexpr u8 kSlotRegistered = 2;
}  // namespace

MWinFonts::MWinFonts(MWin* mw_) : mw(mw_) {
  DebugFatalExitIf(!mw, "MWinFonts::MWinFonts", "No mw");
}

i32 MWinFonts::AddUserFontPointer(const char* id, EngFont* font) {
  if (MWinIsEmptyID(id)) {
    DebugError("MWinFonts::AddUserFontPointer", "No id specified");
    return MWIN_FONT_NO_FONT;
  }
  return AddFontPointer(id, font);
}

i32 MWinFonts::AddFontPointer(const char* id, EngFont* font) {
  if (!font) {
    DebugError("MWinFonts::AddFontPointer", "No font passed in");
    return MWIN_FONT_NO_FONT;
  }
  for (i32 i = 0; i < userFontCount; ++i) {
    if (MWinIsSameID(user[i].id, id)) {
      DebugError("MWinFonts::AddFont", "Font <%s> already created", id);
      return MWIN_FONT_NO_FONT;
    }
  }
  i32 slot = -1;
  for (i32 i = 0; i < userFontCount && slot < 0; ++i)
    if (MWinIsEmptyID(user[i].id)) slot = i;
  // Unnamed slots inside the used range are taken first; otherwise the next one after it is used,
  // up to the fixed limit.
  if (slot < 0) {
    if (userFontCount >= MWIN_MAX_USER_FONTS) {
      DebugError("MWinFonts::AddFont", "No more user fonts can be created");
      return MWIN_FONT_NO_FONT;
    }
    slot = userFontCount;
  }
  MWinFontSlot& s = user[slot];
  if (s.state != kSlotEmpty) {
    DebugError("MWinFonts::AddFont", "Font is already loaded");
    return MWIN_FONT_NO_FONT;
  }
  // Copying the id may fail, so it comes before the font, the state and the count: a refused id
  // never leaves a registered slot behind.
  if (!MWinCopyID(s.id, id)) return MWIN_FONT_NO_FONT;
  s.font = font;
  s.state = kSlotRegistered;
  if (slot == userFontCount) ++userFontCount;
  return slot;
}

i32 MWinFonts::GetFontNumFromID(const char* id) const {
  // An empty id quietly means no font here, whereas ResolveControlFont logs it and falls back to
  // the standard font.
  if (MWinIsEmptyID(id)) return MWIN_FONT_NO_FONT;
  if (strcmp(id, "MWIN_FONT_DEFAULT") == 0) return MWIN_FONT_STANDARD;
  if (strcmp(id, "MWIN_FONT_NONE") == 0) return MWIN_FONT_NO_FONT;
  for (i32 i = 0; i < userFontCount; ++i)
    if (MWinIsSameID(user[i].id, id)) return i;
  DebugError("MWinFonts::GetFontNumFromID", "Font <%s> does not exist", id);
  return MWIN_FONT_NO_FONT;
}

bool MWinFonts::ResolveControlFont(const char* id, const char* where, i32* number) const {
  if (MWinIsEmptyID(id)) {
    DebugError(where, "Font id is empty");
    *number = MWIN_FONT_STANDARD;
    return false;
  }
  if (strcmp(id, "MWIN_FONT_DEFAULT") == 0) {
    *number = MWIN_FONT_STANDARD;
    return true;
  }
  if (strcmp(id, "MWIN_FONT_NONE") == 0) {
    *number = MWIN_FONT_NO_FONT;
    return true;
  }
  for (i32 i = 0; i < userFontCount; ++i) {
    if (MWinIsSameID(user[i].id, id)) {
      *number = i;
      return true;
    }
  }
  DebugError(where, "User font <%s> not found", id);
  *number = MWIN_FONT_STANDARD;
  return false;
}

EngFont* MWinFonts::GetFont(i32 number) const {
  if (number == MWIN_FONT_STANDARD) return GetStandardFont();
  // Negative numbers other than the standard one, MWIN_FONT_NO_FONT among them, give null.
  if (number >= 0) return GetUserFont(number);
  return nullptr;
}

EngFont* MWinFonts::GetStandardFont() const {
  return standard.state == kSlotRegistered ? standard.font : nullptr;
}

EngFont* MWinFonts::GetUserFont(i32 number) const {
  if (number < 0 || number >= userFontCount) return nullptr;
  return user[number].state == kSlotRegistered ? user[number].font : nullptr;
}

bool MWinFonts::LoadFonts() {
  // A registered font is made and released by its owner: every slot in use is ready.
  loaded = 1;
  return true;
}

void MWinFonts::DestroyFonts() { loaded = 0; }

void MWinFonts::Release() {
  DestroyFonts();
  // The states stay registered, so the getters now return null through the cleared pointers, and
  // the font numbers still name the same slots.
  for (i32 i = 0; i < userFontCount; ++i) user[i].font = nullptr;
  standard.font = nullptr;
}
