/*
 * Holds the live hook table as a private copy, replaced whole by GameSetHooks or emptied for a
 * scope by GameHooksQuiet, whose objects must end in reverse order.
 */
#include "Game/Rules/GameHooks.h"
#include "Engine/Core/EngRandom.h"


namespace {
GameHooks s_live;
}  // namespace

const GameHooks& g_GameHooks = s_live;

void GameHookNoSound(i32) {}

void GameSetHooks(const GameHooks* hooks) { s_live = hooks ? *hooks : GameHooks{}; }

GameHooksQuiet::GameHooksQuiet() : saved_(s_live) { s_live = GameHooks{}; }

GameHooksQuiet::~GameHooksQuiet() { s_live = saved_; }

void GameHookPlayRandomSound(i32 base, i32 count) {
  if (s_live.playSound != GameHookNoSound && count > 0)
    s_live.playSound(base + EngMiscRand() % count);
}
