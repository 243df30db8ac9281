#include "Screens/Skin/TessaronMWinSkin.h"

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinTextures.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Skin/TessaronMWinSkinAtlas.h"
#include "Screens/Players/UserScreens.h"

namespace {
constexpr char kWhere[] = "TessaronMWinSetupTexturesAndTexButs()";

bool SetStyle(MWinTextures* t, const char* id, const SkinDrawStyle& s, const char* failure) {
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
  for (const SkinImage& image : kSkinImages) {
    if (t->AddTexture(image.id, image.file, 1, 2)) continue;
    DebugError(kWhere, "Could not load texture <%s>", image.file);
    ok = false;
  }
  for (const SkinNamedTexBut& n : kSkinNamed) {
    const char* ids[4] = {};
    for (i32 s = 0; s < n.looks; ++s) ids[s] = n.image;
    const SkinLook* l = n.look;
    if (!t->AddTextureButton(n.id, ids[0], l[0].u0, l[0].v0, l[0].u1, l[0].v1, ids[1], l[1].u0,
                             l[1].v0, l[1].u1, l[1].v1, ids[2], l[2].u0, l[2].v0, l[2].u1,
                             l[2].v1, ids[3], l[3].u0, l[3].v0, l[3].u1, l[3].v1)) {
      DebugError(kWhere, "Could not load texbut <%s>", n.id);
      ok = false;
    }
    ok = SetStyle(t, n.id, n.style, "Could not set texbut draw style <") && ok;
  }
  for (const SkinStandardTexBut& s : kSkinStandard) {
    t->RemoveStandardTexBut(s.slot);
    const SkinLook& l = s.look;
    if (!t->AddStandardTextureButton(s.slot, s.id, kSkinStandardImage, l.u0, l.v0, l.u1, l.v1,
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
  if (!mw) return;
  // The message is drawn in the buttons' text style over the "Back2" window, and the buttons
  // are "Panel" looks: both are dark in this skin, so the text is light (as on the player
  // screens' lists) where a dark text would not read.
  mw->PopupSetStyle("Back2", "TitleBack", "Main", "Panel", "Main", 1, 1, 1, 0.7f, 1.0f, 1.4f, 1, 1,
                    1, 0.4f, 1.1f, 1.6f, 1);
  mw->PopupSetSizes(380, 640, 120, 30);
}

void TessaronMWinResetScreensButtons() {
  GameMenusClearButtons();
  UserScreensClearButtons();
  NetworkScreensClearButtons();
}
