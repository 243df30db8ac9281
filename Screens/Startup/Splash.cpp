/*
 * Shows the splash pictures, with an optional logo, text and particle effect, through a timed fade
 * in, hold and fade out. SplashSetup checks and stores the names, SplashStart loads the textures,
 * and each frame then needs SplashTick to move the state and SplashRender to draw it. The caller's
 * hook decides when the hold is over; when the fade out ends, the tick itself calls SplashStop,
 * which releases the textures and calls the done hook. The state is shared in g, while the
 * textures stand beside it.
 */
#include "Screens/Startup/Splash.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDim.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Core/EngFrameTiming.h"

namespace {

constexpr f32 kFadeInMs = 1600.0f;  // after a black start of half that
constexpr f32 kFadeOutMs = 1500.0f;
constexpr i32 kEffectAmount = 100;

struct SplashVars {
  u8 setUp;
  u8 on;
  i8 state;
  f32 alpha;
  f64 stateStart;
  // -1 before a start has finished and after a stop, 1 until the first tick, 0 once the clock
  // runs.
  i8 firstTick = -1;
  char pictures[4][SPLASH_NAME_SIZE];
  char logo[SPLASH_NAME_SIZE];
  char effect[SPLASH_NAME_SIZE];
  char sound[SPLASH_NAME_SIZE];
  u8 effectOn;
  u8 soundGiven;
  u8 textOn;
  // Borrowed from the caller and not released here, so it must outlive the splash's drawing.
  EngFont* font;
  f32 textScaleX = 1.3f;
  f32 textScaleY = 1.2f;
  f32 rect[4];
  i8 logoState;  // 0 not started, 1 growing, 2 grown
  f32 logoScale;
  f32 logoAlpha;
  f32 logoBox[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // centre x, centre y, width, height
  f32 area[4];
  EngMatrix effectMatrix;
  EngParticleSystemParams params;
  EngParticleSystem system;
};

SplashVars g{};
SplashHooks g_hooks;
EngTexture g_pictures[4];
EngTexture g_logo;
EngTexture g_effect;

// A given name must fit its buffer and its file exist; labels as the log names them.
bool CheckName(const char* name, const char* lengthLabel, const char* existLabel) {
  return DebugCheck(strlen(name) < SPLASH_NAME_SIZE, "Spash Setup", "%s filename too long (%s)",
                    lengthLabel, name) &&
         DebugCheck(EngFileExists(name), "Spash Setup", "%s does not exist (%s)", existLabel,
                    name);
}

void Copy(char* to, const char* from) { snprintf(to, SPLASH_NAME_SIZE, "%s", from ? from : ""); }

// A texture already created counts as loaded, so a repeated load fills in just the missing ones; a
// new name needs a release first.
bool Load(EngTexture& t, const char* name, u32 alphaWanted, u32 alphaType) {
  return t.IsCreated() || t.LoadFromFile(name, alphaWanted, alphaType);
}

// Without the effect's texture the splash runs without the effect: its tick and its drawing
// need that texture.
void StartEffect() {
  g.params = EngParticleSystemParams{};
  g.system = EngParticleSystem{};
  if (!g_effect.IsCreated()) return;
  if (!SplashEffectsSetupParameters(kEffectAmount, 1.0f, &g_effect, &g.params) ||
      !SplashEffectsCreate(1, 1, &g.params, &g.system)) {
    // Releasing the texture is what turns the effect off; effectOn stays set.
    g_effect.Release();
  }
}

// The states are tested one after another without else, so one tick can pass through several of
// them.
void AdvanceStates(f64 now) {
  if (g.state == SPLASH_FADE_IN) {
    // The half taken off keeps the screen black at first: 800 ms gives 0, 1600 ms 0.5 and 2400 ms
    // 1, and the hold starts just after that.
    g.alpha = static_cast<f32>((now - g.stateStart) * 1000.0) / kFadeInMs - 0.5f;
    if (g.alpha < 0.0f) {
      g.alpha = 0.0f;
    } else if (g.alpha > 1.0f) {
      g.state = SPLASH_HOLD;
      g.alpha = 1.0f;
      g.stateStart = now;
    }
    if (g.logoState == 0 && g.alpha > 0.2f) {
      g.logoState = 1;
      g.logoScale = 0.3f;
      g.logoAlpha = 0.0f;
    }
  }
  if (g.state == SPLASH_HOLD) {
    // The hook gets the seconds spent in the hold and ends it by returning true.
    const bool over = g_hooks.hold(now - g.stateStart);
    if (over) {
      g.state = SPLASH_FADE_OUT;
      g.stateStart = now;
    }
  }
  if (g.state == SPLASH_FADE_OUT) {
    g.alpha = 1.0f - static_cast<f32>((now - g.stateStart) * 1000.0) / kFadeOutMs;
    if (g.alpha > 1.0f) g.alpha = 1.0f;
    if (g.alpha <= 0.0f) {
      g.alpha = 0.0f;
      g.state = SPLASH_STOPPING;
    }
  }
}

void GrowLogo() {
  if (g.logoState != 1) return;
  // The scale goes from 0.3 to 0.9 while frame times add up to 0.6; the alpha, at twice the rate,
  // is full after 0.5, before the growth ends.
  g.logoScale += g_EngFrameTime;
  g.logoAlpha += 2.0f * g_EngFrameTime;
  if (g.logoAlpha > 1.0f) g.logoAlpha = 1.0f;
  if (g.logoScale >= 0.9f) {
    g.logoScale = 0.9f;
    g.logoState = 2;
  }
}

void DrawLogo() {
  if (g.logoState < 1 || !g_logo.IsCreated()) return;
  EngDeviceEnableBlendingType(0);
  if (g.logoScale > 0.0f) {
    const f32* b = g.logoBox;
    const f32 w = b[2] * g.logoScale, h = b[3] * g.logoScale;
    g_logo.PositionRatioed(b[0] - w / 2.0f, b[1] - h / 2.0f, w, h);
    g_logo.DrawWithColour(1.0f, 1.0f, 1.0f, g.logoAlpha);
  }
  EngDeviceDisableBlending();
}

void Draw() {
  // The two results tell whether this call began the 2-D set-up and the rendering, so that Draw
  // ends just what it began and a caller already rendering can go on.
  const bool began2D = EngDevicePrepareFor2DIfNeeded(1);
  const bool began = EngDeviceBeginRenderingIfNeeded();
  // The second picture decides between four quarters and one whole, as in SplashLayout.
  const i32 pictures = g_pictures[1].IsCreated() ? 4 : 1;
  for (i32 i = 0; i < pictures; ++i) g_pictures[i].Draw();
  if (g.textOn && g.font) {
    g.font->SetScale(g.textScaleX, g.textScaleY);
    g.font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    g.font->DrawStringAligned(320.0f, 450.0f, 1, 1, g_hooks.text(), 1);
    g.font->SetScale(1.0f, 1.0f);
  }
  if (g.effectOn && g_effect.IsCreated()) {
    EngDevicePushTransformMatrix();
    EngDeviceSetTransformMatrix(&g.effectMatrix);
    SplashEffectsRender(&g.system, 0, 0, 0, 1, nullptr);
    EngDevicePopTransformMatrix();
  }
  DrawLogo();
  // The whole fade: everything drawn so far darkened by what is not yet shown.
  EngDimRender(1.0f - g.alpha);
  if (began2D) EngDeviceRestoreAfter2D();
  if (began) EngDeviceEndRendering();
}

}  // namespace

// The table is copied, so it need not outlive the call; null brings the defaults back. The hooks
// are called without a check, so a table given must have hold, text and done.
void SplashSetHooks(const SplashHooks* hooks) { g_hooks = hooks ? *hooks : SplashHooks{}; }

// Only the first picture is required. All four picture names are checked before any is copied, so
// a bad one leaves the earlier set in place.
bool SplashSetup(const char* picture1, const char* picture2, const char* picture3,
                 const char* picture4, const char* effectTexture, const char* logo,
                 const char* sound, EngFont* textFont, f32 textScaleX, f32 textScaleY) {
  if (!picture1) {
    DebugError("SplashSetup", "Parameter error");
    return false;
  }
  const char* const pictures[4] = {picture1, picture2, picture3, picture4};
  static const char* const kLabels[4] = {"Tex 1", "Tex 2", "Tex 3", "Tex 4"};
  for (i32 i = 0; i < 4; ++i) {
    if (pictures[i] && !DebugCheck(strlen(pictures[i]) < SPLASH_NAME_SIZE, "Spash Setup",
                                   "%s filename too long (%s)", kLabels[i], pictures[i]))
      return false;
  }
  for (i32 i = 0; i < 4; ++i) {
    if (pictures[i] && !DebugCheck(EngFileExists(pictures[i]), "Spash Setup",
                                   "%s does not exist (%s)", kLabels[i], pictures[i]))
      return false;
  }
  // A name not given is cleared, so that fewer pictures than a set-up before are laid out so.
  for (i32 i = 0; i < 4; ++i) Copy(g.pictures[i], pictures[i]);
  // The logo's file is only looked for at the start, but its name must fit like the others.
  if (logo && !DebugCheck(strlen(logo) < SPLASH_NAME_SIZE, "Spash Setup",
                          "%s filename too long (%s)", "Logo Tex", logo))
    return false;
  Copy(g.logo, logo);
  g.effectOn = 0;
  if (effectTexture) {
    if (!CheckName(effectTexture, "Effect Tex", "Effect Tex")) return false;
    Copy(g.effect, effectTexture);
    g.effectOn = 1;
  }
  g.soundGiven = 0;
  if (sound) {
    if (!CheckName(sound, "Sound Tex", "Sound file")) return false;
    Copy(g.sound, sound);
    g.soundGiven = 1;
  }
  g.textOn = 0;
  if (textFont) {
    g.font = textFont;
    if (textScaleX > 0.0f) g.textScaleX = textScaleX;
    if (textScaleY > 0.0f) g.textScaleY = textScaleY;
    g.textOn = 1;
  }
  g.setUp = 1;
  return true;
}

bool SplashStart() {
  if (!DebugCheck(g.setUp, "SplashStart", "Splash not setup") ||
      !DebugCheck(!g.on, "SplashStart", "Splash is already on") ||
      !DebugCheck(g_EngDeviceCurrent != nullptr, "SplashStart", "No device")) {
    return false;
  }
  g.state = SPLASH_FADE_IN;
  g.alpha = 0.0f;
  // Set before the load, because SplashLoadTextures does nothing and reports success while the
  // splash is off.
  g.on = 1;
  g.logoState = 0;
  g.logoScale = g.logoAlpha = 0.0f;
  if (!SplashLoadTextures()) {
    DebugError("SplashStart", "Could not load textures");
    g.on = 0;
    // What did load is of no use to a splash that is off.
    SplashReleaseTextures();
    return false;
  }
  if (g.effectOn) StartEffect();
  // Twice, so that with a front and a back buffer neither keeps an old picture.
  for (i32 i = 0; i < 2; ++i) {
    EngDeviceClearScreen();
    EngDeviceSwapBuffers();
  }
  // The clock starts at the first tick, so the time spent loading is not taken out of the fade in.
  g.firstTick = 1;
  return true;
}

void SplashSkipFadeIn() {
  g.state = SPLASH_HOLD;
  g.alpha = 1.0f;
}

void SplashSetRect(f32 x, f32 y, f32 w, f32 h) {
  g.rect[0] = x;
  g.rect[1] = y;
  g.rect[2] = w;
  g.rect[3] = h;
  SplashLayout();
}

bool SplashIsOn() { return g.on != 0; }

// True on each tick of a running splash, the one that stops it included; the next then gives
// false.
bool SplashTick() {
  if (!g.on || !g_EngDeviceCurrent) return false;
  if (g.effectOn && g_effect.IsCreated()) SplashEffectsTick(&g.params, &g.system);
  const f64 now = EngMiscUpdateTime();
  if (g.firstTick > 0) {
    g.stateStart = now;
    g.firstTick = 0;
  } else if (g.firstTick < 0) {
    return true;
  }
  AdvanceStates(now);
  if (g.state == SPLASH_STOPPING) {
    SplashStop();
    return true;
  }
  GrowLogo();
  return true;
}

bool SplashRender(u8 beginMode) {
  if (!g.on || !g_EngDeviceCurrent) return false;
  if (beginMode == 1) {
    EngDeviceClearScreen();
  } else if (beginMode == 2) {
    EngDeviceClearScreenAndZBuffer();
  }
  if (g_pictures[0].IsCreated() && g.state >= SPLASH_FADE_IN) Draw();
  return true;
}

void SplashStop() {
  // Released whether or not the set-up still asks for the effect, so that no set-up can
  // strand a system's particles.
  if (g.system.created) EngParticleSystemRelease(&g.system);
  SplashReleaseTextures();
  g.on = 0;
  g.firstTick = -1;
  // Called last, so the hook finds the splash off and its textures released.
  g_hooks.done();
}

bool SplashLoadTextures() {
  if (!g.on) return true;
  if (!Load(g_pictures[0], g.pictures[0], 0, ETAT_OPAQUE)) return false;
  for (i32 i = 1; i < 4; ++i) {
    if (g.pictures[i][0] && !Load(g_pictures[i], g.pictures[i], 0, ETAT_OPAQUE)) return false;
  }
  if (g.logo[0] && !Load(g_logo, g.logo, 1, ETAT_FROM_FILE)) return false;
  if (g.effectOn && !Load(g_effect, g.effect, 0, ETAT_OPAQUE)) return false;
  SplashLayout();
  return true;
}

void SplashReleaseTextures() {
  for (EngTexture& t : g_pictures) t.Release();
  g_logo.Release();
  g_effect.Release();
  EngDimDestroyGraphics();
}

void SplashLayout() {
  // The default is centred in the 640 x 480 units: 200 + 120 = 320 and 115 + 125 = 240.
  f32 x = 200.0f, y = 115.0f, w = 240.0f, h = 250.0f;
  if (g.rect[2] > 0.0f) {
    x = g.rect[0];
    y = g.rect[1];
    w = g.rect[2];
    h = g.rect[3];
  }
  // Square in pixels, about the rectangle's centre.
  if (g_EngMiscScreenWidth >= 1 && g_EngMiscScreenHeight >= 1) {
    const f32 centre = x + w / 2.0f;
    // At 1920 x 1080 a height of 250 gives a width of 187.5: three pixels to a unit across and
    // 2.25 down make both sides 562.5 pixels. A given width thus sets just the centre.
    w = h * 1.3333334f * static_cast<f32>(g_EngMiscScreenHeight) /
        static_cast<f32>(g_EngMiscScreenWidth);
    x = centre - w / 2.0f;
  }
  g.area[0] = x;
  g.area[1] = y;
  g.area[2] = w;
  g.area[3] = h;
  const f32 hw = w / 2.0f, hh = h / 2.0f;
  if (g.pictures[1][0]) {
    g_pictures[0].PositionRatioed(x, y, hw, hh);
    g_pictures[1].PositionRatioed(x + hw, y, hw, hh);
    g_pictures[2].PositionRatioed(x, y + hh, hw, hh);
    g_pictures[3].PositionRatioed(x + hw, y + hh, hw, hh);
  } else {
    g_pictures[0].PositionRatioed(x, y, w, h);
  }
  g.logoBox[0] = x + w / 2.0f;
  g.logoBox[1] = y + 0.50625f * h;
  g.logoBox[2] = w / 2.0f;
  g.logoBox[3] = 0.1875f * h;
  // The effect is made for an area of 220 x 240 units; its origin goes to the area's centre in
  // the 2-D set-up's clip space.
  EngMatrix scale;
  scale.SetScaling(w / 220.0f * SPLASH_EFFECT_SCALE[0], h / 240.0f * SPLASH_EFFECT_SCALE[1],
                   SPLASH_EFFECT_SCALE[2]);
  // Maps 320 to 0 across and 240 to 0 down, with y turned over, as clip space counts upwards.
  g.effectMatrix.SetTranslation((x + w / 2.0f - 320.0f) / 320.0f,
                                (240.0f - (y + h / 2.0f)) / 240.0f, 0.0f);
  g.effectMatrix.PreMultiply(&scale);
}

namespace splash_test {
i8 State() { return g.state; }
f32 Alpha() { return g.alpha; }
f32 LogoScale() { return g.logoScale; }
f32 LogoAlpha() { return g.logoAlpha; }
EngTexture* Texture(i32 index) {
  if (index >= 0 && index < 4) return &g_pictures[index];
  return index == 4 ? &g_logo : index == 5 ? &g_effect : nullptr;
}
const EngParticleSystem* Effect() { return &g.system; }
const f32* Area() { return g.area; }
const f32* EffectMatrix() { return g.effectMatrix.m; }
// The hooks go first, so that the stop does not call the caller's done, and the stop comes before
// g is overwritten, while g.system still tells what to release.
void Reset() {
  SplashSetHooks(nullptr);
  SplashStop();
  g = SplashVars{};
}
}  // namespace splash_test
