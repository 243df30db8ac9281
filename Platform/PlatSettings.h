// Deployment settings (servers, the profile cipher's password): a build default from the
// generated settings header, overridden at run time by the environment variable TESSARON_<NAME>.
#pragma once

namespace plat {

// Copies the setting's value into buffer; false for an unknown name or one that does not fit.
bool SettingGet(const char* name, char* buffer, int size);
// A secret setting's value must never reach the log or the screen.
bool SettingIsSecret(const char* name);

}  // namespace plat
