// The toolkit's interface sounds. The toolkit names an event; the program, which owns the
// sounds, decides what plays for it. Until the program sets a table nothing plays.
#pragma once
#include "Engine/Core/EngTypes.h"

enum MWinSoundEvent : i32 {
  MWIN_SOUND_PRESSED = 0,  // a button pressed
  MWIN_SOUND_SHORT = 1,
  MWIN_SOUND_HIGHLIGHT = 2,  // the pointer moved onto a button
  MWIN_SOUND_CLICK = 3,
};

struct MWinSoundHooks {
  void (*play)(i32 event);  // empty: nothing plays
};

// Copies the table; nullptr restores the empty one.
void MWinSoundSetHooks(const MWinSoundHooks* hooks);
void MWinPlaySound(i32 event);
