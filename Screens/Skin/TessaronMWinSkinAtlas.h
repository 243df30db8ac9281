// The UI skin's atlas: where each texture button's looks lie in the skin's two pictures (UV
// rectangles, 0..1) and how each look is sliced when drawn. The one table of these places,
// read by the skin (TessaronMWinSkin.cpp), by the media program that previews the skin, and by
// the tests that draw the skin or check the pictures.
#pragma once
#include "Engine/Core/EngTypes.h"

struct SkinLook {
  f32 u0, v0, u1, v1;
};
// The toolkit's draw style: slices, UV border and border in virtual units along each axis.
struct SkinDrawStyle {
  i32 slicesX;
  f32 uvX, pixelX;
  i32 slicesY;
  f32 uvY, pixelY;
};
inline constexpr SkinDrawStyle kSkinStretched = {0, 0, 0, 0, 0, 0};

// The pictures: the toolkit's texture name, the data file and its number.
struct SkinImage {
  const char* id;
  const char* file;
  i32 number;
};
inline constexpr SkinImage kSkinImages[] = {{"Buttons.tga", "Data/0101.dat", 101},
                                            {"TitleButton", "Data/0100.dat", 100}};

// A named texture button: up to four looks (normal, mouse over, pressed, disabled).
struct SkinNamedTexBut {
  const char* id;
  const char* image;
  i32 looks;
  SkinLook look[4];
  SkinDrawStyle style;
};
inline constexpr SkinNamedTexBut kSkinNamed[] = {
    {"Back1", "Buttons.tga", 1, {{0.001f, 0.001f, 0.499f, 0.499f}}, {2, 0.19f, 10, 2, 0.19f, 10}},
    {"Back2", "Buttons.tga", 1, {{0.033f, 0.035f, 0.468f, 0.468f}}, {2, 0.1f, 6, 2, 0.11f, 6}},
    {"Back3", "Buttons.tga", 1, {{0, 0.503f, 0.498f, 0.624f}}, {2, 0.15f, 7, 2, 0.15f, 3}},
    {"Bg", "TitleButton", 1, {{0, 0, 1, 0.499f}}, kSkinStretched},
    {"QvLogo", "TitleButton", 1, {{0, 0.505f, 1, 0.995f}}, kSkinStretched},
    {"Main",
     "Buttons.tga",
     4,
     {{0.501f, 0.005f, 0.999f, 0.124f},
      {0.501f, 0.129f, 0.999f, 0.249f},
      {0.501f, 0.254f, 0.999f, 0.374f},
      {0.501f, 0.379f, 0.999f, 0.499f}},
     {2, 0.09f, 6, 2, 0.25f, 5}},
    {"Panel",
     "Buttons.tga",
     4,
     {{0.503f, 0.503f, 0.996f, 0.624f},
      {0.503f, 0.625f, 1, 0.751f},
      {0.503f, 0.752f, 1, 0.879f},
      {0.003f, 0.878f, 0.494f, 1}},
     {2, 0.09f, 5, 2, 0.31f, 7}},
    {"TitleBack", "Buttons.tga", 1, {{0.033f, 0.022f, 0.47f, 0.447f}}, {2, 0.13f, 7, 2, 0.11f, 4}},
};

// A look in one of the toolkit's standard slots, cut from "Buttons.tga".
struct SkinStandardTexBut {
  i32 slot;
  const char* id;
  SkinLook look;
  SkinDrawStyle style;
};
inline constexpr SkinStandardTexBut kSkinStandard[] = {
    {7, "StdUpArrow", {0.755f, 0.878f, 0.874f, 0.998f}, kSkinStretched},
    {8, "StdDownArrow", {0.879f, 0.877f, 0.996f, 0.996f}, kSkinStretched},
    {9, "StdScrollButton", {0.501f, 0.126f, 1, 0.249f}, kSkinStretched},
    {11, "StdVScrollButton", {0.501f, 0.131f, 0.999f, 0.244f}, {0, 0, 0, 2, 0.49f, 5}},
    {12, "StdVScrollBack", {0.001f, 0.001f, 0.499f, 0.499f}, {0, 0, 0, 2, 0.1f, 4}},
    {13, "StdListOpenMain", {0, 0.027f, 0.504f, 0.478f}, kSkinStretched},
    {14, "StdListOpenTop", {0, 0, 0.504f, 0.028f}, kSkinStretched},
    {15, "StdListOpenBot", {0, 0.466f, 0.504f, 0.499f}, kSkinStretched},
    {16, "StdListOpenSel", {0, 0.709f, 0.504f, 0.865f}, kSkinStretched},
    {17, "StdCheckButton", {0.506f, 0.252f, 1, 0.372f}, kSkinStretched},
    {18, "StdUnCheckButton", {0.505f, 0.377f, 1, 0.497f}, kSkinStretched},
};
inline constexpr const char kSkinStandardImage[] = "Buttons.tga";

constexpr bool SkinSameId(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
// The named texture button id, or null.
constexpr const SkinNamedTexBut* SkinFindNamed(const char* id) {
  for (const SkinNamedTexBut& n : kSkinNamed)
    if (SkinSameId(n.id, id)) return &n;
  return nullptr;
}
// The number of the data file of the picture id, or 0.
constexpr i32 SkinImageNumber(const char* image) {
  for (const SkinImage& i : kSkinImages)
    if (SkinSameId(i.id, image)) return i.number;
  return 0;
}
