/*
 * Builds and combines 4x4 matrices stored row by row, with the translation in elements 12 to 14.
 * Functions that read a matrix or a vector finish with their inputs in locals before they write
 * out, which is what lets out alias an input. Both projection builders map depth to 0 at the near
 * plane and 1 at the far one, and the perspective one relies on the divide by w that
 * Vec3TransformCoord performs.
 */
#include "Platform/Gfx/GfxMath.h"

#include <cmath>

namespace plat::gfx {

namespace {
Matrix Identity() {
  Matrix m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Refuses a zero, infinite or NaN length and leaves v as it was, so MatrixLookAtRH can give up
// before it writes out.
bool Normalise(Vec3* v) {
  float len = std::sqrt(Dot(*v, *v));
  if (len <= 0.0f || !std::isfinite(len)) return false;
  v->x /= len;
  v->y /= len;
  v->z /= len;
  return true;
}
}  // namespace

Matrix* MatrixIdentity(Matrix* out) {
  *out = Identity();
  return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  Matrix r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a->m[row * 4 + k] * b->m[k * 4 + col];
      r.m[row * 4 + col] = s;
    }
  *out = r;
  return out;
}

Matrix* MatrixInverse(Matrix* out, float* det, const Matrix* in) {
  // Gauss-Jordan elimination with partial pivoting, in double for a stable result.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = in->m[r * 4 + c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  double determinant = 1.0;
  for (int col = 0; col < 4; ++col) {
    // The largest entry left in the column becomes the pivot, which keeps rounding errors small.
    // Below 1e-12 the matrix counts as singular.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return nullptr;
    // A row swap flips the determinant's sign, and the product of the pivots gives its size:
    // scaling by 2, 3 and 4 yields 2 * 3 * 4 * 1 = 24.
    if (pivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
      determinant = -determinant;
    }
    double p = a[col][col];
    determinant *= p;
    for (int c = 0; c < 8; ++c) a[col][c] /= p;
    // Clears the column above the pivot as well as below it, so the left half ends as the identity
    // and the right half as the inverse.
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      double f = a[r][col];
      if (f == 0.0) continue;
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r * 4 + c] = float(a[r][c + 4]);
  if (det) *det = float(determinant);
  return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
  *out = Identity();
  out->m[12] = x;
  out->m[13] = y;
  out->m[14] = z;
  return out;
}

Matrix* MatrixScaling(Matrix* out, float x, float y, float z) {
  *out = Identity();
  out->m[0] = x;
  out->m[5] = y;
  out->m[10] = z;
  return out;
}

// A positive angle turns Y towards Z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
Matrix* MatrixRotationX(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Identity();
  out->m[5] = c;
  out->m[6] = s;
  out->m[9] = -s;
  out->m[10] = c;
  return out;
}

Matrix* MatrixRotationY(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Identity();
  out->m[0] = c;
  out->m[2] = -s;
  out->m[8] = s;
  out->m[10] = c;
  return out;
}

Matrix* MatrixRotationZ(Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Identity();
  out->m[0] = c;
  out->m[1] = s;
  out->m[4] = -s;
  out->m[5] = c;
  return out;
}

Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll) {
  Matrix z, x, y;
  MatrixRotationZ(&z, roll);
  MatrixRotationX(&x, pitch);
  MatrixRotationY(&y, yaw);
  MatrixMultiply(out, &z, &x);
  return MatrixMultiply(out, out, &y);
}

// The view looks down -Z, so m[11] = -1 makes w the distance ahead of the eye. With zNear 1 and
// zFar 101, z = -1 gives 1.01 - 1.01 = 0, and z = -101 gives 101 over a w of 101, which is 1.
Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
  float ys = 1.0f / std::tan(fovY * 0.5f);
  float xs = ys / aspect;
  *out = Matrix{};
  out->m[0] = xs;
  out->m[5] = ys;
  out->m[10] = zFar / (zNear - zFar);
  out->m[11] = -1.0f;
  out->m[14] = zNear * zFar / (zNear - zFar);
  return out;
}

// With l 0 and r 640, x = 320 gives 320 * 2 / 640 - 1 = 0. Passing b 480 and t 0 puts y = 0 at +1,
// the top.
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float l, float r, float b, float t, float zn,
                               float zf) {
  *out = Identity();
  out->m[0] = 2.0f / (r - l);
  out->m[5] = 2.0f / (t - b);
  out->m[10] = 1.0f / (zf - zn);
  out->m[12] = (l + r) / (l - r);
  out->m[13] = (t + b) / (b - t);
  out->m[14] = zn / (zn - zf);
  return out;
}

Matrix* MatrixLookAtRH(Matrix* out, const Vec3* eye, const Vec3* target, const Vec3* up) {
  Vec3 z = Sub(*eye, *target);
  if (!Normalise(&z)) return nullptr;
  Vec3 x = Cross(*up, z);
  if (!Normalise(&x)) return nullptr;
  // Already of unit length, since z and x are perpendicular unit vectors.
  Vec3 y = Cross(z, x);
  *out = Matrix{{x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -Dot(x, *eye),
                 -Dot(y, *eye), -Dot(z, *eye), 1.0f}};
  return out;
}

Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Matrix* m) {
  const float* a = m->m;
  float x = v->x * a[0] + v->y * a[4] + v->z * a[8] + a[12];
  float y = v->x * a[1] + v->y * a[5] + v->z * a[9] + a[13];
  float z = v->x * a[2] + v->y * a[6] + v->z * a[10] + a[14];
  float w = v->x * a[3] + v->y * a[7] + v->z * a[11] + a[15];
  // A w of 0 has no finite result, so the undivided coordinates are answered instead.
  if (w == 0.0f) w = 1.0f;
  *out = {x / w, y / w, z / w};
  return out;
}

}  // namespace plat::gfx
