/*
 * Holds the skin as three linked tables: texture records naming image files, texture buttons whose
 * looks store record numbers, and standard slots that store button numbers. Textures have to be
 * registered before the buttons that name them, because ids are resolved to numbers at once. Image
 * loading is separate: CreateTextures loads the registered files and DestroyTextures releases
 * them, leaving the definitions in place for another load. No method here takes an entry out of
 * the tables, so the numbers stay valid.
 */
#include "Engine/MWin/MWinTextures.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/MWin/MWin.h"

MWinTextures::MWinTextures(MWin* mw_) : mw(mw_) {
  DebugFatalExitIf(!mw, "MWinTextures::MWinTextures", "No mw");
  // Cleared field by field because each record holds an EngTexture object, which a memset of the
  // whole record would overwrite.
  for (MWinTextureRecord& r : textures) {
    memset(r.id, 0, sizeof(r.id));
    memset(r.file, 0, sizeof(r.file));
    r.alphaWanted = r.alphaType = r.loaded = 0;
  }
  memset(texButs, 0, sizeof(texButs));
  // -1 marks an empty slot, since 0 is a valid button number.
  for (i32& s : standard) s = -1;
}

MWinTextures::~MWinTextures() {
  if (loaded) DebugError("MWinTextures::~MWinTextures", "Textures still loaded");
}

bool MWinTextures::AddTexture(const char* id, const char* file, u8 alphaWanted, u8 alphaType) {
  const char* where = "MWinTextures::AddTexture";
  if (!file || !file[0]) {
    DebugError(where, "No filename passed in");
    return false;
  }
  // The longest name accepted is one character shorter than the field, so the strcpy below has
  // room for the terminator.
  if (strnlen(file, sizeof(textures[0].file)) >= sizeof(textures[0].file)) {
    DebugError(where, "Filename too long");
    return false;
  }
  if (textureCount >= MWIN_MAX_TEXTURES) {
    DebugError(where, "Too many textures");
    return false;
  }
  if (!EngFileExists(file)) {
    DebugError(where, "File does not exist <%s>", file);
    return false;
  }
  MWinTextureRecord& r = textures[textureCount];
  // The record is counted only at the end, so a refused id leaves its slot for the next call.
  if (!MWinCopyID(r.id, id)) return false;
  strcpy(r.file, file);
  r.alphaWanted = alphaWanted;
  r.alphaType = alphaType;
  r.loaded = 0;
  ++textureCount;
  return true;
}

bool MWinTextures::CreateTextures() {
  if (loaded) {
    DebugError("MWinTextures::CreateTextures", "Textures already loaded");
    DestroyTextures();
  }
  bool all = true;
  // A failure does not stop the loop: the remaining files are still tried, and loaded is set only
  // when none failed. With no records registered it is set too.
  for (i32 i = 0; i < textureCount; ++i) {
    MWinTextureRecord& r = textures[i];
    r.loaded = r.texture.LoadFromFileUsingExt(r.file, r.alphaWanted, r.alphaType, mw->datImageType);
    all = all && r.loaded;
  }
  loaded = all;
  return all;
}

bool MWinTextures::AnyLoaded() const {
  for (i32 i = 0; i < textureCount; ++i)
    if (textures[i].loaded) return true;
  return false;
}

void MWinTextures::DestroyTextures() {
  // After a partly failed CreateTextures, loaded is 0 though some records hold images; AnyLoaded
  // keeps that case from being reported as an error.
  if (!loaded && !AnyLoaded()) DebugError("MWinTextures::DestroyTextures", "Textures not loaded");
  // Each record by its own flag: one file that failed to load leaves the others loaded.
  for (i32 i = 0; i < textureCount; ++i) {
    if (!textures[i].loaded) continue;
    textures[i].texture.Release();
    textures[i].loaded = 0;
  }
  loaded = 0;
}

i32 MWinTextures::FindTexture(const char* id) const {
  for (i32 i = 0; i < textureCount; ++i)
    if (MWinIsSameID(textures[i].id, id)) return i;
  return -1;
}

MWinTexBut* MWinTextures::AddTextureButton(const char* id, const char* t0, f32 u00, f32 v00,
                                           f32 u10, f32 v10, const char* t1, f32 u01, f32 v01,
                                           f32 u11, f32 v11, const char* t2, f32 u02, f32 v02,
                                           f32 u12, f32 v12, const char* t3, f32 u03, f32 v03,
                                           f32 u13, f32 v13) {
  const char* where = "MWinTextures::AddTextureButton";
  if (MWinIsEmptyID(id)) {
    DebugError(where, "Invalid ID passed in");
    return nullptr;
  }
  if (texButCount >= MWIN_MAX_TEXBUTS) {
    DebugError(where, "Too many texture buttons");
    return nullptr;
  }
  if (GetTexButNumFromID(id) >= 0) {
    DebugError(where, "Texture button alread exits <%s>", id);
    return nullptr;
  }
  MWinTexBut* tb = &texButs[texButCount];
  memset(tb, 0, sizeof(*tb));
  // The memset left 0 here, which is a valid record number; -1 marks the look undefined.
  for (MWinTexButState& s : tb->states) s.texture = -1;
  const char* ids[MWIN_TEXBUT_STATES] = {t0, t1, t2, t3};
  const f32 uv[MWIN_TEXBUT_STATES][4] = {
      {u00, v00, u10, v10}, {u01, v01, u11, v11}, {u02, v02, u12, v12}, {u03, v03, u13, v13}};
  // An empty id leaves the look undefined. An unregistered one is reported by the call and also
  // leaves it at -1, while the button is still made.
  for (i32 s = 0; s < MWIN_TEXBUT_STATES; ++s)
    if (!MWinIsEmptyID(ids[s]))
      SetTextureButtonState(tb, s, ids[s], uv[s][0], uv[s][1], uv[s][2], uv[s][3]);
  if (!MWinCopyID(tb->id, id)) return nullptr;
  // With one slice per axis the whole image is stretched, and the 16-pixel borders count only once
  // SetTexButDrawStyle raises the slices. Even then an axis is cut only when it is longer than 32
  // pixels.
  tb->slicesX = tb->slicesY = 1;
  tb->pixelBorderX = tb->pixelBorderY = 16;
  ++texButCount;
  return tb;
}

bool MWinTextures::SetTextureButtonState(MWinTexBut* tb, i32 state, const char* textureId, f32 u0,
                                         f32 v0, f32 u1, f32 v1) {
  // Everything is checked before the look is written, so a failed call keeps the previous one.
  if (!tb || MWinIsEmptyID(textureId) || state < 0 || state >= MWIN_TEXBUT_STATES) {
    DebugError("MWinTextures::AddTextureButton", "Invalid parameters passed in");
    return false;
  }
  i32 texture = FindTexture(textureId);
  if (texture < 0) {
    DebugError("MWinTextures::SetTextureButtonState", "Texture <%s> does not exist", textureId);
    return false;
  }
  MWinTexButState& s = tb->states[state];
  s.texture = texture;
  s.u0 = u0;
  s.v0 = v0;
  s.u1 = u1;
  s.v1 = v1;
  return true;
}

bool MWinTextures::SetTexButDrawStyle(const char* id, i32 slicesX, f32 uvBorderX, f32 pixelBorderX,
                                      i32 slicesY, f32 uvBorderY, f32 pixelBorderY) {
  MWinTexBut* tb = GetTexBut(GetTexButNumFromID(id));
  if (!tb) {
    DebugError("MWinTextures::SetTexButDrawStyle", "Texture Button <%s> does not exist",
               MWinGetPrintableID(id));
    return false;
  }
  tb->slicesX = slicesX;
  tb->uvBorderX = uvBorderX;
  tb->pixelBorderX = pixelBorderX;
  tb->slicesY = slicesY;
  tb->uvBorderY = uvBorderY;
  tb->pixelBorderY = pixelBorderY;
  return true;
}

bool MWinTextures::AddStandardTextureButton(i32 slot, const char* id, const char* t0, f32 u00,
                                            f32 v00, f32 u10, f32 v10, const char* t1, f32 u01,
                                            f32 v01, f32 u11, f32 v11, const char* t2, f32 u02,
                                            f32 v02, f32 u12, f32 v12, const char* t3, f32 u03,
                                            f32 v03, f32 u13, f32 v13) {
  // The button is made before the slot is checked: a bad slot answers false but leaves the button
  // registered.
  if (!AddTextureButton(id, t0, u00, v00, u10, v10, t1, u01, v01, u11, v11, t2, u02, v02, u12, v12,
                        t3, u03, v03, u13, v13))
    return false;
  return SetStandardTextureToTexBut(slot, id);
}

bool MWinTextures::SetStandardTextureToTexBut(i32 slot, const char* id) {
  const char* where = "MWinTextures::SetStandardTextureToTexBut";
  if (slot < 0 || slot >= MWIN_STD_TEXBUTS) {
    DebugError(where, "Invalid std tex num %d", slot);
    return false;
  }
  if (MWinIsEmptyID(id)) {
    // An empty id is a request to clear the slot, not an error.
    standard[slot] = -1;
    return true;
  }
  i32 number = GetTexButNumFromID(id);
  if (number < 0) {
    DebugError(where, "Texture Button <%s> does not exist", id);
    return false;
  }
  standard[slot] = number;
  return true;
}

bool MWinTextures::RemoveStandardTexBut(i32 slot) {
  MWinTexBut* tb = slot >= 0 && slot < MWIN_STD_TEXBUTS ? GetTexBut(standard[slot]) : nullptr;
  if (!tb) return false;
  // Blanks the id but keeps the entry and the count, so the numbers of later buttons do not shift.
  tb->id[0] = '\0';
  standard[slot] = -1;
  return true;
}

i32 MWinTextures::GetStandardTexButNum(i32 slot) const {
  if (slot < 0 || slot >= MWIN_STD_TEXBUTS) return -1;
  return standard[slot];
}

MWinTexBut* MWinTextures::GetStandardTexButID(i32 slot) {
  if (slot < 0 || slot >= MWIN_STD_TEXBUTS) {
    DebugError("MWinTextures::GetStandardTexButID", "Invalid standard texbut num: %d", slot);
    return nullptr;
  }
  return GetTexBut(standard[slot]);
}

i32 MWinTextures::GetTexButNumFromID(const char* id) const {
  for (i32 i = 0; i < texButCount; ++i)
    if (MWinIsSameID(texButs[i].id, id)) return i;
  return -1;
}

// Bounded by the buttons added so far, not by the array size; the -1 of an empty slot or an
// unknown id comes out as null.
MWinTexBut* MWinTextures::GetTexBut(i32 number) {
  if (number < 0 || number >= texButCount) return nullptr;
  return &texButs[number];
}
