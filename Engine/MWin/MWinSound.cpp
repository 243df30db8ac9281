/*
 * Keeps one program-wide hook table whose play pointer is never null, so MWinPlaySound calls it
 * unchecked.
 */
#include "Engine/MWin/MWinSound.h"

namespace {
void PlayNothing(i32) {}
constexpr MWinSoundHooks kEmpty = {PlayNothing};
MWinSoundHooks s_hooks = kEmpty;
}  // namespace

void MWinSoundSetHooks(const MWinSoundHooks* hooks) {
  s_hooks = hooks ? *hooks : kEmpty;
  if (!s_hooks.play) s_hooks.play = kEmpty.play;
}

void MWinPlaySound(i32 event) { s_hooks.play(event); }
