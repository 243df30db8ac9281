// The engine's graphics objects that live and die with the device: the texture cursor's image
// (loaded with each device, released with it) and the screen-dimming quad (released with it).
// The device reaches them through its hooks; the program's start-up installs this table.
#pragma once
#include "Engine/Device/EngDeviceHost.h"

const EngDeviceHooks* EngDeviceObjectsHooks();
