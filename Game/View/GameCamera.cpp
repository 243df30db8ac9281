/*
 * Keeps one global camera record and derives the eye from the rest of it. The mouse operations
 * change only yaw, zoom, tilt or target and then call GameCameraCompute, which limits zoom and
 * tilt, places the eye and passes the view to the device.
 */
#include "Game/View/GameCamera.h"

#include <cmath>

#include "Engine/Device/EngDevice.h"

namespace {
// Target on the start tile, yaw 0, d 1, h 5, k 1, and the eye those give.
constexpr GameCamera kStartCamera = {{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 5.0f, 1.0f, {0.0f, -1.0f, 5.0f}};

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

GameCamera g_GameCamera = kStartCamera;

void GameCameraReset() {
  g_GameCamera = kStartCamera;
  GameCameraCompute();
}

void GameCameraCentre() {
  GameCamera& c = g_GameCamera;
  c.target[0] = c.target[1] = c.target[2] = 0.0f;
  GameCameraCompute();
}

void GameCameraCompute() {
  GameCamera& c = g_GameCamera;
  c.zoom = Clamp(c.zoom, kCameraZoomMin, kCameraZoomMax);
  // The negated test also replaces a NaN. With a tilt of zero the eye would stand straight above
  // the target, and yaw would no longer move it.
  if (!(c.tilt >= kCameraTiltMin)) c.tilt = kCameraTiltMin;
  const f32 dk = c.tilt * c.zoom;
  c.eye[0] = c.target[0] - std::sin(c.yaw) * dk;
  c.eye[1] = c.target[1] - std::cos(c.yaw) * dk;
  c.eye[2] = c.target[2] + c.height * c.zoom;
  if (g_EngDeviceCurrent) EngDeviceSetViewMatrixLookAt(c.eye, c.target);
}

void GameCameraTurnAndZoom(i32 dx, i32 dy) {
  g_GameCamera.yaw += static_cast<f32>(dx) * kCameraMouseStep;
  g_GameCamera.zoom += static_cast<f32>(dy) * kCameraMouseStep;
  GameCameraCompute();
}

void GameCameraTilt(i32 dx, i32 dy) {
  g_GameCamera.tilt -= static_cast<f32>(dx) * kCameraMouseStep;
  g_GameCamera.tilt += static_cast<f32>(dy) * kCameraMouseStep;
  GameCameraCompute();
}

void GameCameraPan(i32 dx, i32 dy) {
  GameCamera& c = g_GameCamera;
  const f32 across = static_cast<f32>(dx) * kCameraPanStep;
  const f32 along = static_cast<f32>(dy) * kCameraPanStep;
  const f32 halfPi = 1.5707964f;
  // At yaw 0, dx = 100 moves the target by -1 in x and dy = 100 moves it by +1 in y.
  c.target[0] -= std::sin(c.yaw + halfPi) * across;
  c.target[1] -= std::cos(c.yaw + halfPi) * across;
  c.target[0] += std::sin(c.yaw) * along;
  c.target[1] += std::cos(c.yaw) * along;
  GameCameraCompute();
}
