/*
 * Converts a player's profile between the in-memory record and its byte form, and judges whether a
 * record may be used. The writer and the reader walk the fields in the same order and widths and
 * name no offsets, so a change in one must be made in the other as well. The reader takes over
 * whatever the bytes hold; UserProfileIsValid has to pass before the texts are treated as strings
 * or the numbers relied on. Conversion and check work on the record they are given, while
 * UserProfile is the one shared instance.
 */
#include "Services/UserProfile.h"

#include <cstring>
#include <initializer_list>

#include "Engine/Core/EngBytes.h"

UserProfileRecord UserProfile{};

namespace {
// Every multi-byte field of the file is little-endian.
void PutResult(EngByteWriter& put, const UserResult& r) {
  // The cast keeps the bits of a negative score: -5 is stored as FB FF FF FF and GetResult casts
  // it back to -5.
  put.U32LE(static_cast<u32>(r.ownScore));
  put.U32LE(static_cast<u32>(r.opponentScore));
  put.Bytes(r.opponentName, sizeof r.opponentName);
}

// Copies the name as raw bytes, so it may lack a terminator until UserProfileIsValid has checked
// it.
void GetResult(EngByteReader& get, UserResult* r) {
  r->ownScore = static_cast<i32>(get.U32LE());
  r->opponentScore = static_cast<i32>(get.U32LE());
  get.Bytes(r->opponentName, sizeof r->opponentName);
}

// Looks for the zero inside the field only; strlen could run on into the fields that follow.
bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

bool ColourOk(const f32 rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (!(rgb[i] >= 0.0f && rgb[i] <= 1.0f)) return false;  // also refuses NaN
  return true;
}
}  // namespace

UserProfileRecord* UserGetProfile() { return &UserProfile; }

void UserProfileToBytes(const UserProfileRecord* r, u8 out[USER_PROFILE_SIZE]) {
  // The fields written below must add up to exactly 680 bytes. Leaving one out or changing its
  // width would shift everything after it.
  EngByteWriter put(out, USER_PROFILE_SIZE);
  put.F32LE(r->version);
  put.Bytes(r->name, sizeof r->name);
  put.Bytes(r->country, sizeof r->country);
  put.U32LE(r->playerId);
  for (f32 v : r->backgroundColour) put.F32LE(v);
  for (f32 v : r->ownChatColour) put.F32LE(v);
  for (f32 v : r->opponentChatColour) put.F32LE(v);
  // Reserved bytes are carried through both conversions, so a profile that is read and saved again
  // keeps them unchanged.
  put.Bytes(r->reserved124, sizeof r->reserved124);
  put.U32LE(r->soloGamesCompleted);
  put.U32LE(static_cast<u32>(r->bestSoloScore));
  put.U32LE(r->internetGamesPlayed);
  put.U32LE(r->internetGamesWon);
  PutResult(put, r->bestInternetWin);
  PutResult(put, r->worstInternetLoss);
  put.U32LE(r->lanGamesPlayed);
  put.U32LE(r->lanGamesWon);
  PutResult(put, r->bestLanWin);
  PutResult(put, r->worstLanLoss);
  put.Bytes(r->lobbyServerAddress, sizeof r->lobbyServerAddress);
  put.U32LE(r->port);
  put.Bytes(r->reserved520, sizeof r->reserved520);
  put.Bytes(r->reserved539, sizeof r->reserved539);
  put.U8(static_cast<u8>(r->reserved606));
  put.U8(r->AutoLogin);
  put.U8(r->reserved608);
  put.U8(r->ShowOnline);
  put.U8(r->ShowOffline);
  put.U8(r->ShowNumOnline);
  put.U8(r->Sounds);
  put.Bytes(r->reserved613, sizeof r->reserved613);
  put.U32LE(r->sendRate);
  put.U8(r->continueAtOnce);
  // The three padding bytes are written as well: continueAtOnce sits at 668, and they bring the
  // next float to 672.
  put.Bytes(r->padding, sizeof r->padding);
  put.F32LE(r->reserved672);
  put.U32LE(r->currentAdvertisement);
}

// Overwrites every field before anything is checked. A caller that must keep the current profile
// when a file is refused has to read into a separate record first.
void UserProfileFromBytes(const u8 in[USER_PROFILE_SIZE], UserProfileRecord* r) {
  EngByteReader get(in, USER_PROFILE_SIZE);
  r->version = get.F32LE();
  get.Bytes(r->name, sizeof r->name);
  get.Bytes(r->country, sizeof r->country);
  r->playerId = get.U32LE();
  for (f32& v : r->backgroundColour) v = get.F32LE();
  for (f32& v : r->ownChatColour) v = get.F32LE();
  for (f32& v : r->opponentChatColour) v = get.F32LE();
  get.Bytes(r->reserved124, sizeof r->reserved124);
  r->soloGamesCompleted = get.U32LE();
  r->bestSoloScore = static_cast<i32>(get.U32LE());
  r->internetGamesPlayed = get.U32LE();
  r->internetGamesWon = get.U32LE();
  GetResult(get, &r->bestInternetWin);
  GetResult(get, &r->worstInternetLoss);
  r->lanGamesPlayed = get.U32LE();
  r->lanGamesWon = get.U32LE();
  GetResult(get, &r->bestLanWin);
  GetResult(get, &r->worstLanLoss);
  get.Bytes(r->lobbyServerAddress, sizeof r->lobbyServerAddress);
  r->port = get.U32LE();
  get.Bytes(r->reserved520, sizeof r->reserved520);
  get.Bytes(r->reserved539, sizeof r->reserved539);
  r->reserved606 = static_cast<i8>(get.U8());
  r->AutoLogin = get.U8();
  r->reserved608 = get.U8();
  r->ShowOnline = get.U8();
  r->ShowOffline = get.U8();
  r->ShowNumOnline = get.U8();
  r->Sounds = get.U8();
  get.Bytes(r->reserved613, sizeof r->reserved613);
  r->sendRate = get.U32LE();
  r->continueAtOnce = get.U8();
  get.Bytes(r->padding, sizeof r->padding);
  r->reserved672 = get.F32LE();
  r->currentAdvertisement = get.U32LE();
}

bool UserIsNameValid(const char* name) {
  if (!name) return false;
  // The count stops at 16, so an unterminated field can be passed. A length of 16 means no
  // terminator was found and the name is refused; 15 is the longest accepted.
  size_t len = strnlen(name, USER_NAME_SIZE);
  if (len >= static_cast<size_t>(USER_NAME_SIZE)) return false;
  for (size_t i = 0; i < len; ++i) {
    // Since the name also names the profile's file, leaving out '.', '/' and '\' keeps it from
    // forming a path.
    char c = name[i];
    bool ok =
        c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

bool UserProfileIsValid(const UserProfileRecord* r) {
  // An exact comparison of floats works here because the file stores the bits of the same constant
  // and no arithmetic touches them.
  if (!r || r->version != USER_PROFILE_VERSION) return false;
  // Termination is tested first because the later tests read the name as a string. The empty name
  // needs its own test, since UserIsNameValid lets it pass.
  if (!Terminated(r->name, sizeof r->name) || !r->name[0] || !UserIsNameValid(r->name))
    return false;
  if (!Terminated(r->country, sizeof r->country) ||
      !Terminated(r->lobbyServerAddress, sizeof r->lobbyServerAddress))
    return false;
  // Opponents' names need only a terminator; an empty one is normal and means that no result is
  // remembered.
  for (const UserResult* result :
       {&r->bestInternetWin, &r->worstInternetLoss, &r->bestLanWin, &r->worstLanLoss})
    if (!Terminated(result->opponentName, sizeof result->opponentName)) return false;
  if (r->playerId < 1 || r->playerId > USER_MAX_PLAYER_ID) return false;
  if (!ColourOk(r->backgroundColour) || !ColourOk(r->ownChatColour) ||
      !ColourOk(r->opponentChatColour))
    return false;
  // The field is 32 bits wide, so a file can hold values above the largest UDP port. 0 passes.
  return r->port <= 65535;
}
