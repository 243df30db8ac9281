// A dialog's picture as its painter shows it: the file scaled into its control, read and
// decoded once for all the paints of the dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/NativeUi/PlatDialogModel.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TestSupport.h"

namespace {

TEST(PlatDialogPaint, APictureIsReadOnceAndShownAtEveryPaint) {
  tess::test::TempDir dir;
  const std::string path = dir.file("picture.png");
  tess::test::TestImage red{2, 2, std::vector<uint8_t>(16, 0)};
  // Bytes run blue, green, red, alpha, so setting offsets 2 and 3 of each of the four pixels gives
  // opaque red, which the painter shows as 0xFFFF0000.
  for (int i = 0; i < 4; i++) red.bgra[i * 4 + 2] = red.bgra[i * 4 + 3] = 255;
  tess::test::WriteFile(path, tess::test::PngBytes(red, tess::test::PngKind::kRgba));
  plat::Dialog d;
  d.width = 40;
  d.height = 30;
  d.count = 2;
  plat::DlgControl& picture = d.controls[0];
  picture.kind = plat::kDlgPicture;
  snprintf(picture.text, sizeof picture.text, "%s", path.c_str());
  picture.x = picture.y = 5;
  picture.w = picture.h = 20;
  plat::DlgControl& missing = d.controls[1];
  // The copy keeps the kind, y and height; only the path, x and width change after it. The second
  // control then covers columns 26 to 35, clear of the picture's 5 to 24.
  missing = picture;
  snprintf(missing.text, sizeof missing.text, "%s", dir.file("none.png").c_str());
  missing.x = 26;
  missing.w = 10;
  plat::DlgPainter painter;
  ASSERT_TRUE(painter.Open());
  std::vector<uint32_t> first(size_t(d.width) * d.height), second(first.size());
  painter.Paint(d, first.data());
  EXPECT_EQ(first[size_t(15) * d.width + 15], 0xFFFF0000u) << "the picture's red, scaled";
  // With the file gone, the second paint can match the first only from what was kept.
  ASSERT_EQ(unlink(path.c_str()), 0);
  painter.Paint(d, second.data());
  EXPECT_EQ(second, first) << "the file is not read again";
  // Column 30 of row 15 lies inside the second control.
  EXPECT_NE(second[size_t(15) * d.width + 30], 0xFFFF0000u) << "a missing file shows no picture";
}

}  // namespace
