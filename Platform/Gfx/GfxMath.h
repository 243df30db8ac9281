// The matrix and vector functions the engine uses, in Direct3D's row-vector convention:
// a point is a row vector multiplied on the left, so A x B applies A first. Each function
// answers its out argument, which may alias an input.
#pragma once
#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx {

Matrix* MatrixIdentity(Matrix* out);
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
// nullptr (and out unchanged) when m is singular; the determinant goes to det when asked.
Matrix* MatrixInverse(Matrix* out, float* det, const Matrix* m);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixScaling(Matrix* out, float x, float y, float z);
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
// Roll about Z, then pitch about X, then yaw about Y.
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll);
Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovY, float aspect, float zNear, float zFar);
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float left, float right, float bottom, float top,
                               float zNear, float zFar);
// nullptr (and out unchanged) when eye equals target or up is parallel to the view.
Matrix* MatrixLookAtRH(Matrix* out, const Vec3* eye, const Vec3* target, const Vec3* up);
Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Matrix* m);

}  // namespace plat::gfx
