// The splash: one picture or four quarters of one, optionally a logo that grows in, a line of
// text and a particle effect, faded in from black, held and faded out. One splash at a time,
// held in program-wide values; main thread only. The player screens use it as their backdrop.
// Positions are in the 640 x 480 virtual units, y downwards.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;
class EngTexture;
struct EngParticleSystem;
struct EngParticleSystemParams;

constexpr i32 SPLASH_NAME_SIZE = 128;  // a file name of at most 127 characters

// The effect's own world matrix when it sets one: the default position, and the scale the
// layout also applies to the picture area (it is made for an area 220 x 240 units).
constexpr f32 SPLASH_EFFECT_POSITION[3] = {0.034246f, 0.0f, 0.0f};
constexpr f32 SPLASH_EFFECT_SCALE[3] = {0.184211f, 0.065789f, 1.0f};

// States while on.
enum : i8 { SPLASH_FADE_IN = 1, SPLASH_HOLD = 2, SPLASH_FADE_OUT = 3, SPLASH_STOPPING = 4 };

// Without a hold of the screen's own, the splash is held this long.
constexpr f64 SPLASH_HOLD_SECONDS = 2.0;

// What the splash asks of the screen that shows it. The empty answers: the game's name as the
// line of text, a hold of SPLASH_HOLD_SECONDS, nothing done when it stops.
struct SplashHooks {
  // The line drawn under the pictures when a font is set up.
  const char* (*text)() = [] { return "Tessaron"; };
  // True to end the hold, given the seconds held so far.
  bool (*hold)(f64 secondsHeld) = [](f64 secondsHeld) {
    return secondsHeld >= SPLASH_HOLD_SECONDS;
  };
  // The splash has stopped.
  void (*done)() = [] {};
};
// Replaces the live table with a copy of hooks; nullptr restores the empty answers.
void SplashSetHooks(const SplashHooks* hooks);

// Checks and stores the set-up (only picture 1 is required; every other argument may be
// null). A given file must exist and its name be shorter than SPLASH_NAME_SIZE; names copied
// before a failing check stay copied. A text scale of 0 or below keeps the stored one.
bool SplashSetup(const char* picture1, const char* picture2, const char* picture3,
                 const char* picture4, const char* effectTexture, const char* logo,
                 const char* sound, EngFont* textFont, f32 textScaleX, f32 textScaleY);
// Starts in the fade-in; needs the set-up and a device. A picture that cannot be loaded keeps
// the splash off; an effect that cannot be made only drops the effect.
bool SplashStart();
// Straight to the hold, fully shown (no logo is then ever drawn).
void SplashSkipFadeIn();
// The rectangle the pictures are laid in (used when w > 0), squared in pixels about its
// centre; lays the pictures out again.
void SplashSetRect(f32 x, f32 y, f32 w, f32 h);
bool SplashIsOn();
// Once per frame: advances the fade, the hold and the effect; true while the splash is on
// (the caller then skips its own work this frame).
bool SplashTick();
// Draws the splash; true while it is on and a device exists, whether or not anything could be
// drawn (the caller then draws nothing of its own beneath the toolkit). beginMode 1 clears the
// target first, 2 the target and the depth buffer, 0 nothing.
bool SplashRender(u8 beginMode);
// Ends the splash in any state (also when off): the effect and the textures released, the
// done callback called. The set-up stays, so the splash can be started again.
void SplashStop();
// Loads the textures not loaded yet (nothing while off), then lays them out; with the device.
bool SplashLoadTextures();
// Releases the textures (and the dimming quad); on device loss, the splash stays on.
void SplashReleaseTextures();
void SplashLayout();

// The particle effect over the pictures (SplashEffects.cpp).
bool SplashEffectsSetupParameters(i32 amount, f32 lifeScale, EngTexture* texture,
                                  EngParticleSystemParams* params);
bool SplashEffectsCreate(u8 initialUpdate, u8 allowRecreate, EngParticleSystemParams* params,
                         EngParticleSystem* system);
bool SplashEffectsRecreate(EngParticleSystemParams* params, EngParticleSystem* system);
// Advances the effect by the frame time; a system whose particles all died is made again.
void SplashEffectsTick(EngParticleSystemParams* params, EngParticleSystem* system);
// Draws the system: twoD wraps it in the 2-D set-up; setMatrix gives it a world matrix of its
// own (at the position, or the default one when null, with usePosition; scaled by the default
// effect scale with useScale).
void SplashEffectsRender(EngParticleSystem* system, u8 setMatrix, u8 twoD, u8 usePosition,
                         u8 useScale, const f32* position);

// For tests only: a look inside the splash, and the module put back as at program start.
namespace splash_test {
i8 State();
f32 Alpha();
f32 LogoScale();
f32 LogoAlpha();
// 0..3 the pictures, 4 the logo, 5 the effect texture.
EngTexture* Texture(i32 index);
const EngParticleSystem* Effect();
f32 EffectTime();
// The picture area (x, y, w, h) of the last layout.
const f32* Area();
const f32* EffectMatrix();
void Reset();
}  // namespace splash_test
