// The user's country as the locale names it.
#pragma once

namespace plat {

// The two-letter ISO country code of the user's locale (LC_ALL, LC_ADDRESS, LC_MESSAGES,
// LANG, the first that is set), upper case; false when the locale names no country.
bool LocaleCountryCode(char code[3]);

}  // namespace plat
