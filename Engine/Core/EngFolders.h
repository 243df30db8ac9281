// The desktop's work area and the user's folders.
#pragma once
#include "Engine/Core/EngTypes.h"

// The user's folders.
void EngMiscGetDesktopWorkArea_PC(i32* x, i32* y, i32* width, i32* height);
// Takes the same four out-pointers as the _PC form, so a call can switch between the two without
// changing its arguments.
void EngMiscGetDesktopWorkArea(i32* x, i32* y, i32* width, i32* height);
bool EngMiscGetDesktopDirectory_PC(char* buffer, i32 size);
bool EngMiscGetDesktopDirectory(char* buffer, i32 size);
bool EngMiscGetUserApplicationDataDirectory_PC(char* buffer, i32 size);
bool EngMiscGetUserApplicationDataDirectory(char* buffer, i32 size);
// The sub name comes before the output buffer, unlike the calls above, which take just the buffer
// and its size.
bool EngMiscGetUserApplicationDataSubDirectory(const char* sub, char* buffer, i32 size);
bool EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const char* sub, char* buffer, i32 size);
// Both folder names are separate arguments, not one joined path.
bool EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const char* sub, const char* subsub,
                                                             char* buffer, i32 size);
