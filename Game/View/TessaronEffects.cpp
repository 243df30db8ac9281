/*
 * Runs two kinds of board effect, connections between cell corners and sparkles at single corners,
 * as small state machines in fixed arrays. The Add functions append entries, EffectsTick moves
 * each one's value up, holds it and fades it, and EffectsRender draws with that value as alpha.
 * Entries are not removed singly: when the last of an array has finished and waited, the whole
 * array is emptied, which works because later entries start no sooner than earlier ones.
 */
#include "Game/View/TessaronEffects.h"

#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/View/GameView.h"

EffectsState g_Effects;

namespace {

constexpr f32 kTwoPi = 6.2831854820251465f;
constexpr i32 kConnectionSoundBase = 13;
constexpr i32 kLocalStoneNoteBase = 27;
constexpr i32 kOppStoneNoteBase = 34;
constexpr i32 kStoneNotes = 7;

// Corner k of a cell lies a quarter cell from its centre.
void CornerPosition(i32 x, i32 y, i32 corner, f32* px, f32* py) {
  static const f32 kOffset[4][2] = {{-0.25f, 0.25f}, {0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, -0.25f}};
  const i32 c = corner & 3;
  f32 cx = 0.0f, cy = 0.0f;
  if (TessaronIsOnGrid(x, y)) {
    cx = gridCells[x][y].x;
    cy = gridCells[x][y].y;
  } else {
    // Off the grid there is no cell record, so the centre is counted from the start cell at the
    // origin: two cells along x gives 2 * g_GridCellW.
    cx = static_cast<f32>(x - kStartCell) * g_GridCellW;
    cy = static_cast<f32>(y - kStartCell) * g_GridCellH;
  }
  *px = cx + kOffset[c][0];
  *py = cy + kOffset[c][1];
}

// A connection rises to 0.8 in 0.1 of summed frame time, holds for 0.15, falls as fast as it rose
// and then waits 0.15 in state 3.
void TickConnections(f32 f, f64 now) {
  EffectsState& e = g_Effects;
  for (i32 i = 0; i < e.connectionCount; i++) {
    EffectConnection& c = e.connections[i];
    switch (c.state) {
      case 0:
        c.value += 8.0f * f;
        if (c.value >= 0.8f) {
          // A long frame overshoots; pinning the value makes every fade start from the same level.
          c.value = 0.8f;
          c.state = 1;
          c.time = now + 0.15;
        }
        break;
      case 1:
        if (now > c.time) c.state = 2;
        break;
      case 2:
        c.value -= 8.0f * f;
        if (c.value <= 0.0f) {
          c.value = 0.0f;
          c.state = 3;
          c.time = now + 0.15;
        }
        break;
      default:
        if (i == e.connectionCount - 1 && now > c.time) {
          EffectsClearConnections();
          // The clear has just set to zero the count this loop runs on, so the pass ends here.
          return;
        }
        break;
    }
  }
}

void TickSparkles(f32 f, f64 now) {
  EffectsState& e = g_Effects;
  for (i32 i = 0; i < e.sparkleCount; i++) {
    EffectSparkle& s = e.sparkles[i];
    // The turning speed follows the value, so a sparkle spins up as it brightens and slows as it
    // fades.
    s.spin += 30.0f * f * s.value;
    s.spin = std::fmod(s.spin, kTwoPi);
    // fmod keeps the sign of its argument, so a negative remainder is lifted into the range from 0
    // to a full turn.
    if (s.spin < 0.0f) s.spin += kTwoPi;
    switch (s.state) {
      case 0:
        if (now > s.time) {
          const i32 base = s.player == gvars.localPlayer ? kLocalStoneNoteBase : kOppStoneNoteBase;
          // Leaving state 0 on the same tick makes the note sound once per sparkle. Index 8 of the
          // local player plays 27 + 8 % 7 = 28.
          g_GameHooks.playSound(base + i % kStoneNotes);
          s.state = 1;
        }
        break;
      case 1:
        s.value += f;
        if (s.value >= 0.6f) {
          s.value = 0.6f;
          s.state = 2;
          s.time = now + 0.5;
        }
        break;
      case 2:
        if (now > s.time) s.state = 3;
        break;
      case 3:
        // The fade runs at half the speed of the rise: 1.2 of summed frame time from 0.6 to
        // nothing, against 0.6 on the way up.
        s.value -= 0.5f * f;
        if (s.value <= 0.0f) {
          s.value = 0.0f;
          s.state = 4;
          s.time = now + 0.5;
        }
        break;
      default:
        if (i == e.sparkleCount - 1 && now > s.time) {
          EffectsClearStoneGroupEntries();
          return;
        }
        break;
    }
  }
}

}  // namespace

bool EffectsInit() {
  EffectsClear();
  return true;
}

void EffectsClear() {
  EffectsClearConnections();
  EffectsClearStoneGroupEntries();
}

void EffectsClearConnections() { g_Effects.connectionCount = 0; }
void EffectsClearStoneGroupEntries() { g_Effects.sparkleCount = 0; }

void EffectsAddConnection(i32 x, i32 y, i32 corner, i32 nx, i32 ny, i32 neighbourCorner) {
  EffectsState& e = g_Effects;
  if (e.connectionCount >= kEffectsMaxConnections) {
    DebugError("EffectsAddConnection", "Too many connections");
    return;
  }
  EffectConnection& c = e.connections[e.connectionCount++];
  // The slot may hold an earlier effect; clearing it puts state and value back to 0, where the
  // rise begins.
  c = {};
  CornerPosition(x, y, corner, &c.x1, &c.y1);
  CornerPosition(nx, ny, neighbourCorner, &c.x2, &c.y2);
  c.x = c.x1;
  c.y = c.y1;
  const f32 dx = c.x2 - c.x1;
  const f32 dy = c.y2 - c.y1;
  c.length = std::sqrt(dx * dx + dy * dy);
  c.angle = EngMiscGetAngle(dx, dy);
  // The glow is drawn from the first corner along the angle, half the thickness to either side: a
  // length of 0.3 gives 0.1 and 0.05.
  c.thickness = c.length / 3.0f;
  c.halfThickness = c.length / 6.0f;
  c.time = g_EngMiscCurrentTime;
}

// Plays at most four sounds per call, however many connections there are. The index outlives the
// call and the clearing of effects, so after three sounds from 13 on the next call starts with 16.
void EffectsPlayConnectionSounds() {
  EffectsState& e = g_Effects;
  const i32 n = e.connectionCount < 4 ? e.connectionCount : 4;
  for (i32 i = 0; i < n; i++) {
    g_GameHooks.playSound(kConnectionSoundBase + e.soundIndex);
    e.soundIndex = (e.soundIndex + 1) % 4;
  }
}

void EffectsAddStoneGroupEntry(i32 player, i32 x, i32 y, i32 corner) {
  EffectsState& e = g_Effects;
  if (e.sparkleCount >= kEffectsMaxStoneGroupEntries) {
    DebugError("EffectsAddStoneGroupEntry", "Too many stone group entries");
    return;
  }
  const i32 index = e.sparkleCount++;
  EffectSparkle& s = e.sparkles[index];
  s = {};
  s.player = player;
  CornerPosition(x, y, corner, &s.x, &s.y);
  s.spin = EngMiscRandFloat(kTwoPi, false);
  // Each further sparkle starts 0.13 later than the one before, which spreads the notes out.
  s.time = g_EngMiscCurrentTime + static_cast<f64>(index) * 0.13;
}

void EffectsTick() {
  const f32 f = g_EngFrameTime;
  const f64 now = g_EngMiscCurrentTime;
  TickConnections(f, now);
  TickSparkles(f, now);
}

void EffectsRender() {
  const EffectsState& e = g_Effects;
  if (e.connectionCount == 0 && e.sparkleCount == 0) return;
  for (i32 i = 0; i < e.connectionCount; i++) {
    const EffectConnection& c = e.connections[i];
    // State 3 is only the wait before the array is emptied.
    if (c.state > 2) continue;
    GameViewDrawGlow(c.x, c.y, c.angle, 0.0f, -c.halfThickness, c.length, c.halfThickness,
                     c.value);
  }
  for (i32 i = 0; i < e.sparkleCount; i++) {
    const EffectSparkle& s = e.sparkles[i];
    // A sparkle still waiting for its start has value 0 and stays unseen.
    if (s.state > 3 || !(s.value > 0.0f)) continue;
    // The size follows the value as the alpha does: at the peak of 0.6 the glow reaches 0.48 from
    // its centre.
    const f32 r = 0.8f * s.value;
    GameViewDrawGlow(s.x, s.y, s.spin, -r, -r, r, r, s.value);
  }
}
