/*
 * Checks how DrawPicture turns a numbered record of RESOURCE.PLN into screen pixels, PaletteTable
 * rows and palette attributes, and how it stops on bad input. The tests write an archive into a
 * ScratchRun directory, call DrawPicture with a position, a picture number and its flags, and read
 * the result back through the platform calls. A record takes 5537 bytes: the width and height
 * words, the planar rows, and five palette triples from byte 5300. Screen, table and attributes
 * are global state, so cases first fill them with marker values such as 9, 7 or 4242 to tell
 * untouched from written.
 */
#include "viewer/presentation/pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/bytes.h"
#include "kit/picture_writer.h"
#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"

namespace zem {
namespace {

using zemtest::AllPixels;
using zemtest::CountPixels;
using zemtest::MakePicture;
using zemtest::PaletteValues;
using zemtest::RunUntilExit;
using zemtest::ScratchRun;

// The colour function ignores the position, so pixels[0] stands for the whole picture. The
// AllPixels checks against pixels[0] rely on that.
kit::Picture Solid(int width, int height, uint8_t colour, int seed) {
  return MakePicture(
      width, height, [colour](int, int) { return colour; }, seed);
}

// Row 0 of PaletteTable belongs to no picture colour: the picture's triples 0 to 4 go to rows 1 to
// 5. A failure prints the row number.
void ExpectPaletteRows(const kit::Picture& picture) {
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(PaletteTable[a].c1, picture.palette[a - 1].c1) << a;
    EXPECT_EQ(PaletteTable[a].c2, picture.palette[a - 1].c2) << a;
    EXPECT_EQ(PaletteTable[a].c3, picture.palette[a - 1].c3) << a;
  }
}

TEST(DrawPicture, RecordsAreFoundAtThirtyTwoBitPositions) {
  ScratchRun run;
  // Picture 151 starts at byte 830550, far past the 16-bit range.
  const std::pair<int, kit::Picture> pictures[] = {
      {1, Solid(6, 4, 1, 1)}, {51, Solid(9, 5, 2, 51)}, {151, Solid(17, 3, 3, 151)}};
  // The archive is sized by the highest picture number, not by how many pictures are given: three
  // pictures ending at 151 make 151 x 5537 = 836087 bytes. Picture n therefore starts at (n - 1) x
  // 5537.
  zemtest::WriteArchive(run.Path("RESOURCE.PLN"), {std::begin(pictures), std::end(pictures)});
  ASSERT_EQ(std::filesystem::file_size(run.Path("RESOURCE.PLN")), 151u * 5537u);
  for (const auto& [number, picture] : pictures) {
    // Clearing to 0 before each picture removes the one before, so that the count over the whole
    // screen sees a single picture.
    platform::ScreenClear(0);
    DrawPicture(10, 5, static_cast<i16>(number), 0, 1, 1);
    EXPECT_TRUE(AllPixels(10, 5, 10 + picture.width - 1, 5 + picture.height - 1, picture.pixels[0]))
        << number;
    // The pixels that are not black must add up to the picture's own area, 6 x 4 = 24 for picture
    // 1, so nothing was drawn elsewhere. This works because the three solid colours 1, 2 and 3
    // differ from the cleared 0.
    EXPECT_EQ(CountPixels(0, 0, 639, 479, -1), picture.width * picture.height) << number;
    ExpectPaletteRows(picture);
    for (int a = 1; a <= 5; ++a) {
      // Both flags were passed as 1, so attributes 1 to 5 also take the computed colours, not just
      // the table rows.
      EXPECT_EQ(platform::PaletteAttribute(a), PaletteValues(picture)[a - 1]) << number;
    }
  }
}

TEST(DrawPicture, PutsEveryPixelOfThePlanarImage) {
  ScratchRun run;
  // 13 wide: each plane row is two bytes, the second one partly used.
  const kit::Picture picture = MakePicture(
      13, 7, [](int x, int y) { return static_cast<uint8_t>((x * 5 + y * 3) % 16); }, 4);
  zemtest::WriteArchive(run.Path("RESOURCE.PLN"), {{1, picture}});
  // Colour 9 marks what was on the screen before, so the area DrawPicture clears to 0 can be told
  // from what it leaves alone.
  platform::ScreenClear(9);
  DrawPicture(200, 100, 1, 0, 0, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Pixels are stored row by row, 13 to a row. At x 3, y 2 the pattern gives (15 + 6) % 16 =
      // 5; it runs through all 16 colours, so each of the four planes has to be read correctly.
      ASSERT_EQ(platform::GetPixel(200 + x, 100 + y), picture.pixels[y * 13 + x]) << x << "," << y;
    }
  }
  // The rest of the 105 x 93 area is cleared; outside it nothing changes.
  EXPECT_TRUE(AllPixels(213, 100, 304, 192, 0));
  // The strip below the 7 picture rows starts at 107. The area ends at column 304 and row 192,
  // since 200 + 105 - 1 = 304 and 100 + 93 - 1 = 192.
  EXPECT_TRUE(AllPixels(200, 107, 212, 192, 0));
  EXPECT_TRUE(AllPixels(305, 100, 305, 192, 9));
  EXPECT_TRUE(AllPixels(200, 193, 304, 193, 9));
  EXPECT_TRUE(AllPixels(199, 100, 199, 192, 9));
  // Nothing but the archive is in the directory: no scratch copy is written.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(DrawPicture, PaletteFlags) {
  kit::Picture picture = Solid(4, 4, 1, 9);
  // The table order is red, blue, green, while a colour value holds red + 256 x green + 65536 x
  // blue. The unequal green makes a mix-up of the two orders show.
  picture.palette[0] = {12, 12, 55};  // red 12, blue 12, green 55
  struct Case {
    i16 setPalette;
    i16 compute;
    bool attributesSet;
    bool attributesBlack;
  };
  // The attributes change when setPalette is exactly 1. They then take the picture's colours if
  // compute is exactly 1 too, and black for any other compute value here, such as 0 or 2.
  const Case cases[] = {
      {0, 0, false, false}, {0, 1, false, false}, {1, 0, true, true},
      {1, 1, true, false},  {2, 1, false, false},  // only 1 counts as set
      {1, 2, true, true},
  };
  for (const auto& c : cases) {
    ScratchRun run;
    zemtest::WriteArchive(run.Path("RESOURCE.PLN"), {{1, picture}});
    // 4242 is neither black nor one of the expected colours, so an attribute that still holds it
    // was not written.
    for (int a = 0; a < 16; ++a) platform::SetPaletteAttribute(a, 4242);
    DrawPicture(0, 0, 1, 0, c.setPalette, c.compute);
    ExpectPaletteRows(picture);  // whatever the flags
    for (int a = 1; a <= 5; ++a) {
      const int32_t expected = !c.attributesSet    ? 4242
                               : c.attributesBlack ? 0
                                                   : PaletteValues(picture)[a - 1];
      EXPECT_EQ(platform::PaletteAttribute(a), expected)
          << "set " << c.setPalette << " compute " << c.compute << " attribute " << a;
    }
    // A picture owns attributes 1 to 5; the next one must keep its marker value under every flag
    // pair.
    EXPECT_EQ(platform::PaletteAttribute(6), 4242);
    // The value worked out by hand, so the test does not rest on PaletteValues alone: 12 + 256 x
    // 55 + 65536 x 12 = 800524.
    if (c.attributesSet && !c.attributesBlack) {
      EXPECT_EQ(platform::PaletteAttribute(1), 800524);
    }
  }
}

TEST(DrawPicture, FrameAroundThePicture) {
  ScratchRun run;
  zemtest::WriteArchive(run.Path("RESOURCE.PLN"), {{1, Solid(104, 92, 3, 2)}});
  const int x = 100;
  const int y = 100;
  DrawPicture(x, y, 1, 1, 0, 0);
  // Inner rectangle (x, y) .. (x + 105, y + 93): top and left 7, right and bottom 15.
  EXPECT_TRUE(AllPixels(x, y, x + 104, y, 7));
  // The corner belongs to the right side: the top line is checked up to x + 104 and column x + 105
  // is 15 from its first row. In the same way the lower left corner belongs to the left side, so
  // the bottom line is checked from x + 1.
  EXPECT_TRUE(AllPixels(x + 105, y, x + 105, y + 93, 15));
  EXPECT_TRUE(AllPixels(x + 1, y + 93, x + 105, y + 93, 15));
  EXPECT_TRUE(AllPixels(x, y, x, y + 93, 7));
  // Outer rectangle (x - 4, y - 4) .. (x + 109, y + 97): top and left 15, right and bottom 7.
  EXPECT_TRUE(AllPixels(x - 4, y - 4, x + 108, y - 4, 15));
  EXPECT_TRUE(AllPixels(x + 109, y - 4, x + 109, y + 97, 7));
  EXPECT_TRUE(AllPixels(x - 3, y + 97, x + 109, y + 97, 7));
  EXPECT_TRUE(AllPixels(x - 4, y - 4, x - 4, y + 97, 15));
  // The picture itself is inside, and the pen lift leaves the gap between the two untouched.
  EXPECT_TRUE(AllPixels(x + 1, y + 1, x + 103, y + 91, 3));
  // These rows lie above the cleared area, which starts at y. A line drawn while moving from one
  // rectangle to the other would leave colour 7 or 15 here.
  EXPECT_TRUE(AllPixels(x - 3, y - 3, x + 108, y - 1, 0));
}

// One bad call and the state it must leave behind. An empty writeArchive means that no archive
// exists when DrawPicture starts.
struct FailureCase {
  const char* what;
  std::function<void(const ScratchRun&)> writeArchive;
  i16 x;
  i16 y;
  i16 picture;
  const char* message;
  bool paletteRead;  // the record's triples reached PaletteTable before the stop
};

TEST(DrawPicture, BadRecordsEndInTheFatalErrorStop) {
  const kit::Picture twenty = Solid(20, 20, 2, 5);
  // The picture is captured by value because the returned function is stored in the case table and
  // runs later. It writes a single record, so the archive holds picture 1 alone and asking for
  // picture 2 runs past its end.
  auto archiveOf = [](kit::Picture picture, bool unchecked = false) {
    return [picture, unchecked](const ScratchRun& run) {
      kit::WriteFileBytes(run.Path("RESOURCE.PLN"), kit::EncodePictureRecord(picture, unchecked));
    };
  };
  // Changes the two size fields but keeps the one-pixel image, so the record's header no longer
  // matches its pixels. Such records are therefore encoded with unchecked set.
  auto header = [](int width, int height) {
    kit::Picture p = Solid(1, 1, 1, 8);
    p.width = width;
    p.height = height;
    return p;
  };
  const FailureCase cases[] = {
      {"picture 0", archiveOf(twenty), 10, 10, 0, "Bad record number", false},
      {"picture -3", archiveOf(twenty), 10, 10, -3, "Bad record number", false},
      {"missing archive", nullptr, 10, 10, 1, "Illegal function call", true},
      {"picture past the end", archiveOf(twenty), 10, 10, 2, "Illegal function call", true},
      {"archive cut after the width word",
       [](const ScratchRun& run) {
         kit::WriteFileBytes(run.Path("RESOURCE.PLN"), {20, 0});
       },
       10, 10, 1, "Illegal function call", true},
      {"width 32767", archiveOf(header(32767, 1), true), 0, 0, 1, "Illegal function call", true},
      {"negative height", archiveOf(header(8, -1), true), 0, 0, 1, "Illegal function call", true},
      {"rows run into the palette", archiveOf(header(160, 67), true), 0, 0, 1,
       "Illegal function call", true},
      {"past the right edge", archiveOf(twenty), 621, 10, 1, "Illegal function call", true},
      {"past the bottom edge", archiveOf(twenty), 10, 461, 1, "Illegal function call", true},
  };
  for (const auto& c : cases) {
    ScratchRun run;
    // Calling an empty std::function would throw, so the case without an archive skips the step.
    if (c.writeArchive) c.writeArchive(run);
    platform::ScreenClear(9);
    // 7 stands for a row that was not read. It differs from 0 as well, because a missing archive
    // or record fills the rows with zeros and that counts as read.
    for (int row = 1; row <= 5; ++row) PaletteTable[row] = {7, 7, 7};
    for (int a = 1; a <= 5; ++a) platform::SetPaletteAttribute(a, 4242);
    // RunUntilExit reports the fatal stop instead of letting it end the test program, so the state
    // left behind can be examined afterwards.
    const zemtest::RunEnd end = RunUntilExit([&] { DrawPicture(c.x, c.y, c.picture, 0, 1, 1); });
    EXPECT_TRUE(end.exited) << c.what;
    EXPECT_EQ(end.fatalMessage, c.message) << c.what;
    // The area was cleared first in every case (clipped at the screen's edges).
    EXPECT_TRUE(AllPixels(c.x, c.y, std::min(c.x + 104, 639), std::min(c.y + 92, 479), 0))
        << c.what;
    // Looks one column past the cleared area. At x 10 that is column 115; at x 621 the area
    // reaches the screen's edge, so column 620 on its left is used.
    EXPECT_EQ(platform::GetPixel(c.x + 105 <= 639 ? c.x + 105 : c.x - 1, c.y), 9) << c.what;
    // A bad picture number stops before the record is read. The other failures come after the
    // triples have reached the table and, with both flags set, the attributes.
    EXPECT_EQ(PaletteTable[1].c1 != 7, c.paletteRead) << c.what;
    EXPECT_EQ(platform::PaletteAttribute(1) != 4242, c.paletteRead) << c.what;
    // Holds for the missing archive too: opening it leaves a file behind even though the call
    // fails.
    EXPECT_TRUE(std::filesystem::exists(run.Path("RESOURCE.PLN"))) << c.what;
  }
}

TEST(DrawPicture, FitsExactlyAtTheEdgesAndWithRowsEndingAtThePalette) {
  // The largest positions and sizes that still work, next to the failing ones above: 620 + 20 - 1
  // = 639 fits where 621 does not, and 66 rows of 80 bytes fit where 67 would need 4 + 5360 = 5364
  // bytes.
  struct Case {
    kit::Picture picture;
    i16 x;
    i16 y;
  };
  const Case cases[] = {
      {Solid(20, 20, 2, 5), 620, 10},
      {Solid(20, 20, 2, 5), 10, 460},
      {Solid(160, 66, 4, 6), 0, 0},  // 4 + 66 x 80 = 5284 bytes: the rows end before byte 5300
  };
  for (const auto& c : cases) {
    ScratchRun run;
    zemtest::WriteArchive(run.Path("RESOURCE.PLN"), {{1, c.picture}});
    const zemtest::RunEnd end = RunUntilExit([&] { DrawPicture(c.x, c.y, 1, 0, 0, 0); });
    EXPECT_FALSE(end.exited) << c.x << "," << c.y;
    // The lower right pixel is the last one to fit, at column 639 in the first case and row 479 in
    // the second.
    EXPECT_EQ(platform::GetPixel(c.x + c.picture.width - 1, c.y + c.picture.height - 1),
              c.picture.pixels[0]);
  }
}

TEST(DrawPicture, TruncatedPaletteReadsAsZero) {
  ScratchRun run;
  const kit::Picture picture = Solid(10, 10, 5, 3);
  kit::Bytes record = kit::EncodePictureRecord(picture);
  // A triple is three 16-bit words, so the first one fills bytes 5300 to 5305.
  record.resize(5306);  // the first triple whole, the rest missing
  kit::WriteFileBytes(run.Path("RESOURCE.PLN"), record);
  DrawPicture(0, 0, 1, 0, 1, 1);
  EXPECT_TRUE(AllPixels(0, 0, 9, 9, 5));
  EXPECT_EQ(PaletteTable[1].c1, picture.palette[0].c1);
  EXPECT_EQ(PaletteTable[2].c1, 0);
  // The missing triples count as 0, 0, 0, which computes to black; the stop is kept for missing
  // image data.
  EXPECT_EQ(platform::PaletteAttribute(5), 0);
}

}  // namespace
}  // namespace zem
