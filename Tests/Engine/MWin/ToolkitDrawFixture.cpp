/*
 * Sets up the toolkit with a font on a recording device or a GL device, and takes it down again.
 * The toolkit is handed a pointer to the fixture's font, so teardown deletes the toolkit first,
 * then destroys the font, and leaves the device until last.
 */
#include "Tests/Engine/MWin/ToolkitDrawFixture.h"

#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinSettings.h"
#include "Engine/MWin/MWinTextures.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/ImageFiles.h"

namespace tess::test {

void RecordingToolkitTest::SetUp() {
  RecordingDeviceTest::SetUp();
  EngFontSetLogMissingChars(0);
  ASSERT_TRUE(CreateUiFont(&font));
  WriteFile(dir.file("skin.png"), PngBytes(PatternImage(64, 64, true), PngKind::kRgba));
  mw = new MWin();
  ASSERT_EQ(mw->GetFonts()->AddUserFontPointer("Main", &font), 0);
  ASSERT_TRUE(mw->GetTextures()->AddTexture("Skin", dir.file("skin.png").c_str(), 1, 2));
}

void RecordingToolkitTest::TearDown() {
  delete mw;
  font.Destroy();
  EngFontSetLogMissingChars(1);
  RecordingDeviceTest::TearDown();
}

int RecordingToolkitTest::Rendered() {
  // Without this, draws recorded earlier would be counted too.
  rec.Clear();
  mw->Render();
  return DrawnQuadsAndGlyphs(rec.draws, font);
}

void GlToolkitTest::SetUp() {
  GlDeviceTest::SetUp();
  if (IsSkipped()) return;
  ASSERT_TRUE(device_->Create(1, kScreenW, kScreenH, 32, 60));
  EngFontSetLogMissingChars(0);
  EngFontEffects effects = UiFontEffects();
  font_.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font_));
  EngFontSetLogMissingChars(1);
  mw_ = new MWin();
  mw_->GetFonts()->AddUserFontPointer("Main", &font_);
  // The settings are read first so that just the background mode changes.
  MWinSettings s;
  mw_->GetSettings(&s);
  s.backgroundMode = 2;
  mw_->SetSettings(&s);
}

void GlToolkitTest::TearDown() {
  // Still null after a skipped set-up, where delete does nothing.
  delete mw_;
  font_.Destroy();
  GlDeviceTest::TearDown();
}

}  // namespace tess::test
