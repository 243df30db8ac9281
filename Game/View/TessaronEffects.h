// The board's answer to a move: a glowing bar across each contact of a new tile that involves
// a tessaron (with a chord of connection sounds), and a spinning sparkle on every tessaron of
// a group that has just closed under a stone, one after another, each with its note.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 kEffectsMaxConnections = 8;
constexpr i32 kEffectsMaxStoneGroupEntries = 192;

struct EffectConnection {
  u8 state;  // 0 rising, 1 holding, 2 falling, 3 done
  f32 x1, y1;
  f32 x2, y2;
  f32 x, y;
  f32 length;
  f32 angle;
  f32 thickness;
  f32 halfThickness;
  f32 value;
  f64 time;
};

struct EffectSparkle {
  u8 state;  // 0 waiting, 1 growing, 2 holding, 3 fading, 4 done
  i32 player;
  f32 x, y;
  f32 spin;
  f32 value;
  f64 time;
};

struct EffectsState {
  EffectConnection connections[kEffectsMaxConnections];
  i32 connectionCount;
  EffectSparkle sparkles[kEffectsMaxStoneGroupEntries];
  i32 sparkleCount;
  i32 soundIndex;  // rotates 0..3 across moves
};
extern EffectsState g_Effects;

bool EffectsInit();
void EffectsClear();
void EffectsClearConnections();
void EffectsClearStoneGroupEntries();
void EffectsAddConnection(i32 x, i32 y, i32 corner, i32 nx, i32 ny, i32 neighbourCorner);
void EffectsPlayConnectionSounds();
void EffectsAddStoneGroupEntry(i32 player, i32 x, i32 y, i32 corner);
void EffectsTick();
// Draws in the board viewport; nothing while both lists are empty.
void EffectsRender();
