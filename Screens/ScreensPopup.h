// The notices the menu screens show. Until the toolkit's popups are built a notice is written
// to the log instead, and its callback runs at once as if the player had pressed OK.
#pragma once
#include "Engine/EngTypes.h"

using ScreensPopupCallback = void (*)(i32 result);
constexpr i32 SCREENS_POPUP_OK = 1;

void ScreensPopupOK(const char* title, const char* text, ScreensPopupCallback callback);
