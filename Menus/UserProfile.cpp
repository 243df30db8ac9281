/*
 * Converts the profile record to and from its fixed byte image and decides whether a record is fit
 * for use. UserProfileToBytes and UserProfileFromBytes walk the fields in the same order through a
 * small writer and reader, so the image does not depend on struct layout or byte order. Reading
 * does no checking of its own: UserProfileIsValid has to pass before the texts are used as C
 * strings. The current profile is one global record, which UserGetProfile hands out by address.
 */
#include "Menus/UserProfile.h"

#include <cstring>
#include <initializer_list>

UserProfileRecord UserProfile{};

namespace {
// Little-endian field writer and reader over the 680 file bytes.
class Put {
 public:
  // Keeps a running position and checks no bound, so the caller's buffer must hold all the fields
  // that are put.
  explicit Put(u8* out) : out_(out) {}
  void U8(u8 v) { out_[at_++] = v; }
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  void U32(u32 v) {
    for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<u8>(v >> (8 * i));
  }
  void I32(i32 v) { U32(static_cast<u32>(v)); }
  // Copies the bit pattern instead of converting the value, so 1.0f is stored as 00 00 80 3F.
  void F32(f32 v) {
    u32 bits;
    memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Bytes(const void* v, size_t n) {
    memcpy(out_ + at_, v, n);
    at_ += n;
  }
  void Result(const UserResult& r) {
    I32(r.ownScore);
    I32(r.opponentScore);
    Bytes(r.opponentName, sizeof r.opponentName);
  }

 private:
  u8* out_;
  size_t at_ = 0;
};

// Mirror of Put: each read must match the write of the same field in type, size and order, or
// everything after it is read from the wrong place.
class Get {
 public:
  explicit Get(const u8* in) : in_(in) {}
  u8 U8() { return in_[at_++]; }
  u32 U32() {
    u32 v = 0;
    // The byte is widened to u32 before the shift; as a promoted int, 0x80 shifted by 24 would
    // reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<u32>(in_[at_++]) << (8 * i);
    return v;
  }
  i32 I32() { return static_cast<i32>(U32()); }
  f32 F32() {
    u32 bits = U32();
    f32 v;
    memcpy(&v, &bits, 4);
    return v;
  }
  void Bytes(void* v, size_t n) {
    memcpy(v, in_ + at_, n);
    at_ += n;
  }
  void Result(UserResult* r) {
    r->ownScore = I32();
    r->opponentScore = I32();
    Bytes(r->opponentName, sizeof r->opponentName);
  }

 private:
  const u8* in_;
  size_t at_ = 0;
};

// Looks for the terminator within the field's own size, so a field filled to its last byte is
// refused without reading beyond it.
bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

bool ColourOk(const f32 rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (!(rgb[i] >= 0.0f && rgb[i] <= 1.0f)) return false;  // also refuses NaN
  return true;
}
}  // namespace

UserProfileRecord* UserGetProfile() { return &UserProfile; }

// The order of these calls is the file format. A field added, moved or resized here needs the same
// change in UserProfileFromBytes and must keep the total at USER_PROFILE_SIZE. Reserved fields and
// padding are written as well, so that a profile read and saved again keeps their bytes.
void UserProfileToBytes(const UserProfileRecord* r, u8 out[USER_PROFILE_SIZE]) {
  Put put(out);
  put.F32(r->version);
  put.Bytes(r->name, sizeof r->name);
  put.Bytes(r->country, sizeof r->country);
  put.U32(r->playerId);
  for (f32 v : r->backgroundColour) put.F32(v);
  for (f32 v : r->ownChatColour) put.F32(v);
  for (f32 v : r->opponentChatColour) put.F32(v);
  put.Bytes(r->reserved124, sizeof r->reserved124);
  put.U32(r->soloGamesCompleted);
  put.I32(r->bestSoloScore);
  put.U32(r->internetGamesPlayed);
  put.U32(r->internetGamesWon);
  put.Result(r->bestInternetWin);
  put.Result(r->worstInternetLoss);
  put.U32(r->lanGamesPlayed);
  put.U32(r->lanGamesWon);
  put.Result(r->bestLanWin);
  put.Result(r->worstLanLoss);
  put.Bytes(r->lobbyServerAddress, sizeof r->lobbyServerAddress);
  put.U32(r->port);
  put.Bytes(r->reserved520, sizeof r->reserved520);
  put.Bytes(r->reserved539, sizeof r->reserved539);
  // Signed in the record but stored as a raw byte: -1 goes out as FF, and the reader's cast to i8
  // turns it back into -1.
  put.U8(static_cast<u8>(r->reserved606));
  put.U8(r->AutoLogin);
  put.U8(r->reserved608);
  put.U8(r->ShowOnline);
  put.U8(r->ShowOffline);
  put.U8(r->ShowNumOnline);
  put.U8(r->Sounds);
  put.Bytes(r->reserved613, sizeof r->reserved613);
  put.U32(r->sendRate);
  put.U8(r->continueAtOnce);
  put.Bytes(r->padding, sizeof r->padding);
  put.F32(r->reserved672);
  put.U32(r->currentAdvertisement);
}

// Fills the record whatever the bytes hold. A text without a terminator or a colour out of range
// gets through and is left for UserProfileIsValid to refuse.
void UserProfileFromBytes(const u8 in[USER_PROFILE_SIZE], UserProfileRecord* r) {
  Get get(in);
  r->version = get.F32();
  get.Bytes(r->name, sizeof r->name);
  get.Bytes(r->country, sizeof r->country);
  r->playerId = get.U32();
  for (f32& v : r->backgroundColour) v = get.F32();
  for (f32& v : r->ownChatColour) v = get.F32();
  for (f32& v : r->opponentChatColour) v = get.F32();
  get.Bytes(r->reserved124, sizeof r->reserved124);
  r->soloGamesCompleted = get.U32();
  r->bestSoloScore = get.I32();
  r->internetGamesPlayed = get.U32();
  r->internetGamesWon = get.U32();
  get.Result(&r->bestInternetWin);
  get.Result(&r->worstInternetLoss);
  r->lanGamesPlayed = get.U32();
  r->lanGamesWon = get.U32();
  get.Result(&r->bestLanWin);
  get.Result(&r->worstLanLoss);
  get.Bytes(r->lobbyServerAddress, sizeof r->lobbyServerAddress);
  r->port = get.U32();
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
  r->sendRate = get.U32();
  r->continueAtOnce = get.U8();
  get.Bytes(r->padding, sizeof r->padding);
  r->reserved672 = get.F32();
  r->currentAdvertisement = get.U32();
}

// Accepts an empty name; UserProfileIsValid rules that out separately. The length search stops at
// USER_NAME_SIZE, and a name that long is refused because its terminator would not fit.
bool UserIsNameValid(const char* name) {
  if (!name) return false;
  size_t len = strnlen(name, USER_NAME_SIZE);
  if (len >= static_cast<size_t>(USER_NAME_SIZE)) return false;
  for (size_t i = 0; i < len; ++i) {
    char c = name[i];
    // Plain range comparisons do not depend on the locale, so accented letters and punctuation are
    // refused everywhere alike.
    bool ok =
        c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

// The null test comes first because the rest reads the record. A NaN version compares unequal and
// is refused too.
bool UserProfileIsValid(const UserProfileRecord* r) {
  if (!r || r->version != USER_PROFILE_VERSION) return false;
  if (!Terminated(r->name, sizeof r->name) || !r->name[0] || !UserIsNameValid(r->name))
    return false;
  // These texts need an end but may be empty, unlike the name.
  if (!Terminated(r->country, sizeof r->country) ||
      !Terminated(r->lobbyServerAddress, sizeof r->lobbyServerAddress))
    return false;
  for (const UserResult* result :
       {&r->bestInternetWin, &r->worstInternetLoss, &r->bestLanWin, &r->worstLanLoss})
    if (!Terminated(result->opponentName, sizeof result->opponentName)) return false;
  if (r->playerId < 1 || r->playerId > USER_MAX_PLAYER_ID) return false;
  if (!ColourOk(r->backgroundColour) || !ColourOk(r->ownChatColour) ||
      !ColourOk(r->opponentChatColour))
    return false;
  // The port is stored in 32 bits, hence the upper limit; 0 passes.
  return r->port <= 65535;
}
