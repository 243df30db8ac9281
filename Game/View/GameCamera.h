// The game screen's camera: a target on the board, a yaw about the board's normal, a tilt
// distance and a height scaled together by a zoom factor. The eye sits behind and above the
// target and looks at it. The mouse turns, tilts, zooms and pans it (with Ctrl and Shift).
#pragma once
#include "Engine/Core/EngTypes.h"

// The zoom is kept where the eye stays well away from its target (a look-at from the target
// itself has no direction) and the board stays in front of the far plane.
constexpr f32 kCameraZoomMin = 0.2f;
constexpr f32 kCameraZoomMax = 4.0f;
constexpr f32 kCameraTiltMin = 0.001f;
constexpr f32 kCameraMouseStep = 0.005f;
constexpr f32 kCameraPanStep = 0.01f;

struct GameCamera {
  f32 target[3];
  f32 yaw;
  f32 tilt;    // d
  f32 height;  // h
  f32 zoom;    // k
  f32 eye[3];
};
extern GameCamera g_GameCamera;

// Target at the origin, yaw 0, d 1, h 5, k 1, then the eye computed: the camera the program
// starts with (the record holds it before the first reset too).
void GameCameraReset();
// A new game: the target back on the start tile, the player's turn, tilt and zoom kept.
void GameCameraCentre();
// The eye from the other fields; the device's view is set when a device exists.
void GameCameraCompute();
// The pointer moved by (dx, dy) pixels with Ctrl held: no button turns and zooms, a button
// held tilts. With Shift: pans.
void GameCameraTurnAndZoom(i32 dx, i32 dy);
void GameCameraTilt(i32 dx, i32 dy);
void GameCameraPan(i32 dx, i32 dy);
