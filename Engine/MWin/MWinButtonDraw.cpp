/*
 * Paints a button and prepares its text. Draw takes the state once and lets the table of the
 * button's kind decide which steps run: the shared texture, parts and picture, or a background of
 * the kind's own, and then the text. PrepareFont sets colour and scale on the toolkit's font, so
 * it has to run before the text calls that name the same font number.
 */
#include "Engine/Core/EngLanguages.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinKinds.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"

void MWinButton::Draw() {
  // A tint alpha of 0 counts only while tintOn is set; such a button skips its draw callback too.
  if (!shown || (tintOn && tint[3] <= 0)) return;
  const i32 state = GetState();
  const MWinKindOps* ops = MWinKindGetOps(kind);
  if (!ops->drawsOwnBackground) {
    mw->GetTextures()->DrawTexBut(texButIndex, state, absX, absY, w, h, tintOn ? tint : nullptr);
    ops->drawParts(this, state);
    DrawPicture();
  }
  if (ops->drawsOwnText)
    ops->drawText(this, state);
  else
    DrawButtonText(state);
  // Runs last and gets x and y, not absX and absY.
  if (drawCallback) {
    f32 relative[4] = {x, y, w, h};
    drawCallback(this, relative, state);
  }
}

EngFont* MWinButton::PrepareFont(i32 state) {
  EngFont* font = mw->GetFonts()->GetFont(fontNum);
  if (!font) return nullptr;
  f32 colour[4] = {textColour[0], textColour[1], textColour[2], textColour[3]};
  if (tintOn)
    for (i32 i = 0; i < 4; ++i) colour[i] *= tint[i];
  if (state == MWIN_STATE_DISABLED) colour[3] *= mw->Settings().disabledTextAlpha;
  font->SetColourP(colour);
  const MWinLayoutMetrics* m = GetLayoutMetrics();
  const f32 mx = m->Get(MWIN_METRIC_TEXT_SCALE_X), my = m->Get(MWIN_METRIC_TEXT_SCALE_Y);
  // Both metrics must be positive or neither is used: 1.5 and 0 leave textScaleX and textScaleY as
  // they are.
  const bool metricScale = mx > 0 && my > 0;
  font->SetScale(metricScale ? textScaleX * mx : textScaleX,
                 metricScale ? textScaleY * my : textScaleY);
  return font;
}

void MWinButton::DrawStandard(i32 slot, i32 state, f32 sx, f32 sy, f32 sw, f32 sh) {
  MWinTextures* textures = mw->GetTextures();
  textures->DrawTexBut(textures->GetStandardTexButNum(slot), state, sx, sy, sw, sh,
                       tintOn ? tint : nullptr);
}

void MWinButton::DrawButtonText(i32 state, f32 width) {
  if (!PrepareFont(state)) return;
  // A negative width selects the full width of the button.
  const f32 w = width >= 0 ? width : this->w;
  const MWinLayoutMetrics* m = GetLayoutMetrics();
  const f32 my = m->Get(MWIN_METRIC_TEXT_SCALE_Y);
  if (multiline) {
    if (HasText(0)) mw->DrawMultilineText(fontNum, textAlign, absX, absY, w, h, text[0]);
    return;
  }
  const char* line1 = nullptr;
  const char* line2 = nullptr;
  if (languageOn) {
    if (languageSubTexts == 1 || languageSubTexts == 2)
      line1 = EngLanguagesGetStringByTokenNum(languageTokenNum, 0);
    if (languageSubTexts == 2) line2 = EngLanguagesGetStringByTokenNum(languageTokenNum, 1);
  } else if (text[0]) {
    line1 = text[0];
    line2 = text[1];
  }
  const f32 offset[2] = {window->rect[0], window->rect[1]};
  if (!line2) {
    mw->DrawText(fontNum, textAlign, textMargin, x, y, w, h, offset, line1, 1, fitTextToWidth);
    return;
  }
  const f32 shift = m->Get(MWIN_METRIC_TWO_LINE_GAP) * textScaleY * (my > 0 ? my : 1);
  mw->DrawText(fontNum, textAlign, textMargin, x, y - shift, w, h, offset, line1, 1,
               fitTextToWidth);
  mw->DrawText(fontNum, textAlign, textMargin, x, y + shift, w, h, offset, line2, 1,
               fitTextToWidth);
}

bool MWinButton::GetMultilineTextSize(f32* width, f32* height) {
  f32 measuredW = 0, measuredH = 0;
  EngFont* font = mw->GetFonts()->GetFont(fontNum);
  const bool measured = multiline && HasText(0) && font;
  if (measured)
    font->DrawMultilineText(absX, absY, w, h, u8(textAlign), 0, text[0], 0, 0, &measuredW,
                            &measuredH, nullptr, nullptr);
  // Both results are written even when nothing was measured, as 0, and either pointer may be null.
  if (width) *width = measuredW;
  if (height) *height = measuredH;
  return measured;
}
