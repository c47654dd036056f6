// The picture archive RESOURCE.PLN (5537-byte records) and DrawPicture.
#pragma once

#include "viewer/core/state.h"

namespace zem {

constexpr int kPictureRecordSize = 5537;
constexpr int kPictureBlockSize = 5330;
constexpr int kPicturePaletteOffset = 5300;

void DrawPicture(i16 x, i16 y, i16 picture, i16 frameFlag, i16 setPaletteFlag, i16 computeFlag);

}  // namespace zem
