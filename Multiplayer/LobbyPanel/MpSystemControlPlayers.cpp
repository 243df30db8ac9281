// The lobby panel's side of the Network screen and of play requests: the players list, its
// rows and the status line, the Connect button's choice of opponents, the answers to the own
// requests and to the request asked about, and the join.
#include <algorithm>
#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
constexpr f32 kListCentreX = 320;

void Disable(MWinButton* b) {
  if (b->mouseOver) b->Reset();
  b->enabled = 0;
}

// The list must still be a button of its window: its links point back at it.
bool IsLiveButton(const MWinButton* b) {
  return b->id[0] && b->window && (!b->prev || b->prev->next == b) &&
         (!b->next || b->next->prev == b);
}

bool IsInList(u32 tableId, u32 userId) {
  for (i32 i = 0; i < MpSystemGetPlayerCount(); ++i) {
    const MpSystemPlayer* p = MpSystemGetPlayer(i);
    if (p->tableId == tableId && p->userId == userId) return true;
  }
  return false;
}

bool OpponentGone() {
  const MpscState& m = Mpsc();
  if (m.state == MPSC_ASKING) return !IsInList(m.requesterTableId, m.requesterUserId);
  if (m.state != MPSC_REQUESTING) return false;
  for (i32 i = 0; i < m.requestedCount; ++i)
    if (!IsInList(m.requestedTableIds[i], m.requestedUserIds[i])) return true;
  return false;
}

}  // namespace

void MpSystemControlUpdatePlayersList() {
  MpscState& m = Mpsc();
  MpSystemControlSettings* s = m.settings;
  if (!s) return;
  MpscFadeIn();
  MWinButton* list = s->playersList;
  MWinButton* connect = s->connectButton;
  if (!list || !connect || !s->statusButton) return;
  if (!IsLiveButton(list)) {
    DebugError("MpSystemControlUpdatePlayersList", "Internal Error");
    MpSystemControlForgetButtons();
    return;
  }
  const i32 n = MpSystemGetPlayerCount();
  if (n == 0) {
    list->PanelSetStringsCallback(1, 8, MpSystemControlGetPlayerRowText);
    Disable(connect);
    Disable(list);
    list->SetPos(kListCentreX - list->w / 2, list->y);
  } else {
    list->PanelSetStringsCallback(n, std::clamp(n, 8, 12), MpSystemControlGetPlayerRowText);
    connect->enabled = list->enabled = 1;
  }
  if (m.state != MPSC_IDLE) {
    Disable(connect);
    Disable(list);
  }
  if (n == 1)
    MpscSetStatusLine("1 Other Player Online");
  else if (n == 0)
    MpscSetStatusLine("No Other Players Online");
  else
    s->statusButton->SetTextF("%d Other Players Online", n);
  if (!OpponentGone()) return;
  const bool several = m.state == MPSC_REQUESTING && m.requestedCount > 1;
  MpscBackToIdle();
  MpSystemControlShowMessage(several ? "An opponent is not" : "The opponent is not",
                             "online anymore");
}

const char* MpSystemControlGetPlayerRowText(i32 row) {
  const MpscState& m = Mpsc();
  if (!m.settings) return "[ INTERNAL ERROR ]";
  if (m.state == MPSC_OFFLINE) return "(you are offline)";
  if (MpSystemGetPlayerCount() == 0) return "No Players Found";
  const MpSystemPlayer* p = MpSystemGetPlayer(row);
  return p ? p->name : "[ internal error ]";
}


namespace {
// The flag and the platform icon of every visible row of the players list whose player has a
// country.
void DrawListIcons() {
  const MpSystemControlSettings* s = Mpsc().settings;
  MWinButton* list = s->playersList;
  if (!list || !list->shown) return;
  // The row below the last whole one is drawn only as far as it shows, as its name is.
  list->EnableScissorRect();
  for (i32 row = 0; row < list->PanelGetNumVisible(); ++row) {
    const MpSystemPlayer* p = MpSystemGetPlayer(list->PanelGetVisibleEntry(row));
    f32 r[4];
    if (!p || p->country < 0 || !list->PanelGetVisibleEntryRect(row, r)) continue;
    const f32 flag[4] = {r[0] + r[2] - 30, r[1] + 2.5f, 25, r[3] - 4};
    Mpsc().hooks.drawFlag(p->country, flag, 1);
    MpscDrawPlatformIcon(p->platform, {r[0] + r[2] - 62, r[1] + 4, 30, r[3] - 8}, 1);
  }
  list->DisableScissorRect();
}
}  // namespace

void MpSystemControlRender() {
  MpscState& m = Mpsc();
  if (!m.settings || MpscPopupOpen() || !g_EngDeviceCurrent) return;
  const bool loggedIn = MpSystemControlIsLoggedIn();
  if ((!loggedIn && !m.messageShown) || !m.texture.IsCreated()) return;
  MpscUpdateCountText(MpSystemGetPlayerCount());
  const bool prepared = EngDevicePrepareFor2DIfNeeded(1);
  EngDeviceEnableBlendingType(0);
  MpscDrawPanel(loggedIn);
  DrawListIcons();
  EngDeviceDisableBlending();
  if (prepared) EngDeviceRestoreAfter2D();
}
