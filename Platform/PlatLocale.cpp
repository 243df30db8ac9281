/*
 * Takes the country from the environment: the first locale variable that is not empty decides
 * alone, even when it names no country.
 */
#include "Platform/PlatLocale.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace plat {

bool LocaleCountryCode(char code[3]) {
  if (!code) return false;
  code[0] = '\0';
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    if (value && value[0]) break;
    value = nullptr;
  }
  if (!value) return false;
  // language[_TERRITORY][.codeset][@modifier]
  const char* underscore = strchr(value, '_');
  if (!underscore) return false;
  const char* cc = underscore + 1;
  if (!isalpha(static_cast<unsigned char>(cc[0])) || !isalpha(static_cast<unsigned char>(cc[1])))
    return false;
  // The territory must end after two letters: de_DE.UTF-8 gives DE, while en_USA fails and leaves
  // code as an empty string.
  if (cc[2] && cc[2] != '.' && cc[2] != '@') return false;
  code[0] = static_cast<char>(toupper(static_cast<unsigned char>(cc[0])));
  code[1] = static_cast<char>(toupper(static_cast<unsigned char>(cc[1])));
  code[2] = '\0';
  return true;
}

}  // namespace plat
