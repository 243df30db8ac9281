// The matrix and vector functions against points whose images are known.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Gfx/GfxMath.h"

using namespace plat::gfx;

namespace {

// Treats v as a point with w = 1 and divides the result by its w, which the perspective checks
// below rely on.
Vec3 Apply(const Matrix& m, Vec3 v) {
  Vec3 out;
  Vec3TransformCoord(&out, &v, &m);
  return out;
}

// Compares within an absolute 1e-5, which suits the small coordinates used here.
void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

}  // namespace

TEST(GfxMath, RotationsAndTheirOrder) {
  const float q = float(M_PI / 2);
  Matrix m;
  // The function returns the matrix it filled, so its result can be used in place.
  ExpectNear(Apply(*MatrixRotationX(&m, q), {0, 1, 0}), {0, 0, 1}, "x turns y to z");
  ExpectNear(Apply(*MatrixRotationY(&m, q), {0, 0, 1}), {1, 0, 0}, "y turns z to x");
  ExpectNear(Apply(*MatrixRotationZ(&m, q), {1, 0, 0}), {0, 1, 0}, "z turns x to y");
  // Roll, then pitch, then yaw.
  Matrix r, p, y, expected;
  MatrixRotationZ(&r, 0.3f);
  MatrixRotationX(&p, 0.2f);
  MatrixRotationY(&y, 0.1f);
  MatrixMultiply(&expected, &r, &p);
  // The result is also the left operand, so the product must not overwrite values it has yet to
  // read.
  MatrixMultiply(&expected, &expected, &y);
  // The arguments come as yaw, pitch, roll, the reverse of the order in which the turns are
  // applied.
  MatrixRotationYawPitchRoll(&m, 0.1f, 0.2f, 0.3f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected.m[i], 1e-6) << i;
  // Scaling first, then translation: the product applies its left side first.
  Matrix s, t;
  MatrixScaling(&s, 2, 3, 4);
  MatrixTranslation(&t, 1, 1, 1);
  // (1, 1, 1) is scaled to (2, 3, 4) and moved to (3, 4, 5); moving first would give (4, 6, 8).
  MatrixMultiply(&m, &s, &t);
  ExpectNear(Apply(m, {1, 1, 1}), {3, 4, 5}, "scale then move");
}

TEST(GfxMath, InverseUndoesAndRefusesSingular) {
  Matrix a, b, m, inv, back;
  MatrixRotationYawPitchRoll(&a, 0.4f, -0.7f, 1.1f);
  MatrixTranslation(&b, 3, -2, 5);
  MatrixMultiply(&m, &a, &b);
  float det = 0;
  ASSERT_NE(MatrixInverse(&inv, &det, &m), nullptr);
  // A rotation has determinant 1 and a translation does not change it.
  EXPECT_NEAR(det, 1.0f, 1e-5);
  MatrixMultiply(&back, &m, &inv);
  // In a 4 by 4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5) << i;
  Matrix zero{};
  EXPECT_EQ(MatrixInverse(&inv, nullptr, &zero), nullptr);
}

TEST(GfxMath, CameraMatrices) {
  Matrix view;
  Vec3 eye{0, -10, 10}, target{0, 0, 0}, up{0, 0, 1};
  ASSERT_NE(MatrixLookAtRH(&view, &eye, &target, &up), nullptr);
  // Right-handed: the camera looks down its -z.
  ExpectNear(Apply(view, target), {0, 0, -10 * std::sqrt(2.0f)}, "target ahead");
  ExpectNear(Apply(view, eye), {0, 0, 0}, "eye at the origin");
  // With the eye on the target there is no direction to look in.
  EXPECT_EQ(MatrixLookAtRH(&view, &eye, &eye, &up), nullptr);
  Vec3 above{0, 0, 10};
  EXPECT_EQ(MatrixLookAtRH(&view, &above, &target, &up), nullptr) << "up along the view";

  Matrix proj;
  // A right angle of view reaches 1 up at distance 1, and the aspect of 2 makes that 2 across, so
  // (2, 1, -1) is the corner of the near plane.
  MatrixPerspectiveFovRH(&proj, float(M_PI / 2), 2.0f, 1.0f, 10.0f);
  ExpectNear(Apply(proj, {0, 0, -1}), {0, 0, 0}, "near plane at depth 0");
  ExpectNear(Apply(proj, {0, 0, -10}), {0, 0, 1}, "far plane at depth 1");
  ExpectNear(Apply(proj, {2, 1, -1}), {1, 1, 0}, "edges of the view");

  Matrix ortho;
  MatrixOrthoOffCenterLH(&ortho, 0, 640, 0, 480, -1, 1);
  ExpectNear(Apply(ortho, {0, 0, -1}), {-1, -1, 0}, "bottom left");
  ExpectNear(Apply(ortho, {640, 480, 1}), {1, 1, 1}, "top right");
}
