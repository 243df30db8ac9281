// The toolkit's fonts by id: one standard slot and eight user slots, each holding a font
// made elsewhere and registered by pointer. Font numbers: -1 the standard font, -2 none,
// 0..7 a user font.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"

class MWin;
class EngFont;

constexpr i32 MWIN_MAX_USER_FONTS = 8;
constexpr i32 MWIN_FONT_STANDARD = -1;
constexpr i32 MWIN_FONT_NO_FONT = -2;

struct MWinFontSlot {
  char id[MWIN_ID_SIZE];
  EngFont* font;  // registered by its owner, who creates and destroys it
  u8 state;       // 0 empty, 2 registered
};

class MWinFonts {
 public:
  explicit MWinFonts(MWin* mw);
  MWinFonts(const MWinFonts&) = delete;
  MWinFonts& operator=(const MWinFonts&) = delete;

  i32 AddUserFontPointer(const char* id, EngFont* font);
  i32 AddFontPointer(const char* id, EngFont* font);
  i32 GetFontNumFromID(const char* id) const;
  EngFont* GetFont(i32 number) const;
  // The number of a control's font id: "MWIN_FONT_DEFAULT", "MWIN_FONT_NONE" or a user
  // font. An empty or unknown id is logged under where and gives the standard font (false).
  bool ResolveControlFont(const char* id, const char* where, i32* number) const;
  EngFont* GetStandardFont() const;
  EngFont* GetUserFont(i32 number) const;
  // With the toolkit's graphics objects: a registered font needs no loading, so these only
  // mark the slots in use as ready or not.
  bool LoadFonts();
  void DestroyFonts();
  // When the toolkit goes: the registered pointers are dropped (the ids stay taken).
  void Release();

  MWin* mw;
  u8 loaded = 0;
  i32 userFontCount = 0;
  MWinFontSlot user[MWIN_MAX_USER_FONTS] = {};
  MWinFontSlot standard = {};
};
