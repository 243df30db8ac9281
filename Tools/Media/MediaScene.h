// The small game in progress that the preview and splash pictures show, around the start tile
// (6, at rotation 1 as every deal lays it). Listed column by column; placed in order of the
// distance from the start tile, each tile obeys the placement rule (the media test checks it
// with the rules' own test).
#pragma once

struct MediaPlaced {
  int tile, col, row, rotation;  // row counted downwards, as in the pictures
};

constexpr MediaPlaced kMediaBoard[] = {
    {40, -2, 0, 1}, {32, -2, 1, 3}, {24, -1, -1, 1}, {26, -1, 0, 3}, {2, -1, 1, 3},
    {10, 0, -1, 3}, {6, 0, 0, 1},   {15, 0, 1, 1},   {38, 1, -1, 0}, {31, 1, 0, 3},
    {33, 1, 1, 3},  {34, 2, -1, 3}, {16, 2, 0, 3},
};
