// The toolkit's skin: registered texture files, texture buttons (named pieces of those
// images with up to four looks and an optional nine-slice rule) and 24 standard slots
// through which the button kinds find their default looks. Definitions are made once at
// start-up (files are only registered then); the images are loaded and released with the
// toolkit's graphics objects.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/MWin/MWinIds.h"
#include "Engine/Texture/EngTexture.h"

class MWin;

constexpr i32 MWIN_MAX_TEXTURES = 64;
constexpr i32 MWIN_MAX_TEXBUTS = 256;
constexpr i32 MWIN_STD_TEXBUTS = 24;
constexpr i32 MWIN_TEXBUT_STATES = 4;  // normal, mouse over, pressed, disabled

// Standard slots the toolkit's core uses.
enum : i32 {
  MWIN_STD_WINDOW = 0,
  MWIN_STD_TITLE = 1,
  MWIN_STD_HIDE = 2,
};

struct MWinTextureRecord {
  char id[MWIN_ID_SIZE];
  char file[256];
  u8 alphaWanted;
  u8 alphaType;
  u8 loaded;
  EngTexture texture;
};

struct MWinTexButState {
  i32 texture;  // record number, -1: this look is not defined
  f32 u0, v0, u1, v1;
  u8 tintOn;
  f32 tint[4];
};

struct MWinTexBut {
  char id[MWIN_ID_SIZE];
  MWinTexButState states[MWIN_TEXBUT_STATES];
  i32 slicesX, slicesY;
  f32 uvBorderX, uvBorderY;
  f32 pixelBorderX, pixelBorderY;
};

// One quad of a texture button's drawing: where on the screen and which part of the
// texture.
struct MWinTexButPiece {
  f32 x, y, w, h;
  f32 u0, v0, u1, v1;
};

// The quads of a look drawn at (x, y, w, h): nine, three or one (the nine-slice rule), in
// rows from the top-left. Answers their number.
i32 MWinTexButSlice(const MWinTexBut* tb, const MWinTexButState* look, f32 x, f32 y, f32 w, f32 h,
                    MWinTexButPiece pieces[9]);

class MWinTextures {
 public:
  explicit MWinTextures(MWin* mw);
  ~MWinTextures();
  MWinTextures(const MWinTextures&) = delete;
  MWinTextures& operator=(const MWinTextures&) = delete;

  bool AddTexture(const char* id, const char* file, u8 alphaWanted, u8 alphaType);
  bool CreateTextures();
  void DestroyTextures();
  bool IsLoaded() const { return loaded != 0; }
  // Some record holds a loaded image (all of them when IsLoaded).
  bool AnyLoaded() const;

  // Four looks, each a texture id (empty: undefined) and its rectangle u0, v0, u1, v1.
  MWinTexBut* AddTextureButton(const char* id, const char* t0, f32 u00, f32 v00, f32 u10, f32 v10,
                               const char* t1, f32 u01, f32 v01, f32 u11, f32 v11, const char* t2,
                               f32 u02, f32 v02, f32 u12, f32 v12, const char* t3, f32 u03, f32 v03,
                               f32 u13, f32 v13);
  bool SetTextureButtonState(MWinTexBut* tb, i32 state, const char* textureId, f32 u0, f32 v0,
                             f32 u1, f32 v1);
  bool SetTexButDrawStyle(const char* id, i32 slicesX, f32 uvBorderX, f32 pixelBorderX, i32 slicesY,
                          f32 uvBorderY, f32 pixelBorderY);
  bool AddStandardTextureButton(i32 slot, const char* id, const char* t0, f32 u00, f32 v00, f32 u10,
                                f32 v10, const char* t1, f32 u01, f32 v01, f32 u11, f32 v11,
                                const char* t2, f32 u02, f32 v02, f32 u12, f32 v12, const char* t3,
                                f32 u03, f32 v03, f32 u13, f32 v13);
  bool SetStandardTextureToTexBut(i32 slot, const char* id);
  bool RemoveStandardTexBut(i32 slot);
  i32 GetStandardTexButNum(i32 slot) const;
  MWinTexBut* GetStandardTexButID(i32 slot);
  i32 GetTexButNumFromID(const char* id) const;
  MWinTexBut* GetTexBut(i32 number);

  // Drawing by number; false when nothing could be drawn.
  bool DrawTexBut(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h, const f32* colour);
  bool DrawTexButPlain(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h);
  bool DrawTexButRect(i32 number, i32 state, const f32* rect, const f32* offset, const f32* colour);
  bool DrawTexButPart(i32 number, i32 state, f32 x, f32 y, f32 w, f32 h, f32 fx0, f32 fy0, f32 fx1,
                      f32 fy1, const f32* colour);

  MWin* mw;
  u8 loaded = 0;
  MWinTextureRecord textures[MWIN_MAX_TEXTURES];
  MWinTexBut texButs[MWIN_MAX_TEXBUTS];
  i32 standard[MWIN_STD_TEXBUTS];
  i32 textureCount = 0;
  i32 texButCount = 0;

 private:
  i32 FindTexture(const char* id) const;
  // The look drawn for a state (0..3, else 0): the state's, or the normal one when the
  // state's is undefined; null when no created texture stands behind it.
  const MWinTexButState* DrawableLook(i32 number, i32 state);
  void DrawPiece(EngTexture* texture, const MWinTexButPiece& piece, const MWinTexButState* look,
                 const f32* colour);
};
