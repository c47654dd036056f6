#include "tools/zemkit/png_io.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

// libpng reports errors by longjmp. Only the small functions below call setjmp, and they hold
// nothing with a destructor: the buffers live in their callers.
struct ErrorSink {
  char message[200] = {};
};

struct PngState {
  ErrorSink errors;
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

// libpng requires an error handler not to return. The text is copied first, cut to the buffer if
// needed, and the jump lands in the setjmp of whichever helper is running.
void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  // position never exceeds size, so the subtraction cannot wrap. png_error does not return, so the
  // copy below runs only when enough bytes remain.
  if (count > state->size - state->position) png_error(png, "file ends early");
  std::memcpy(out, state->data + state->position, count);
  state->position += count;
}

struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

bool ReadHeader(PngState* s, Header* h) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, OnRead);
  // A picture is its header, palette and image data: every other chunk is passed over unread
  // (only checked), so none of them can make the reader allocate what it claims.
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(s->png, s->info);
  int interlace = 0;
  png_get_IHDR(s->png, s->info, &h->width, &h->height, &h->bitDepth, &h->colourType, &interlace,
               nullptr, nullptr);
  if (h->colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(s->png);
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
  }
  return true;
}

bool ReadRows(PngState* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  // Reads on to the end chunk, so a file that stops after its pixels is also reported as broken.
  png_read_end(s->png, nullptr);
  return true;
}

// The reader allocates a whole ancillary chunk (a suggested palette, say) from the length its
// header claims, as soon as it has read that header (the length and the type), before it reads a
// byte of the chunk. The file is all in memory, so a chunk that claims more than the file still
// holds after its header is corrupt: it is refused here, before anything is allocated for it,
// also when the file ends right after the header. Checking stops at the end chunk, or where too
// little is left for a header or for a chunk's checksum; what lies beyond is the reader's to
// judge, and it allocates no more than the file holds.
void RefuseChunksPastTheEnd(const uint8_t* data, std::size_t size, const std::string& source) {
  constexpr std::size_t kSignatureBytes = 8;
  constexpr std::size_t kHeaderBytes = 8;    // the length and the type
  constexpr std::size_t kChecksumBytes = 4;  // after the chunk's data
  std::size_t position = kSignatureBytes;
  while (size - position >= kHeaderBytes) {
    const uint8_t* chunk = data + position;
    const std::size_t length = (std::size_t{chunk[0]} << 24) | (std::size_t{chunk[1]} << 16) |
                               (std::size_t{chunk[2]} << 8) | std::size_t{chunk[3]};
    const std::size_t left = size - position - kHeaderBytes;
    if (length > left) {
      throw KitError(source + ": broken PNG: a chunk claims " + std::to_string(length) +
                     " bytes, but only " + std::to_string(left) + " follow it");
    }
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return;
    if (left - length < kChecksumBytes) return;
    position += kHeaderBytes + length + kChecksumBytes;
  }
}

struct ReadGuard {
  PngState* s;
  ~ReadGuard() { png_destroy_read_struct(&s->png, &s->info, nullptr); }
};

}  // namespace

IndexedImage DecodeIndexedPng(const uint8_t* data, std::size_t size, const std::string& source,
                              int maxWidth, int maxHeight) {
  PngState state;
  state.data = data;
  state.size = size;
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) throw KitError(source + ": not a PNG file");
  RefuseChunksPastTheEnd(data, size, source);
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.errors, OnError, OnWarning);
  if (state.png == nullptr) throw KitError(source + ": out of memory");
  state.info = png_create_info_struct(state.png);
  ReadGuard guard{&state};
  if (state.info == nullptr) throw KitError(source + ": out of memory");

  Header header;
  if (!ReadHeader(&state, &header))
    throw KitError(source + ": broken PNG: " + state.errors.message);
  if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
    throw KitError(source +
                   ": not an indexed (palette) PNG; pictures are drawn in palette "
                   "indices, so save it with a palette");
  }
  if (header.width > static_cast<png_uint_32>(maxWidth) ||
      header.height > static_cast<png_uint_32>(maxHeight)) {
    throw KitError(source + ": " + std::to_string(header.width) + "x" +
                   std::to_string(header.height) + " is larger than " + std::to_string(maxWidth) +
                   "x" + std::to_string(maxHeight));
  }
  IndexedImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
  }
  if (!ReadRows(&state, rows.data()))
    throw KitError(source + ": broken PNG: " + state.errors.message);

  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(state.png, state.info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  return image;
}

IndexedImage ReadIndexedPng(const std::string& path, int maxWidth, int maxHeight) {
  const kit::Bytes bytes = ReadFileBytes(path);
  return DecodeIndexedPng(bytes.data(), bytes.size(), path, maxWidth, maxHeight);
}

namespace {

struct WriteState {
  ErrorSink errors;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
};

bool WriteAll(WriteState* s, const IndexedImage* image, png_bytepp rows, int bitDepth) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_init_io(s->png, s->file);
  png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(image->width),
               static_cast<png_uint_32>(image->height), bitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  const int count = static_cast<int>(image->palette.size());
  // The caller has already limited the palette to 1..256 entries, so count and the array agree.
  for (int i = 0; i < count && i < 256; ++i) {
    colours[i] = {image->palette[i][0], image->palette[i][1], image->palette[i][2]};
  }
  png_set_PLTE(s->png, s->info, colours, count);
  png_write_info(s->png, s->info);
  // The rows hold one index per byte; at 4 bits libpng packs two of them into each byte of the
  // file.
  if (bitDepth < 8) png_set_packing(s->png);
  png_write_image(s->png, rows);
  png_write_end(s->png, nullptr);
  return true;
}

}  // namespace

void WriteIndexedPng(const std::string& path, const IndexedImage& image) {
  if (image.palette.empty() || image.palette.size() > 256) {
    throw KitError(path + ": a palette of 1 to 256 colours is needed");
  }
  int highest = 0;
  for (uint8_t p : image.pixels) highest = std::max<int>(highest, p);
  // A 4-bit PNG can hold at most 16 palette entries, so the palette's size counts too: 17 colours
  // need 8 bits even if every index used is below 16.
  const int bitDepth = highest < 16 && image.palette.size() <= 16 ? 4 : 8;
  // libpng takes pointers to non-const rows, so it gets a copy of the const image's pixels.
  std::vector<uint8_t> pixels = image.pixels;
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * image.width;
  }
  WriteState state;
  state.file = std::fopen(path.c_str(), "wb");
  if (state.file == nullptr) throw KitError(path + ": cannot be written");
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.errors, OnError, OnWarning);
  state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
  // info is null if either struct could not be created, and WriteAll is then not called.
  const bool ok = state.info != nullptr && WriteAll(&state, &image, rows.data(), bitDepth);
  png_destroy_write_struct(&state.png, &state.info);
  // Closing flushes buffered data, so a full disk may show only here. The file is closed before
  // the throw, whether or not the writing worked.
  const bool closed = std::fclose(state.file) == 0;
  if (!ok || !closed) throw KitError(path + ": cannot be written: " + state.errors.message);
}

void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The length is compared first, as libpng would otherwise read past a short buffer. A 2x2 image
  // needs 12 bytes; the row stride of 0 means rows follow each other without padding.
  if (rgb.size() != static_cast<std::size_t>(width) * height * 3 ||
      png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    throw KitError(path + ": cannot be written");
  }
}

}  // namespace zemkit
