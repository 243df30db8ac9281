// The lobby panel's set-up, atlas, reset and message box, and the small services its other
// files share.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
constexpr u32 kAlphaFromFile = 2;

// The member initialisers of MpscState are the panel's start state, so a fresh object is a full
// reset.
MpscState* g_state = new MpscState;

// The null test has to come first. The texts are arrays inside the record, so looking at the first
// character is enough to tell an empty one.
bool SettingsValid(const MpSystemControlSettings* s) {
  return s && s->game[0] && s->version > 0 && s->name[0] && s->country[0] && s->userId != 0 &&
         s->port != 0 && s->connected;
}
}  // namespace

MpscState& Mpsc() { return *g_state; }

namespace mpsystem_control_test {
// A reference obtained from Mpsc() before this call is dangling afterwards and must be fetched
// again.
void Reset() {
  delete g_state;
  g_state = new MpscState;
}
}  // namespace mpsystem_control_test

void MpSystemControlSetHooks(const MpSystemControlHooks* hooks) {
  // Null restores the default hooks, whose function pointers are set, so they can be called
  // without a null test.
  Mpsc().hooks = hooks ? *hooks : MpSystemControlHooks{};
}

void MpSystemControlSetToolkit(MWin* mw) { Mpsc().mw = mw; }

i32 MpSystemControlGetState() { return Mpsc().state; }
const char* MpSystemControlGetErrorText() { return Mpsc().errorText; }

bool MpSystemControlSetup(MpSystemControlSettings* settings) {
  MpscState& m = Mpsc();
  if (!SettingsValid(settings)) return false;
  // Only the pointer is kept, so the record must outlive the panel's use of it, and later changes
  // to it are seen here.
  m.settings = settings;
  // The pair 0 and 0 is written back as 1 and 1 into the caller's record. Otherwise both ends must
  // lie in 1..4 in order: [2,4] passes, while [0,3] and [3,2] are refused.
  if (settings->minOpponents == 0 && settings->maxOpponents == 0) {
    settings->minOpponents = settings->maxOpponents = 1;
  } else if (settings->minOpponents < 1 || settings->minOpponents > MPSC_MAX_OPPONENTS ||
             settings->maxOpponents < settings->minOpponents ||
             settings->maxOpponents > MPSC_MAX_OPPONENTS) {
    DebugError("MpSystemControlSetup", "Bad num opponents specified: [%d,%d]",
               settings->minOpponents, settings->maxOpponents);
    return false;
  }
  MpSystemControlLayout();
  return true;
}

void MpSystemControlForgetButtons() {
  if (MpSystemControlSettings* s = Mpsc().settings)
    s->playersList = s->connectButton = s->statusButton = nullptr;
}

// With forced set, the named file is loaded and a failure is returned. Otherwise the settings'
// file is used, nothing is loaded while offline, and a failed load is only logged, so the caller
// carries on without an atlas.
bool MpSystemControlCreateGraphics(bool forced, const char* file) {
  MpscState& m = Mpsc();
  if (forced && (!file || !file[0])) {
    DebugError("MpSystemControlCreateGraphics", "No texture filename specified");
    return false;
  }
  if (!forced && (!m.settings || m.state == MPSC_OFFLINE)) return true;
  // A texture that exists is kept, even when a forced call names another file.
  if (m.texture.IsCreated()) return true;
  m.texture.Release();
  if (m.texture.LoadFromFile(forced ? file : m.settings->textureFile, 1, kAlphaFromFile))
    return true;
  if (forced) {
    DebugError("MpSystemControlCreateGraphics", "Could not create texture (forced)");
    return false;
  }
  DebugError("MpSystemControlCreateGraphics", "Could not create texture");
  return true;
}

void MpSystemControlDestroyGraphics() { Mpsc().texture.Release(); }

void MpSystemControlLayout() {
  MpscState& m = Mpsc();
  if (!m.settings) return;
  // The message lines are part of the input because they set the message box's width; new texts
  // therefore need a new layout.
  MpscComputeLayout(*m.settings, m.messageLines[0], m.messageLines[1], &m.layout);
  m.laidOut = true;
  MpscFadeIn();
}

void MpSystemControlShowMessage(const char* line1, const char* line2) {
  MpscState& m = Mpsc();
  // An empty first line changes nothing, so a message already on show stays with its remaining
  // time.
  if (!m.settings || !line1 || !line1[0]) return;
  m.messageShown = true;
  // The split lines must be stored before the layout call below, which measures them for the box.
  MpscSplitMessage(line1, line2, m.messageLines[0], m.messageLines[1]);
  m.messageTime = g_EngMiscCurrentTime;
  MpSystemControlLayout();
}

void MpSystemControlShowMessageLine(const char* text) { MpSystemControlShowMessage(text, nullptr); }

// Without a toolkit no popup counts as open, so the panel does not give way.
bool MpscPopupOpen() { return Mpsc().mw && Mpsc().mw->IsPopupOpen(); }

void MpscPlaySound(i32 event) {
  MpSystemControlSettings* s = Mpsc().settings;
  if (s && s->sound) s->sound(event);
}

void MpscSetStatusLine(const char* text) {
  MpSystemControlSettings* s = Mpsc().settings;
  if (s && s->statusButton) s->statusButton->SetText(text);
}

void MpscDrawTwoFrames(bool updateTiming) {
  EngMiscDrawFrame(true, updateTiming);
  EngMiscDrawFrame(true, updateTiming);
}
