/*
 * Moves text between SDL's clipboard, which holds UTF-8, and the fonts' code page, once VideoInit
 * has succeeded.
 */
#include "Platform/PlatClipboard.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "Platform/PlatCodePage.h"
#include "Platform/PlatCore.h"

namespace plat {

bool ClipboardGetText(char* buffer, int size) {
  if (!buffer || size < 1) return false;
  // Emptied first, so that each failure below leaves the caller a terminated string.
  buffer[0] = '\0';
  if (!VideoInit() || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  std::string text = Utf8ToCp1252(utf8);
  SDL_free(utf8);
  snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
  return true;
}

bool ClipboardSetText(const char* text) {
  if (!text || !VideoInit()) return false;
  return SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) == 0;
}

}  // namespace plat
