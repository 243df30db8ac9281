/*
 * Checks how a setting is looked up by name: an environment variable with the TESSARON_ prefix
 * wins over the built-in value, and an unknown or null name is refused.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "Platform/PlatSettings.h"

TEST(PlatSettings, BuildValueEnvironmentOverrideAndRefusals) {
  char value[256];
  unsetenv("TESSARON_DIRECTX_DOWNLOAD_URL");
  ASSERT_TRUE(plat::SettingGet("DIRECTX_DOWNLOAD_URL", value, sizeof value));
  EXPECT_STRNE(value, "");

  setenv("TESSARON_DIRECTX_DOWNLOAD_URL", "http://127.0.0.1:8080/drivers", 1);
  ASSERT_TRUE(plat::SettingGet("DIRECTX_DOWNLOAD_URL", value, sizeof value));
  EXPECT_STREQ(value, "http://127.0.0.1:8080/drivers");
  // The address needs 30 bytes with its terminator, so a buffer of 8 makes the call fail instead
  // of giving a shortened address.
  char small[8] = "keep";
  EXPECT_FALSE(plat::SettingGet("DIRECTX_DOWNLOAD_URL", small, sizeof small)) << "must not cut";
  // The environment belongs to the whole process, so the override must not outlive this test.
  unsetenv("TESSARON_DIRECTX_DOWNLOAD_URL");

  EXPECT_FALSE(plat::SettingGet("NO_SUCH_SETTING", value, sizeof value));
  EXPECT_FALSE(plat::SettingGet(nullptr, value, sizeof value));
}

TEST(PlatSettings, OnlyThePasswordIsSecret) {
  EXPECT_TRUE(plat::SettingIsSecret("PROFILE_PASSWORD"));
  EXPECT_FALSE(plat::SettingIsSecret("DIRECTX_DOWNLOAD_URL"));
  EXPECT_FALSE(plat::SettingIsSecret("NO_SUCH_SETTING"));
}

TEST(PlatSettings, ThePasswordIsSixteenCapitalsOrUnderscores) {
  char password[64];
  unsetenv("TESSARON_PROFILE_PASSWORD");
  ASSERT_TRUE(plat::SettingGet("PROFILE_PASSWORD", password, sizeof password));
  ASSERT_EQ(strlen(password), 16u);
  for (const char* c = password; *c; c++) EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || *c == '_');
}
