// The lobby panel's movement: the whole panel's fade, the joined/left lines fading in, holding
// and fading out one after another, and the message box's four seconds.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
constexpr f64 kLineHoldSeconds = 3.0;
// The hold for a line that had to wait behind an older one, counted from when it becomes the
// oldest.
constexpr f64 kLaterLineHoldSeconds = 1.0;

bool FadeOn() { return Mpsc().settings && Mpsc().settings->fade; }

bool WantsToBeSeen() {
  const MpscState& m = Mpsc();
  return m.lineCount > 0 || m.messageShown || MpscIsRequestPending() ||
         m.state == MPSC_REQUESTING || m.menuOpen || MpscIsMouseOnBar();
}

// Needs at least one line. All slots are shifted, not just the used ones, so a stale copy stays
// behind the new count.
void RemoveOldestLine() {
  MpscState& m = Mpsc();
  memmove(&m.lines[0], &m.lines[1], sizeof(MpscLine) * (MPSC_MAX_LINES - 1));
  --m.lineCount;
}
}  // namespace

bool MpscIsRequestPending() {
  const i32 s = Mpsc().state;
  return s == MPSC_REQUEST_ARRIVED || s == MPSC_ASKING;
}

bool MpscIsMouseOnBar() {
  const MpscState& m = Mpsc();
  return m.laidOut && m.layout.bar.Contains(m.mouseX, m.mouseY);
}

// With atOnce the opacity jumps and the hide time is set anew. Otherwise only the direction is
// set, and MpSystemControlFadePanel moves the opacity frame by frame. With fading off this does
// nothing.
void MpSystemControlShowPanel(bool show, bool atOnce) {
  MpscState& m = Mpsc();
  if (!FadeOn()) return;
  if (atOnce) {
    m.fadeDirection = 0;
    m.fadeAlpha = show ? 1.0f : 0.0f;
    m.hideTime = g_EngMiscCurrentTime + MPSC_HIDE_SECONDS;
  } else {
    m.fadeDirection = show ? 1 : -1;
  }
}

void MpscFadeIn() { MpSystemControlShowPanel(true, false); }

void MpSystemControlFadePanel() {
  MpscState& m = Mpsc();
  if (!FadeOn()) {
    m.fadeAlpha = 1;
    m.fadeDirection = 0;
    return;
  }
  // A reason to be seen turns a fade-out round. While the reason lasts, each finished fade-in sets
  // the hide time again, so the five seconds effectively run from when the reason ends.
  if (m.fadeDirection != 1 && WantsToBeSeen()) m.fadeDirection = 1;
  if (m.fadeDirection == 1) {
    m.fadeAlpha += g_EngFrameTime;
    if (m.fadeAlpha >= 1) {
      m.fadeAlpha = 1;
      m.fadeDirection = 0;
      m.hideTime = g_EngMiscCurrentTime + MPSC_HIDE_SECONDS;
    }
  } else if (m.fadeDirection == 0) {
    // A hide time of 0 means no hiding is due. It is cleared as the fade-out starts, so a hidden
    // panel does not start fading again.
    if (m.hideTime > 0 && g_EngMiscCurrentTime > m.hideTime) {
      m.fadeDirection = -1;
      m.hideTime = 0;
    }
  } else {
    // Half the fade-in's rate, so hiding takes twice as long as showing.
    m.fadeAlpha -= g_EngFrameTime * 0.5f;
    if (m.fadeAlpha <= 0) {
      m.fadeAlpha = 0;
      m.fadeDirection = 0;
    }
  }
}

void MpSystemControlAddListText(const char* name, i32 country, u8 platform, bool joined) {
  MpscState& m = Mpsc();
  if (!m.settings) return;
  // Room is made before the count goes up, so the index below is at most MPSC_MAX_LINES - 1.
  if (m.lineCount == MPSC_MAX_LINES) RemoveOldestLine();
  MpscLine& line = m.lines[m.lineCount++];
  // The slot may hold a copy of an older line; phase and alpha must start at 0 for the fade-in.
  line = {};
  MpscLineName(name, line.name);
  line.country = country;
  line.platform = platform;
  line.joined = joined;
  if (m.settings->font && m.laidOut) {
    // Measured once and stored, so a later change of font or scale does not alter lines already
    // listed.
    line.width = MpscTextWidth(*m.settings, line.name, 100);
  } else {
    DebugError("MpSystemControlAddListText", "Not setup ok");
    line.width = 100;
  }
  MpscFadeIn();
}

void MpSystemControlAnimate() {
  MpscState& m = Mpsc();
  for (i32 i = 0; i < m.lineCount; ++i) {
    MpscLine& line = m.lines[i];
    if (line.phase == 0) {
      line.alpha += g_EngFrameTime;
      if (line.alpha >= 1) {
        line.alpha = 1;
        line.phase = 1;
        line.time = g_EngMiscCurrentTime + kLineHoldSeconds;
      }
    } else if (line.phase == 1 && i > 0) {
      // A line behind the oldest has its end time pushed on every frame. If the oldest goes at
      // time 10, the next one last got 11 and so holds for one more second as the first.
      line.time = g_EngMiscCurrentTime + kLaterLineHoldSeconds;
    } else if (line.phase == 1 && g_EngMiscCurrentTime > line.time) {
      line.phase = 2;
    }
  }
  // Only the line at index 0 can reach phase 2, so lines leave in order of age. Removing it after
  // the loop keeps the entries from shifting while they are walked through.
  if (m.lineCount > 0 && m.lines[0].phase == 2) {
    m.lines[0].alpha -= g_EngFrameTime;
    if (m.lines[0].alpha <= 0) RemoveOldestLine();
  }
  if (m.messageShown && g_EngMiscCurrentTime > m.messageTime + MPSC_MESSAGE_SECONDS)
    m.messageShown = false;
}
