/*
 * Gives an MWin its skin: two images, the button looks cut out of them, the layout metrics and the
 * popup style. The looks and metrics are kept in constant tables, which the set-up functions walk
 * and hand to the toolkit. Images are registered before the buttons, because the buttons refer to
 * them by the ids given there. A failed entry is logged and the walk goes on, so one run reports
 * every failure and still sets up the rest.
 */
#include "Screens/TessaronMWinSkin.h"

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinTextures.h"
#include "Screens/GameMenus.h"
#include "Screens/NetworkScreens.h"
#include "Screens/UserScreens.h"

namespace {
constexpr char kWhere[] = "TessaronMWinSetupTexturesAndTexButs()";

// A rectangle in texture coordinates, as fractions of the whole image: 0.5 is halfway across or
// down, whatever the image's size in pixels.
struct Look {
  f32 u0, v0, u1, v1;
};
struct DrawStyle {
  i32 slicesX;
  f32 uvX, pixelX;
  i32 slicesY;
  f32 uvY, pixelY;
};
constexpr DrawStyle kStretched = {0, 0, 0, 0, 0, 0};

// Only the first looks entries of look are filled in; the others stay zero and are passed on with
// a null image.
struct NamedTexBut {
  const char* id;
  const char* image;
  i32 looks;
  Look look[4];
  DrawStyle style;
};

// The image column holds an id registered by TessaronMWinSetupTexturesAndTexButs, not a file path.
// "Main" and "Panel" each stack four looks in the right half of "Buttons.tga", "Main" in the upper
// half and "Panel" in the lower.
const NamedTexBut kNamed[] = {
    {"Back1", "Buttons.tga", 1, {{0.001f, 0.001f, 0.499f, 0.499f}}, {2, 0.19f, 10, 2, 0.19f, 10}},
    {"Back2", "Buttons.tga", 1, {{0.033f, 0.035f, 0.468f, 0.468f}}, {2, 0.1f, 6, 2, 0.11f, 6}},
    {"Back3", "Buttons.tga", 1, {{0, 0.503f, 0.498f, 0.624f}}, {2, 0.15f, 7, 2, 0.15f, 3}},
    {"Bg", "TitleButton", 1, {{0, 0, 1, 0.499f}}, kStretched},
    {"QvLogo", "TitleButton", 1, {{0, 0.505f, 1, 0.995f}}, kStretched},
    {"Main",
     "Buttons.tga",
     4,
     {{0.501f, 0.005f, 0.999f, 0.124f},
      {0.501f, 0.129f, 0.999f, 0.249f},
      {0.501f, 0.254f, 0.999f, 0.374f},
      {0.501f, 0.379f, 0.999f, 0.499f}},
     {2, 0.09f, 6, 2, 0.25f, 5}},
    {"Panel",
     "Buttons.tga",
     4,
     {{0.503f, 0.503f, 0.996f, 0.624f},
      {0.503f, 0.625f, 1, 0.751f},
      {0.503f, 0.752f, 1, 0.879f},
      {0.503f, 0.878f, 1, 1}},
     {2, 0.09f, 5, 2, 0.31f, 7}},
    {"TitleBack", "Buttons.tga", 1, {{0.033f, 0.022f, 0.47f, 0.447f}}, {2, 0.13f, 7, 2, 0.11f, 4}},
};

struct StandardTexBut {
  i32 slot;
  const char* id;
  Look look;
  DrawStyle style;
};

// Several rows share picture areas with kNamed: slot 9 lies on the second look of "Main", slot 17
// on the third and slot 18 on the fourth, so repainting one changes both. Slot 10 has no row and
// is left as it is. The two VScroll rows are sliced in y only.
const StandardTexBut kStandard[] = {
    {7, "StdUpArrow", {0.755f, 0.878f, 0.874f, 0.998f}, kStretched},
    {8, "StdDownArrow", {0.879f, 0.877f, 0.996f, 0.996f}, kStretched},
    {9, "StdScrollButton", {0.501f, 0.126f, 1, 0.249f}, kStretched},
    {11, "StdVScrollButton", {0.501f, 0.131f, 0.999f, 0.244f}, {0, 0, 0, 2, 0.49f, 5}},
    {12, "StdVScrollBack", {0.001f, 0.001f, 0.499f, 0.499f}, {0, 0, 0, 2, 0.1f, 4}},
    {13, "StdListOpenMain", {0, 0.027f, 0.504f, 0.478f}, kStretched},
    {14, "StdListOpenTop", {0, 0, 0.504f, 0.028f}, kStretched},
    {15, "StdListOpenBot", {0, 0.466f, 0.504f, 0.499f}, kStretched},
    {16, "StdListOpenSel", {0, 0.709f, 0.504f, 0.865f}, kStretched},
    {17, "StdCheckButton", {0.506f, 0.252f, 1, 0.372f}, kStretched},
    {18, "StdUnCheckButton", {0.505f, 0.377f, 1, 0.497f}, kStretched},
};

// The failure text ends in an opening bracket, and the id and closing bracket are added here,
// giving for example "Could not set texbut draw style <Main>".
bool SetStyle(MWinTextures* t, const char* id, const DrawStyle& s, const char* failure) {
  if (t->SetTexButDrawStyle(id, s.slicesX, s.uvX, s.pixelX, s.slicesY, s.uvY, s.pixelY))
    return true;
  DebugError(kWhere, "%s%s>", failure, id);
  return false;
}

// Entries 4 to 26 of the layout metrics. Only layout 0 is ever used; the other four records
// are given the same values, as no layout mode of this program selects them.
struct Metric {
  i32 entry;
  f32 value;
};
const Metric kMetrics[] = {
    {4, 0},     {5, 0},      {6, 3},      {7, 0},      {8, 7.1f},  {9, 12},    {10, 12},
    {11, 3},    {12, 14},    {13, 27.1f}, {14, 12.3f}, {15, 24.8f}, {16, 13.7f}, {17, 17},
    {18, 3},    {19, 3},     {20, 12},    {21, 15.6f}, {22, 3},    {23, 12},   {24, 12},
    {25, 3},    {26, 3},
};
}  // namespace

bool TessaronMWinSetupTexturesAndTexButs(MWin* mw) {
  if (!mw) return false;
  MWinTextures* t = mw->GetTextures();
  bool ok = true;
  const struct {
    const char* id;
    const char* file;
  } images[] = {{"Buttons.tga", "Data/0101.dat"}, {"TitleButton", "Data/0100.dat"}};
  for (const auto& image : images) {
    // A missing image does not end the set-up; it only makes the final result false.
    if (t->AddTexture(image.id, image.file, 1, 2)) continue;
    DebugError(kWhere, "Could not load texture <%s>", image.file);
    ok = false;
  }
  for (const NamedTexBut& n : kNamed) {
    const char* ids[4] = {};
    // Ids past the look count stay null: "Bg" passes one image and three nulls, "Main" passes the
    // same image four times.
    for (i32 s = 0; s < n.looks; ++s) ids[s] = n.image;
    const Look* l = n.look;
    if (!t->AddTextureButton(n.id, ids[0], l[0].u0, l[0].v0, l[0].u1, l[0].v1, ids[1], l[1].u0,
                             l[1].v0, l[1].u1, l[1].v1, ids[2], l[2].u0, l[2].v0, l[2].u1,
                             l[2].v1, ids[3], l[3].u0, l[3].v0, l[3].u1, l[3].v1)) {
      DebugError(kWhere, "Could not load texbut <%s>", n.id);
      ok = false;
    }
    // SetStyle stands before ok so that it runs even after an earlier failure; with the operands
    // swapped, one failure would leave all later buttons without their style.
    ok = SetStyle(t, n.id, n.style, "Could not set texbut draw style <") && ok;
  }
  for (const StandardTexBut& s : kStandard) {
    // The slot is emptied first, so that this skin's button replaces whatever the slot held.
    t->RemoveStandardTexBut(s.slot);
    const Look& l = s.look;
    if (!t->AddStandardTextureButton(s.slot, s.id, "Buttons.tga", l.u0, l.v0, l.u1, l.v1,
                                     nullptr, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 0, 0,
                                     0)) {
      DebugError(kWhere, "Could not load standard texbut <%s>", s.id);
      ok = false;
    }
    ok = SetStyle(t, s.id, s.style, "Could not set standard texbut draw style <") && ok;
  }
  return ok;
}

bool TessaronMWinSetupLayoutMetrics(MWin* mw) {
  if (!mw) return false;
  MWinSettings settings;
  // The current settings are read first and written back whole, so whatever is not changed below,
  // such as metric entries 0 to 3, keeps its value.
  mw->GetSettings(&settings);
  for (const Metric& m : kMetrics)
    for (i32 layout = 0; layout < MWIN_SCREEN_LAYOUTS; ++layout)
      settings.metrics[layout].value[m.entry] = m.value;
  settings.fitTextToWidth = 1;
  settings.choiceHoverMode = 0;
  mw->SetSettings(&settings);
  return true;
}

void TessaronMWinSetupPopupStyle(MWin* mw) {
  // The style names are ids from kNamed; renaming a row there needs the same change here.
  if (!mw) return;
  // The message is drawn in the buttons' text style over the "Back2" window, and the buttons
  // are "Panel" looks: both are dark in this skin, so the text is light (as on the player
  // screens' lists) where a dark text would not read.
  mw->PopupSetStyle("Back2", "TitleBack", "Main", "Panel", "Main", 1, 1, 1, 0.7f, 1.0f, 1.4f, 1, 1,
                    1, 0.4f, 1.1f, 1.6f, 1);
  mw->PopupSetSizes(380, 640, 120, 30);
}

// Only forwards to the screen groups, each of which clears its own buttons; a further group that
// keeps buttons needs its call added here.
void TessaronMWinResetScreensButtons() {
  GameMenusClearButtons();
  UserScreensClearButtons();
  NetworkScreensClearButtons();
}
