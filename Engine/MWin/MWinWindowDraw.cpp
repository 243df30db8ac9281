/*
 * Paints a window from back to front: title bar, title text, hide button, body, then the buttons
 * in list order. Nothing is drawn while the window is invisible or has no collection.
 */
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"

void MWinWindow::Draw() {
  if (!visible || !collection) return;
  MWinTextures* textures = mw->GetTextures();
  const i32 state = active ? 1 : 0;
  const f32* colour = tintOn ? tint : nullptr;
  const f32 offset[2] = {rect[0], rect[1]};
  if (info.titleBar) {
    textures->DrawTexButRect(titleTexBut, state, titleRect, offset, colour);
    EngFont* font = mw->GetFonts()->GetFont(titleFontNum);
    if (info.title[0] && font) {
      f32 textColour[4];
      // The tint reaches the title text by multiplication, as it does the textures.
      for (i32 i = 0; i < 4; ++i) textColour[i] = titleColour[i] * (tintOn ? tint[i] : 1.0f);
      font->SetColourP(textColour);
      const MWinLayoutMetrics& m = mw->Settings().metrics[collection->GetScreenLayout()];
      f32 sx = titleScale[0], sy = titleScale[1];
      // The layout's text scale applies only when both factors are positive; otherwise the
      // window's own scale stands alone. A title scale of 2 with a factor of 1.5 gives 3.
      if (m.Get(MWIN_METRIC_TEXT_SCALE_X) > 0 && m.Get(MWIN_METRIC_TEXT_SCALE_Y) > 0) {
        sx *= m.Get(MWIN_METRIC_TEXT_SCALE_X);
        sy *= m.Get(MWIN_METRIC_TEXT_SCALE_Y);
      }
      font->SetScale(sx, sy);
      mw->DrawTextInRect(titleFontNum, titleAlign, m.Get(MWIN_METRIC_TITLE_MARGIN), titleRect,
                         offset, info.title, 1, 1);
    }
    if (hideButton) hideButton->Draw();
  }
  textures->DrawTexButRect(windowTexBut, state, clientRect, offset, colour);
  for (MWinButton* b = first; b; b = b->next) b->Draw();
  // A second pass, so that the open part of a button grabbing all input lies over buttons later in
  // the list.
  for (MWinButton* b = first; b; b = b->next)
    if (b->shown && b->IsGrabbingAllInput()) MWinKindGetOps(b->kind)->drawOpen(b);
}
