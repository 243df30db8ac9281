// The local date and time.
#pragma once
#include "Engine/Core/EngTypes.h"

// Stored inside saved network games: the layouts are fixed.
struct EngDate {
  i32 year;
  u8 month;
  u8 day;
  u8 pad[2];  // always zero: these bytes reach saved-game files
};
struct EngTime {
  i32 hour;
  i32 minute;
  i32 second;
};
struct EngDateTime {
  EngDate date;
  EngTime time;
};
static_assert(sizeof(EngDate) == 8 && sizeof(EngTime) == 12 && sizeof(EngDateTime) == 20);

void EngMiscGetDate(EngDate* date);
void EngMiscGetTime(EngTime* time);
void EngMiscGetDateTime(EngDateTime* dateTime);
void EngMiscGetTimeParts(i32* hour, i32* minute, i32* second);
