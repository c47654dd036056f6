// The picture archive RESOURCE.PLN (5537-byte records) and DrawPicture.
#pragma once

#include "viewer/startup/globals.h"

namespace zem {

constexpr int kPictureRecordSize = 5537;
constexpr int kPictureBlockSize = 5330;
constexpr int kPicturePaletteOffset = 5300;

// Whether an image of `width` by `height` pixels, as a record's header gives them, can be put
// at (x, y): it holds at least one pixel, its rows end before the record's palette and it stays
// on the screen. DrawPicture stops with "Illegal function call" when it cannot.
bool PictureFits(int x, int y, int width, int height);

void DrawPicture(i16 x, i16 y, i16 picture, i16 frameFlag, i16 setPaletteFlag, i16 computeFlag);

}  // namespace zem
