// The picture archive RESOURCE.PLN (5537-byte records) and DrawPicture.
#pragma once

#include "viewer/core/state.h"

namespace zem {

constexpr int kPictureRecordSize = 5537;
constexpr int kPictureBlockSize = 5330;
constexpr int kPicturePaletteOffset = 5300;

// Whether an image of `width` by `height` pixels, as a record's header gives them, can be put
// at (x, y): it holds at least one pixel, its rows end before the record's palette and it stays
// on the screen. DrawPicture stops with "Illegal function call" when it cannot.
bool PictureFits(int x, int y, int width, int height);

// The flags as callers name them. The frame counts when non-zero, the other two when exactly 1.
constexpr i16 kNoFrame = 0;
constexpr i16 kFrame = 1;
constexpr i16 kKeepPalette = 0;         // attributes 1..5 keep their colours
constexpr i16 kSetPalette = 1;          // attributes 1..5 get the picture's colours
constexpr i16 kSkipColourValue = 0;     // with kSetPalette the attributes would go black
constexpr i16 kComputeColourValue = 1;  // each row's colour value is computed for the palette

// Clears the 105 x 93 area, reads the record, puts its five triples into PaletteTable rows 1..5
// (whatever the flags), puts the image and, when asked, sets the palette and draws the frame.
void DrawPicture(i16 x, i16 y, i16 picture, i16 frameFlag, i16 setPaletteFlag, i16 computeFlag);

}  // namespace zem
