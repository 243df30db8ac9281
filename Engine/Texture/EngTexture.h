// The engine's texture handle: one image in video memory and the one textured quad that
// draws it. Loading (by the image's content; the name's extension only decides whether a file
// is accepted), empty textures, the alpha types, placing the quad in virtual or pixel units,
// colours, drawing, and the two pixel operations (copying a rectangle out of another texture,
// setting the channels of a rectangle).
//
// With any graphics type but Direct3D 9 every operation does nothing and answers false or 0.
// Handles are cheap to construct and are often static; the back-end object is made on
// demand. Main thread only.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngTextureDX9;

// Alpha types: how a loaded image's alpha is derived from its colour, m being the brightest
// of red, green and blue.
enum : u32 {
  ETAT_OPAQUE = 0,       // 255
  ETAT_TRANSPARENT = 1,  // 0
  ETAT_FROM_FILE = 2,    // the image's own alpha is kept
  ETAT_BRIGHTEST = 3,    // m
  ETAT_CUT_DARK = 4,     // 0 below 32, 255 from 64, (m - 32) x 8 between
  ETAT_GLOW = 5,         // 255 from 32, m x 8 below
  ETAT_DARKEST = 6,      // the smallest of red, green and blue
  ETAT_FILE_OPAQUE = 7,  // 255 per pixel; at load time the image's own alpha is kept
};

// Image types of a file name (EngTextureGetFileTypeFromExt).
enum : i32 {
  ETFT_UNKNOWN = 0,
  ETFT_BMP = 1,
  ETFT_TGA = 2,
  ETFT_JPG = 3,
  ETFT_PNG = 4,
};

class EngTexture {
 public:
  EngTexture();
  ~EngTexture();
  EngTexture(const EngTexture&) = delete;
  EngTexture& operator=(const EngTexture&) = delete;

  // Makes the back-end object when the graphics type is Direct3D 9 and there is none yet;
  // false only when it cannot be allocated.
  bool DoCreateDX9Object();

  // Loads an image file (PNG, JPEG, TGA or BMP, whatever its name). A handle that holds a
  // texture is given the new one. alphaWanted chooses a format with alpha; alphaType
  // (ETAT_...) derives the alpha from brightness unless it is 2 or 7.
  bool LoadFromFile(const char* fileName, u32 alphaWanted, u32 alphaType);
  // The same, for names whose extension is bmp, tga, jpg or png, or dat when datImageType is
  // 1..4; any other name is refused with "Unknown extension in file <%s>".
  bool LoadFromFileUsingExt(const char* fileName, u32 alphaWanted, u32 alphaType,
                            i32 datImageType);
  // An empty texture (pixels not initialised); on success width and height are overwritten
  // with the size really made.
  bool CreateEmptyTexture(i32* width, i32* height, u32 alphaWanted);
  bool IsCreated() const;
  // Size of level 0 in pixels; 0 without a texture.
  i32 GetWidth() const;
  i32 GetHeight() const;
  // Binds the texture to stage 0 for callers that draw their own geometry with it.
  bool SetDeviceTextureToTexture();
  // Releases the texture and its quad; the handle can be loaded again.
  void Release();

  // The alpha byte of a pixel under an alpha type (table above). Type 2 and unknown types log
  // (at most 20 lines each in a run) and give 0.
  static u8 GetPixelAlphaFromBrightness(u32 alphaType, u8 red, u8 green, u8 blue);

  // Placing the quad. Ratioed: virtual units of the 640 x 480 screen, (0, 0) its top-left
  // corner, drawn under the device's 2-D set-up; a width or height of exactly 0 is refused
  // with "Invalid sizes" and the old position kept, negative sizes are accepted. Pure: the
  // quad's own units (for drawing through the world matrix); sizes of 0 or less are refused.
  void PositionRatioed(f32 x, f32 y, f32 w, f32 h);
  void PositionRatioedInt(i32 x, i32 y, i32 w, i32 h);
  void PositionRatioedRect(const f32* rect);  // x, y, w, h; nullptr is ignored
  void PositionPure(f32 x, f32 y, f32 w, f32 h);

  // Colours (each component 0..1). The first non-white colour gives the quad vertex colours
  // for good. Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; the first
  // corner colour of a fresh texture leaves the other corners opaque black.
  void SetColour(f32 r, f32 g, f32 b, f32 a);
  void SetCornerColour(u32 corner, f32 r, f32 g, f32 b, f32 a);

  // Drawing sets no render state of its own: blending, the 2-D set-up and the world matrix
  // are the caller's. Position, colour and texture rectangle stay in force until changed.
  void Draw();
  void DrawWithColour(f32 r, f32 g, f32 b, f32 a);
  void DrawRatioed(f32 x, f32 y, f32 w, f32 h);
  // (u0, v0) at the top-left corner, (u1, v1) at the bottom-right one.
  void DrawWithTextureCoordinates(f32 u0, f32 v0, f32 u1, f32 v1);
  // nullptr goes back to the whole image (inset by a fraction of a texel).
  void DrawWithTextureCoordinatesRect(const f32* uv);
  void DrawWithTextureCoordinatesAndColour(f32 u0, f32 v0, f32 u1, f32 v1, f32 r, f32 g, f32 b,
                                           f32 a);
  // colour nullptr: white.
  void DrawWithTextureCoordinatesAndColourRect(f32 u0, f32 v0, f32 u1, f32 v1,
                                               const f32* colour);

  // Copies a rectangle of another texture into a rectangle of this one, scaled by nearest
  // pixel: a plain copy (blend 0) or laid over this texture by the source's alpha (blend
  // non-zero). Negative sizes mean the whole width or height of that texture. last must be 0.
  // A source that is this texture is refused.
  bool CopyAlphaChannelFromAnotherTexture(const EngTexture* from, f32 fromX, f32 fromY,
                                          f32 fromW, f32 fromH, f32 toX, f32 toY, f32 toW,
                                          f32 toH, i32 blend, u32 last);
  bool CopyAlphaChannelFromAnotherTextureInt(const EngTexture* from, i32 fromX, i32 fromY,
                                             i32 fromW, i32 fromH, i32 toX, i32 toY, i32 toW,
                                             i32 toH, i32 blend, u32 last);
  // Sets the channels of every pixel of a rectangle; a negative component keeps that channel,
  // w or h negative mean the texture's width or height.
  bool TransformPixels(i32 x, i32 y, i32 w, i32 h, f32 r, f32 g, f32 b, f32 a);

  // The back-end object; nullptr until it is made.
  EngTextureDX9* dx9;
};

// The image type (ETFT_...) of a file name from its three-letter extension, compared without
// regard to case; "dat" gives datImageType.
i32 EngTextureGetFileTypeFromExt(const char* fileName, i32 datImageType);
