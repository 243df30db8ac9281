// The lobby panel's drawing: the status bar and its count, the joined/left lines, then one of
// the message box, the request box or the status menu, all from the atlas's pieces.
#include "Engine/Font/EngFont.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
// Corners of a piece as fractions of the atlas: u from left to right, v from top to bottom.
struct Uv {
  f32 u0, v0, u1, v1;
};
constexpr Uv kBarUv = {0, 0, 0.5f, 0.25f};
constexpr Uv kButtonUv = {0, 0.25f, 0.5f, 0.5f};
constexpr Uv kButtonOverUv = {0, 0.5f, 0.5f, 0.75f};
constexpr Uv kBoxUv = {0.5f, 0, 1, 0.5f};
constexpr Uv kPlayersIconUv = {0, 0.75f, 0.25f, 1};
// Three neighbouring quarter-wide cells of the bottom row, in the order MpscDrawPlatformIcon
// counts them. Each is drawn in by 0.001 per side, which keeps the sampling off the pieces next to
// it.
constexpr Uv kPlatformUv[3] = {{0.251f, 0.751f, 0.499f, 0.999f},
                               {0.501f, 0.751f, 0.749f, 0.999f},
                               {0.751f, 0.751f, 0.999f, 0.999f}};
// The order must match layout.menuRows and the hover flags from MPSC_HOVER_ROW0 on, as DrawMenu
// uses one index for all three.
constexpr const char* kMenuTexts[3] = {"Show Players", "Options", "Logout"};
constexpr f32 kTan[3] = {0.7f, 0.6f, 0.4f};

void Piece(const MpscRect& r, const Uv& uv, f32 red, f32 green, f32 blue, f32 alpha) {
  EngTexture& t = Mpsc().texture;
  t.PositionRatioed(r.x, r.y, r.w, r.h);
  t.DrawWithTextureCoordinatesAndColour(uv.u0, uv.v0, uv.u1, uv.v1, red, green, blue, alpha);
}

void White(const MpscRect& r, const Uv& uv, f32 alpha) { Piece(r, uv, 1, 1, 1, alpha); }

// One line of text, vertically centred on y; align 0 left, 1 centred.
void Text(f32 x, f32 y, u8 align, const char* text, f32 r, f32 g, f32 b, f32 a) {
  const MpscState& m = Mpsc();
  EngFont* font = m.settings->font;
  if (!font || !text[0]) return;
  // Stays 0 when drawing was already prepared by a caller; then the restore below is skipped and
  // the caller's set-up is left in place.
  u8 prepared = 0;
  EngFontPrepareForDrawingIfNeeded(1, &prepared);
  font->SetScale(m.layout.sx, m.layout.sy);
  font->SetColour(r, g, b, a);
  font->DrawStringAligned(x, y, align, 1, text, 0);
  if (prepared) EngFontRestoreAfterDrawing();
}

void TanText(f32 x, f32 y, const char* text) {
  Text(x, y, 1, text, kTan[0], kTan[1], kTan[2], Mpsc().settings->alpha);
}

void ButtonWithText(const MpscRect& r, bool over, const char* text) {
  White(r, over ? kButtonOverUv : kButtonUv, Mpsc().settings->alpha);
  TanText(r.x + r.w / 2, r.y + r.h / 2 + Mpsc().layout.off, text);
}

void Flag(i32 country, const MpscRect& r, f32 alpha) {
  if (country < 0) return;
  const f32 rect[4] = {r.x, r.y, r.w, r.h};
  Mpsc().hooks.drawFlag(country, rect, alpha);
}

// Called twice per frame: with names false for the strips behind the lines, later with names true
// for the text, so that no strip covers a name. The panel's alpha is multiplied by the line's own,
// so each line can fade by itself.
void DrawLines(f32 a, bool names) {
  const MpscState& m = Mpsc();
  for (i32 i = 0; i < m.lineCount; ++i) {
    const MpscLine& line = m.lines[i];
    if (!names) {
      White(MpscLineStrip(m.layout, i, line.width), kBarUv, a * line.alpha);
      continue;
    }
    const MpscRect row = MpscLineRow(m.layout, i);
    const f32 la = a * line.alpha;
    // The name starts its own width plus 65 left of the right edge: with a layout 640 wide and a
    // name 100 wide, x is 475. The 65 leaves room at the right end of the line.
    const f32 x = m.layout.width - 65 - line.width, y = row.y + row.h / 2 + m.layout.off;
    if (line.joined)
      Text(x, y, 0, line.name, 0.1f, 0.9f, 0.2f, la);
    else
      Text(x, y, 0, line.name, 0.7f, 0.1f, 0.1f, la);
  }
}

void DrawLineIcons() {
  const MpscState& m = Mpsc();
  for (i32 i = 0; i < m.lineCount; ++i) {
    Flag(m.lines[i].country, MpscLineFlag(m.layout, i), m.lines[i].alpha);
    MpscDrawPlatformIcon(m.lines[i].platform, MpscLinePlatform(m.layout, i), m.lines[i].alpha);
  }
}

void DrawMessage() {
  const MpscState& m = Mpsc();
  const MpscLayout& l = m.layout;
  White(l.message, kBoxUv, 1);
  const f32 cx = l.message.x + l.message.w / 2;
  TanText(cx, l.messageLine1Y, m.messageLines[0]);
  TanText(cx, l.messageLine2Y, m.messageLines[1]);
}

void DrawRequestBox(const char* line1, const char* line2) {
  const MpscLayout& l = Mpsc().layout;
  White(l.request, kBoxUv, 1);
  TanText(l.requestCentreX, l.requestLine1Y, line1);
  TanText(l.requestCentreX, l.requestLine2Y, line2);
}

void DrawAsking() {
  MpscState& m = Mpsc();
  // Name, country and platform are the copies made by MpscTakeTheRequest, so drawing does not
  // depend on the lobby still holding the request.
  DrawRequestBox(m.requesterName, "wants a game.");
  ButtonWithText(m.layout.accept, m.hover[MPSC_HOVER_ACCEPT], "Accept");
  ButtonWithText(m.layout.reject, m.hover[MPSC_HOVER_REJECT], "Reject");
  MpscDrawPlatformIcon(m.requesterPlatform, m.layout.requestPlatform, 1);
  Flag(m.requesterCountry, m.layout.requestFlag, 1);
}

void DrawMenu() {
  const MpscState& m = Mpsc();
  for (i32 i = 0; i < 3; ++i) {
    const MpscRect& r = m.layout.menuRows[i];
    White(r, m.hover[MPSC_HOVER_ROW0 + i] ? kButtonOverUv : kButtonUv, 1);
    Text(r.x + r.w / 2, r.y + r.h / 2 + m.layout.off, 1, kMenuTexts[i], 1, 1, 1, 1);
  }
}
}  // namespace

void MpscDrawPlatformIcon(i32 platform, const MpscRect& rect, f32 alpha) {
  // The platform is a character code. One that is not listed gives -1 and draws nothing, and so
  // does the -1 of an empty requester.
  const i32 which = platform == 'W' ? 0 : platform == 'M' ? 1 : platform == 'I' ? 2 : -1;
  if (which < 0) return;
  EngTexture& t = Mpsc().texture;
  t.PositionRatioed(rect.x, rect.y, rect.w, rect.h);
  const Uv& uv = kPlatformUv[which];
  t.DrawWithTextureCoordinatesAndColour(uv.u0, uv.v0, uv.u1, uv.v1, 1, 1, 1, alpha);
  // The atlas texture is shared by all the panel's pieces, so its colour is put back to opaque
  // white after a translucent icon.
  if (alpha != 1) t.SetColour(1, 1, 1, 1);
}

// The entry for callers outside the panel's own drawing: unlike MpscDrawPlatformIcon it accepts a
// null rect and a texture not yet created, and then draws nothing.
void MpSystemControlDrawPlatformIcon(i32 platform, const f32 rect[4], f32 alpha) {
  if (!rect || !Mpsc().texture.IsCreated()) return;
  MpscDrawPlatformIcon(platform, {rect[0], rect[1], rect[2], rect[3]}, alpha);
}

void MpscUpdateCountText(i32 players) {
  MpscState& m = Mpsc();
  const bool show = m.settings->showCount;
  // The text is rebuilt only when this key changes. -2 stands for a hidden count and cannot equal
  // a number of players, so switching the count off at 7 players changes the key from 7 to -2 and
  // rebuilds once.
  const i32 key = show ? players : -2;
  if (key == m.countFor) return;
  m.countFor = key;
  MpscCountText(show, players, m.countText);
}

// Draws from back to front: bar, line strips, players icon, texts, then at most one box. The
// message box comes before the request boxes and those before the menu; whichever box wins also
// closes the menu, so it does not reappear when the box goes. The state is therefore changed here,
// not only read.
void MpscDrawPanel(bool loggedIn) {
  MpscState& m = Mpsc();
  const f32 a = m.settings->alpha;
  const f32 fade = m.fadeAlpha;
  // Logged out the bar has neither the players icon nor the count: no empty bar under a box.
  if (loggedIn && fade > 0) White(m.layout.bar, kBarUv, a * fade);
  if (!m.messageShown && !m.menuOpen) DrawLines(a, false);
  if (loggedIn && fade > 0) White(m.layout.icon, kPlayersIconUv, a * fade);
  if (m.settings->font) {
    if (loggedIn && m.countText[0] && fade > 0)
      Text(m.layout.countX, m.layout.countY, 1, m.countText, 1, 1, 1, a * fade);
    if (!m.menuOpen && !m.messageShown) DrawLines(a, true);
  }
  if (m.messageShown) {
    DrawMessage();
    m.menuOpen = false;
    return;
  }
  if (!m.menuOpen) DrawLineIcons();
  if (MpscIsRequestPending()) {
    m.menuOpen = false;
    // A request can be pending before MpscTakeTheRequest has copied it. Until the state is
    // MPSC_ASKING there is nothing to show, so only the menu is closed.
    if (m.state == MPSC_ASKING) DrawAsking();
  } else if (m.state == MPSC_REQUESTING) {
    DrawRequestBox("Requesting", "Connection");
    ButtonWithText(m.layout.cancel, m.hover[MPSC_HOVER_CANCEL], "Cancel");
    m.menuOpen = false;
  } else if (m.menuOpen && m.settings->font) {
    DrawMenu();
  }
}
