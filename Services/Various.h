// Opening a web page or a document (the rules) with the desktop's opener. A full-screen
// program would lose its display to the page, so a caller can have the player asked first
// and can have the program end before the page opens, each chosen apart for full screen and
// for a window.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 VARIOUS_TARGET_SIZE = 512;
constexpr i32 VARIOUS_TARGET_MAX = 506;

// What the module reaches above it. The slot's empty answer: no popup can be shown (false),
// and nothing opens.
struct VariousHooks {
  // An OK/Cancel popup without a title; its answer (1 OK) goes to result.
  bool (*popupOkCancel)(const char* text, void (*result)(i32)) = [](const char*, void (*)(i32)) {
    return false;
  };
};
void VariousSetHooks(const VariousHooks* hooks);

// question: the popup's text, or nullptr for the language file's (or the built-in) one.
void VariousGoOnline(const char* question, const char* target, u8 askFullScreen, u8 askWindowed,
                     u8 exitFullScreen, u8 exitWindowed);
// Opens the target now; false when it could not be opened.
bool VariousOpenUrl();
// result 1: the program ends, and the target opens as it ends (at once without a program).
void VariousExitAndOpenUrl(i32 result);
// Called by the program's end, once its window is gone: opens the target it ended for.
void VariousOpenUrlIfExiting();
// result 1: the target opens now.
void VariousOpenUrlIfOkCB(i32 result);

char* VariousGetTarget();  // the target buffer (a caller may build its target in it)
bool VariousIsExiting();
