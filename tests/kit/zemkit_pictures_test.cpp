// Picture archives from indexed PNGs, drawn back by the viewer, and extracted again.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/png_io.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/presentation/pictures.h"

namespace zemkit {
namespace {

// An indexed image whose pixel (x, y) is pattern(x, y), with `paletteSize` colours; entries 1
// to 5 get 8-bit values whose low two bits are set, so that dropping them shows.
IndexedImage Image(int width, int height, int paletteSize, int (*pattern)(int, int)) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    // Pixels go in row by row, so pixel (x, y) ends up at index y * width + x, the formula the
    // drawing test uses to read them back.
    for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint8_t>(pattern(x, y)));
  }
  for (int i = 0; i < paletteSize; ++i) {
    // Entry 1 is (43, 32, 225) and entry 5 is (203, 132, 105). From entry 7 on the first product
    // passes 255 and the cast wraps it (283 becomes 27), which does no harm because only entries 1
    // to 5 are compared.
    image.palette.push_back({static_cast<uint8_t>(40 * i + 3), static_cast<uint8_t>(25 * i + 7),
                             static_cast<uint8_t>(255 - 30 * i)});
  }
  return image;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Hands over the manifest's own directory along with the tables, because the manifests here name
// their PNGs without a path.
kit::Bytes Build(const std::string& manifestPath) {
  return BuildPictureArchive(ReadTomlFile(manifestPath), manifestPath,
                             std::filesystem::path(manifestPath).parent_path().string());
}

// Gives the text of the KitError, or an empty string when the archive is built, so a manifest that
// is wrongly accepted fails the caller's search for its message. An exception of another type is
// not caught and fails the test.
std::string Refusal(const std::string& manifestPath) {
  try {
    Build(manifestPath);
  } catch (const KitError& e) {
    return e.what();
  }
  return "";
}

TEST(ZemkitPictures, TheViewerDrawsWhatThePngHolds) {
  zemtest::ScratchRun run;
  // 104x92, the largest picture: every attribute 0..15 in stripes and checks.
  const IndexedImage big = Image(104, 92, 16, [](int x, int y) { return (x / 3 + y * 5) % 16; });
  // 13 wide: the last byte of each plane row is partly used.
  const IndexedImage small = Image(13, 7, 6, [](int x, int y) { return (x + y) % 6; });
  WriteIndexedPng(run.Path("big.png"), big);
  WriteIndexedPng(run.Path("small.png"), small);
  // Picture 5 is listed before picture 2: the place in the archive comes from the number, not from
  // the order of the tables.
  WriteText(run.Path("pictures.toml"),
            "[[picture]]\nnumber = 5\nfile = \"big.png\"\n"
            "[[picture]]\nnumber = 2\nfile = \"small.png\"\n");
  WriteBytes(run.Path("RESOURCE.PLN"), Build(run.Path("pictures.toml")));
  // The highest number sets the length: five records of 5537 bytes, although only two pictures are
  // given.
  ASSERT_EQ(std::filesystem::file_size(run.Path("RESOURCE.PLN")), 5u * 5537u);

  const std::pair<int, const IndexedImage*> pictures[] = {{5, &big}, {2, &small}};
  for (const auto& [number, image] : pictures) {
    // Without this the second picture would be drawn over the first, and a pixel it failed to set
    // could keep a matching colour.
    platform::ScreenClear(0);
    zem::DrawPicture(10, 5, static_cast<zem::i16>(number), 0, 1, 1);
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        // An assertion that stops at the first wrong pixel; the big picture alone has 9568 of
        // them.
        ASSERT_EQ(platform::GetPixel(10 + x, 5 + y), image->pixels[y * image->width + x])
            << number << " at " << x << "," << y;
      }
    }
    // The viewer's palette keeps the upper six bits of each value, in the order red, blue, green,
    // hence rgb[2] against c2. Entry 1 of (43, 32, 225) must give 10, 56 and 8. The small picture
    // has just the entries 0 to 5, so the loop ends at 5.
    for (int a = 1; a <= 5; ++a) {
      const auto& rgb = image->palette[a];
      EXPECT_EQ(zem::PaletteTable[a].c1, rgb[0] >> 2) << a;  // red
      EXPECT_EQ(zem::PaletteTable[a].c2, rgb[2] >> 2) << a;  // blue
      EXPECT_EQ(zem::PaletteTable[a].c3, rgb[1] >> 2) << a;  // green
    }
  }
  // The numbers between are empty records.
  const kit::Bytes archive = ReadFileBytes(run.Path("RESOURCE.PLN"));
  for (int n : {1, 3, 4}) {
    // Record n starts at (n - 1) * 5537, so record 3 starts at byte 11074.
    const auto begin = archive.begin() + (n - 1) * 5537;
    EXPECT_TRUE(std::all_of(begin, begin + 5537, [](uint8_t b) { return b == 0; })) << n;
  }
}

// Writes a valid 4x4 greyscale file through libpng's simplified interface. The row stride of 0
// lets libpng work it out from the width, and the colour map is null because a grey format has
// none. A failed ASSERT here leaves only this helper, not the test that called it.
void WriteGreyPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 4;
  image.format = PNG_FORMAT_GRAY;
  const uint8_t pixels[16] = {};
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr), 0);
}

// A good indexed PNG with a suggested-palette chunk after its header whose length claims
// 1,936,946,035 bytes, with a few bytes of it and the rest of the file after.
void WritePngWithAHugeChunk(const std::string& path, const std::string& goodPath) {
  const kit::Bytes good = ReadFileBytes(goodPath);
  const std::size_t afterHeader = 8 + 12 + 13;
  std::string bytes(good.begin(), good.begin() + afterHeader);
  bytes += "sssssPLTsssssssss";
  bytes.append(good.begin() + afterHeader, good.end());
  WriteText(path, bytes);
}

// The same chunk's header as the last bytes of a file, but for one byte of its data.
void WritePngEndingInAHugeChunkHeader(const std::string& path, const std::string& goodPath) {
  const kit::Bytes good = ReadFileBytes(goodPath);
  const std::size_t afterHeader = 8 + 12 + 13;
  std::string bytes(good.begin(), good.begin() + afterHeader);
  bytes += "sssssPLTE";
  WriteText(path, bytes);
}

TEST(ZemkitPictures, PngsThatCannotBePicturesAreRefusedNamingTheFile) {
  zemtest::ScratchRun run;
  WriteIndexedPng(run.Path("wide.png"), Image(105, 10, 6, [](int, int) { return 1; }));
  WriteIndexedPng(run.Path("tall.png"), Image(10, 93, 6, [](int, int) { return 1; }));
  WriteIndexedPng(run.Path("index17.png"),
                  Image(8, 8, 20, [](int x, int y) { return x == 3 && y == 6 ? 17 : 2; }));
  WriteGreyPng(run.Path("grey.png"));
  WriteText(run.Path("broken.png"), "\x89PNG\r\n\x1a\n and then nothing sensible");
  WriteIndexedPng(run.Path("good.png"), Image(4, 4, 6, [](int, int) { return 3; }));
  WritePngWithAHugeChunk(run.Path("huge-chunk.png"), run.Path("good.png"));
  WritePngEndingInAHugeChunkHeader(run.Path("huge-chunk-header.png"), run.Path("good.png"));
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"wide.png", "wide.png: 105x10 is larger than 104x92"},
      {"tall.png", "tall.png: 10x93 is larger than 104x92"},
      {"index17.png", "index17.png: pixel (3, 6) uses palette index 17"},
      {"grey.png", "grey.png: not an indexed (palette) PNG"},
      {"broken.png", "broken.png: broken PNG"},
      {"huge-chunk.png", "huge-chunk.png: broken PNG: a chunk claims 1936946035 bytes, but only"},
      {"huge-chunk-header.png",
       "huge-chunk-header.png: broken PNG: a chunk claims 1936946035 bytes, but only 1 follow it"},
      {"missing.png", "missing.png: cannot be read"},
  };
  for (const auto& c : cases) {
    WriteText(run.Path("pictures.toml"), "[[picture]]\nnumber = 1\nfile = \"" + c.file + "\"\n");
    const std::string message = Refusal(run.Path("pictures.toml"));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  WriteIndexedPng(run.Path("ok.png"), Image(4, 4, 6, [](int, int) { return 3; }));
  const std::pair<std::string, std::string> manifests[] = {
      {"[[picture]]\nnumber = 0\nfile = \"ok.png\"\n", "pictures.toml:1: picture number 0"},
      {"[[picture]]\nnumber = 2\nfile = \"ok.png\"\n[[picture]]\nnumber = 2\nfile = \"ok.png\"\n",
       "pictures.toml:4: picture 2 is given twice"},
      {"[[picture]]\nfile = \"ok.png\"\n", "needs number and file"},
      {"records = 1\n[[picture]]\nnumber = 2\nfile = \"ok.png\"\n", "records = 1 is below"},
  };
  for (const auto& [text, message] : manifests) {
    WriteText(run.Path("pictures.toml"), text);
    EXPECT_NE(Refusal(run.Path("pictures.toml")).find(message), std::string::npos)
        << Refusal(run.Path("pictures.toml"));
  }
}

TEST(ZemkitPictures, AnExtractedArchiveBuildsTheSameArchiveAgain) {
  zemtest::ScratchRun run;
  // The index is the picture number minus one: pictures[4] is picture 5 and is extracted as
  // picture-005.png.
  std::vector<std::optional<kit::Picture>> pictures(9);
  pictures[0] = zemtest::MakePicture(
      104, 92, [](int x, int y) { return (x * y) % 16; }, 1);
  pictures[3] = zemtest::MakePicture(
      1, 1, [](int, int) { return 5; }, 2);
  pictures[4] = zemtest::MakePicture(
      33, 20, [](int x, int) { return x % 6; }, 3);
  // Records 2, 3, 6 to 9 empty: the archive ends in four empty records.
  const kit::Bytes archive = kit::EncodePictureArchive(pictures);
  std::ostringstream log;
  EXPECT_EQ(ExtractPictureArchive(archive, run.Path("out"), log), 3);
  EXPECT_EQ(log.str(), "");
  EXPECT_TRUE(std::filesystem::exists(run.Path("out/picture-005.png")));
  // The comparison covers the whole archive, so all nine records must come back although the last
  // picture is number 5.
  EXPECT_EQ(Build(run.Path("out/pictures.toml")), archive);

  // A record that cannot be drawn is reported and left out.
  kit::Bytes odd = archive;
  // Record 2 starts at byte 5537 and was all zeros, so setting its bytes 0 and 2 is enough to give
  // it a size of 200x100.
  odd[5537] = 200;      // record 2: 200 wide, 1 high would be fine...
  odd[5537 + 2] = 100;  // ...but 100 rows of 100 bytes run past the image rows
  std::ostringstream oddLog;
  // The count is still 3: the bad record does not stop the three good ones from being extracted.
  EXPECT_EQ(ExtractPictureArchive(odd, run.Path("odd"), oddLog), 3);
  EXPECT_NE(oddLog.str().find("record 2: 200x100 runs past the image rows"), std::string::npos)
      << oddLog.str();
}

}  // namespace
}  // namespace zemkit
