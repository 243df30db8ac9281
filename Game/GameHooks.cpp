/*
 * Thin callers that test one slot of the shared hook table before calling it, so an unfilled slot
 * is skipped.
 */
#include "Game/GameHooks.h"

#include "Engine/EngMisc.h"

GameHooks g_GameHooks = {};

void GameHookPlaySound(i32 slot) {
  if (g_GameHooks.playSound) g_GameHooks.playSound(slot);
}

void GameHookPlayRandomSound(i32 base, i32 count) {
  // The count test also keeps the modulo from dividing by zero.
  if (g_GameHooks.playSound && count > 0) g_GameHooks.playSound(base + EngMiscRand() % count);
}

void GameHookScheduleTurnSound(bool force) {
  if (g_GameHooks.scheduleTurnSound) g_GameHooks.scheduleTurnSound(force);
}

void GameHookSendSnapshot(u32 code) {
  if (g_GameHooks.sendStateSnapshot) g_GameHooks.sendStateSnapshot(code);
}
