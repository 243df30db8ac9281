/*
 * Logs the notice, then calls the callback, if given, before returning; a null title drops its
 * colon too.
 */
#include "Screens/ScreensPopup.h"

#include "Engine/Debug.h"

void ScreensPopupOK(const char* title, const char* text, ScreensPopupCallback callback) {
  DebugError("ScreensPopupOK", "Popup not shown (the toolkit's popups are not built yet): %s%s%s",
             title ? title : "", title ? ": " : "", text ? text : "");
  if (callback) callback(SCREENS_POPUP_OK);
}
