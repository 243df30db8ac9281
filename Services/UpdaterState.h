// The updater's module state, shared by the check (Updater.cpp) and the download
// (UpdaterDownload.cpp).
#pragma once
#include "Services/Updater.h"

struct UpdaterState {
  char url[UPDATER_URL_SIZE];
  char reply[UPDATER_REPLY_SIZE + 1];
  char error[UPDATER_ERROR_SIZE];
  char link[UPDATER_LINK_SIZE];
  char fileName[UPDATER_FILE_NAME_SIZE];
  char result[UPDATER_LINK_SIZE + UPDATER_FILE_NAME_SIZE + 160];
  u8 downloadChosen;
  i32 status = -1;  // the status control of the current window, -1 for none
};

extern UpdaterState g_Updater;
