// Indexed PNG files of attributes and palette (libpng). The libpng calls stay in functions that
// hold no objects with destructors, since libpng reports errors by longjmp.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/common/framebuffer.h"
#include "platform/headless/headless.h"

namespace platform::headless {
namespace {

// libpng's complaints go into this buffer instead of onto stderr.
char pngMessage[200];

// libpng requires that an error handler does not return. The text is copied first, cut to 199
// characters, and the jump then lands at the setjmp of WriteIndexed or ReadIndexed.
void OnPngError(png_structp png, png_const_charp message) {
  std::snprintf(pngMessage, sizeof pngMessage, "%s", message);
  png_longjmp(png, 1);
}

// An empty handler is needed to drop warnings, since passing nullptr would make libpng print them
// to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Returns nullptr on success, else a static description of the failure.
const char* WriteIndexed(std::FILE* file, const uint8_t* attributes, const png_color* colours,
                         int width, int height) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the direct call, so the writing goes on. An error in a later libpng call
  // returns here with 1, and the structs are freed on this path. Neither pointer changes after
  // setjmp, so both still hold their values after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return pngMessage;
  }
  png_init_io(png, file);
  // The bit depth is 4, so two pixels share a byte in the file: a row 640 pixels wide packs into
  // 320 bytes.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, kAttributeCount);
  png_write_info(png, info);
  // Lets the rows be handed over with one pixel per byte; without it libpng would take each input
  // byte as two pixels.
  png_set_packing(png);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, attributes + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return nullptr;
}

// Plain data without a destructor, so a longjmp through ReadIndexed skips no cleanup.
struct ReadOutcome {
  const char* failure;  // nullptr on success
  png_uint_32 width;
  png_uint_32 height;
  int colourCount;
};

// Reads the header and palette into `colours` and the rows into `pixels`, which the caller
// sizes through `allocate` once the size is known.
ReadOutcome ReadIndexed(std::FILE* file, png_color* colours,
                        uint8_t* (*allocate)(void*, std::size_t), void* context) {
  ReadOutcome outcome{nullptr, 0, 0, 0};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return ReadOutcome{"out of memory", 0, 0, 0};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    // Built afresh because `outcome` is changed after setjmp, which leaves its value indeterminate
    // after a jump.
    return ReadOutcome{pngMessage, 0, 0, 0};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  outcome.width = png_get_image_width(png, info);
  outcome.height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  // The colour count must be checked before the copy below, as `colours` has room for
  // kAttributeCount entries only. Sides of at most 16384 limit the pixel buffer to 268435456
  // bytes.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_PLTE(png, info, &palette, &outcome.colourCount) == 0 ||
      outcome.colourCount > kAttributeCount || outcome.width > 1u << 14 ||
      outcome.height > 1u << 14) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadOutcome{"not an indexed PNG of at most 16 colours", 0, 0, 0};
  }
  std::memcpy(colours, palette, sizeof(png_color) * static_cast<std::size_t>(outcome.colourCount));
  // Unpacks pixels of 1, 2 or 4 bits to one byte each, so a row fills exactly `width` bytes of the
  // buffer.
  png_set_packing(png);
  png_read_update_info(png, info);
  // The buffer belongs to the caller's vector, in a frame that the longjmp does not unwind.
  uint8_t* pixels = allocate(context, static_cast<std::size_t>(outcome.width) * outcome.height);
  for (png_uint_32 y = 0; y < outcome.height; ++y) {
    png_read_row(png, pixels + static_cast<std::size_t>(y) * outcome.width, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return outcome;
}

// The pointer returned stays valid as long as the vector is not resized, which ReadPng leaves
// alone until the rows are read.
uint8_t* AllocateInto(void* context, std::size_t size) {
  auto* pixels = static_cast<std::vector<uint8_t>*>(context);
  pixels->assign(size, 0);
  return pixels->data();
}

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* attributes, const int32_t* palette, int width,
              int height, std::string* error) {
  if (width <= 0 || height <= 0) return Fail(error, path + ": empty image");
  png_color colours[kAttributeCount];
  for (int a = 0; a < kAttributeCount; ++a) {
    const backend::ShownRgb rgb = backend::ShownColour(palette[a]);
    colours[a] = png_color{rgb.red, rgb.green, rgb.blue};
  }
  // Four bits a pixel: attributes above 15 cannot be stored.
  std::vector<uint8_t> rows(attributes, attributes + static_cast<std::size_t>(width) * height);
  // The mask works because the count is a power of two: 16 - 1 = 15 keeps the low four bits, so
  // 0x1F is stored as 15.
  for (uint8_t& value : rows) value &= kAttributeCount - 1;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Fail(error, path + ": " + std::strerror(errno));
  const char* failure = WriteIndexed(file, rows.data(), colours, width, height);
  // Closed even after a failure. Buffered bytes may reach the disk only now, so a full disk can
  // first show here; a libpng failure is still reported ahead of it.
  const bool closed = std::fclose(file) == 0;
  if (failure != nullptr) return Fail(error, path + ": " + failure);
  if (!closed) return Fail(error, path + ": could not be written");
  return true;
}

bool WriteScreenPng(const std::string& path, std::string* error) {
  return WritePng(path, Framebuffer(), platform::internal::screen.palette, kScreenWidth,
                  kScreenHeight, error);
}

// `image` is assigned only after the whole file has been read, so a failure leaves it as it was.
bool ReadPng(const std::string& path, IndexedImage& image, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Fail(error, path + ": " + std::strerror(errno));
  png_color colours[kAttributeCount] = {};
  std::vector<uint8_t> pixels;
  const ReadOutcome outcome = ReadIndexed(file, colours, AllocateInto, &pixels);
  std::fclose(file);
  if (outcome.failure != nullptr) return Fail(error, path + ": " + outcome.failure);
  image.width = static_cast<int>(outcome.width);
  image.height = static_cast<int>(outcome.height);
  image.attributes = std::move(pixels);
  // A file may hold fewer than 16 colours; the entries beyond its palette stay 0.
  image.palette.fill(0);
  for (int a = 0; a < outcome.colourCount; ++a) {
    // Dropping the low two bits undoes the widening to 8 bits: 32 is shown as 130, and 130 >> 2 is
    // 32 again. Red sits in the lowest byte, so red 63, green 0 and blue 1 give 65599.
    image.palette[a] =
        (colours[a].red >> 2) + 256 * (colours[a].green >> 2) + 65536 * (colours[a].blue >> 2);
  }
  return true;
}

}  // namespace platform::headless
