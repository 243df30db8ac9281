// The clipboard's text, in the fonts' code page.
#pragma once

namespace plat {

// Copies at most size - 1 bytes and terminates; false when the clipboard holds no text.
bool ClipboardGetText(char* buffer, int size);
bool ClipboardSetText(const char* text);

}  // namespace plat
