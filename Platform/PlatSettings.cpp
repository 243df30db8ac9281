/*
 * Looks a setting up by name in a table built at compile time; only names in that table are ever
 * read from the environment.
 */
#include "Platform/PlatSettings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "TessaronSettings.h"

namespace plat {
namespace {
struct Setting {
  const char* name;
  const char* value;
  bool secret;
};
#define TESS_SETTING_ROW(name, value, secret) {name, value, secret},
constexpr Setting kSettings[] = {TESSARON_SETTINGS(TESS_SETTING_ROW)};
#undef TESS_SETTING_ROW

const Setting* Find(const char* name) {
  if (!name) return nullptr;
  for (const Setting& s : kSettings)
    if (!strcmp(s.name, name)) return &s;
  return nullptr;
}
}  // namespace

bool SettingGet(const char* name, char* buffer, int size) {
  const Setting* s = Find(name);
  if (!s || !buffer || size < 1) return false;
  const char* value = getenv((std::string("TESSARON_") + name).c_str());
  // A variable that is set but empty still replaces the built-in value.
  if (!value) value = s->value;
  size_t len = strlen(value);
  // The terminator needs room too: 7 characters take a size of 8. A longer value leaves buffer
  // untouched.
  if (len >= static_cast<size_t>(size)) return false;
  memcpy(buffer, value, len + 1);
  return true;
}

bool SettingIsSecret(const char* name) {
  const Setting* s = Find(name);
  return s && s->secret;
}

}  // namespace plat
