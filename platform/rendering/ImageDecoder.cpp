#include "platform/rendering/ImageDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/rendering/Texture2D.h"

// Both libraries report an error by longjmp back to the setjmp of the decode. A longjmp must skip
// no destructor, so the functions that call setjmp (RunPng, RunJpeg) hold only trivially
// destructible locals, the callbacks in between hold none, and everything that owns memory lives
// in the callers (DecodePng, DecodeJpeg). Messages are kept in fixed buffers for the same reason.

namespace Platform {
namespace {

constexpr std::size_t kMessageSize = 256;  // room for libjpeg's longest message (JMSG_LENGTH_MAX) and a prefix

// Largest ratio of output to input bytes of deflate: a 258-byte match in two bits.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// libjpeg's own working memory (the coefficient buffers of a progressive image above all: 96 MiB
// for 16 Mpx in 4:4:4).
constexpr long kMaxJpegWorkMemory = 128L << 20;

bool StartsAsPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool StartsAsJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The size claimed by a header, checked against the caps and against what the file can hold.
// Writes the reason into message and gives false when refused.
bool CheckClaimedSize(std::uint64_t width, std::uint64_t height, std::uint64_t dataBytesNeeded,
                      std::size_t fileBytes, char (&message)[kMessageSize]) {
  if (width > static_cast<std::uint64_t>(Texture2D::kMaxSize) ||
      height > static_cast<std::uint64_t>(Texture2D::kMaxSize) ||
      !Texture2D::IsValidSize(static_cast<int>(width), static_cast<int>(height))) {
    std::snprintf(message, kMessageSize, "the image claims %llux%llu pixels, over the cap of %d a side and %lld in all",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), Texture2D::kMaxSize,
                  static_cast<long long>(Texture2D::kMaxPixels));
    return false;
  }
  if (dataBytesNeeded > fileBytes) {
    std::snprintf(message, kMessageSize, "the image claims %llux%llu pixels, more than its %zu bytes can hold",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), fileBytes);
    return false;
  }
  return true;
}

// Bottom-up row pointers into pixels: image row 0 is the top, ours the bottom.
template <class Row>
void PointRowsBottomUp(std::vector<Row>& rows, std::vector<Color32>& pixels, int width, int height) {
  rows.resize(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row)
    rows[static_cast<std::size_t>(row)] =
        reinterpret_cast<Row>(pixels.data() + static_cast<std::size_t>(height - 1 - row) * width);
}

// ---- PNG ------------------------------------------------------------------------------------

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  char message[kMessageSize] = "";
};

void PngRead(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->offset) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

[[noreturn]] void PngError(png_structp png, png_const_charp text) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, kMessageSize, "PNG: %s", text);
  png_longjmp(png, 1);
}

// Warnings are about ancillary chunks (a bad CRC, a bad gamma), which the decode drops; the
// picture itself stays sound.
void PngWarning(png_structp, png_const_charp) {}

bool RunPng(png_structp png, png_infop info, PngSource& source, DecodedImage& image, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, PngRead);
  // Our own cap gives the clearer message; libpng's checks stay for what lies beyond 2^31.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Text, colour profiles and unknown chunks are not used: skip them unread, so no compressed
  // text chunk is inflated for nothing.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  static const png_byte kSkipped[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  // The rows as stored, filter byte included, bound the deflate stream from below (interlacing
  // only adds to them).
  const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(png_get_channels(png, info)) * bitDepth;
  const std::uint64_t storedRow = 1 + (static_cast<std::uint64_t>(width) * bitsPerPixel + 7) / 8;
  const std::uint64_t dataBytesNeeded = storedRow * height / kMaxDeflateRatio;
  if (!CheckClaimedSize(width, height, dataBytesNeeded, source.bytes.size(), source.message)) return false;

  // Any layout to 8-bit RGBA, as stored: no gamma correction (the textures hold the file's values).
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  if (bitDepth == 16) png_set_strip_16(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * sizeof(Color32))
    png_error(png, "the rows do not convert to RGBA");

  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  PointRowsBottomUp(rows, image.pixels, image.width, image.height);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error) {
  PngSource source{bytes};
  // The header chunk comes first (libpng insists on it): refuse a claimed size from its bytes,
  // before libpng reads the chunks up to the image data. The full check follows once libpng
  // has read the header.
  static constexpr std::uint8_t kHeader[4] = {'I', 'H', 'D', 'R'};
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, kHeader, sizeof kHeader) == 0) {
    auto be32 = [&](std::size_t at) {
      return std::uint64_t{bytes[at]} << 24 | std::uint64_t{bytes[at + 1]} << 16 | std::uint64_t{bytes[at + 2]} << 8 |
             std::uint64_t{bytes[at + 3]};
    };
    const std::uint64_t width = be32(16), height = be32(20);
    if (width != 0 && height != 0 && !CheckClaimedSize(width, height, 0, bytes.size(), source.message)) {
      error = source.message;
      return false;
    }
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  struct Release {
    png_structp& png;
    png_infop& info;
    ~Release() { png_destroy_read_struct(&png, &info, nullptr); }
  } release{png, info};
  if (!info) {
    error = "PNG: out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  if (RunPng(png, info, source, image, rows)) return true;
  error = source.message;
  return false;
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so the library's pointer to it is a pointer to this
  std::jmp_buf jump;
  char message[kMessageSize];
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  std::snprintf(errors->message, kMessageSize, "JPEG: %s", text);
  std::longjmp(errors->jump, 1);
}

// Level -1 is a warning: corrupt data that libjpeg would paper over with grey. Refused.
// Other levels are trace messages.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegFail(cinfo);
}

struct JpegProgress {
  jpeg_progress_mgr manager;  // first, as above
  JpegErrors* errors;
};

void JpegCountScans(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
  std::snprintf(progress->errors->message, kMessageSize, "JPEG: more than %d scans", kMaxJpegScans);
  std::longjmp(progress->errors->jump, 1);
}

bool RunJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegProgress& progress,
             std::span<const std::uint8_t> bytes, DecodedImage& image, std::vector<JSAMPROW>& rows) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegWorkMemory;
  cinfo.progress = &progress.manager;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);

  if (cinfo.arith_code) {
    std::snprintf(errors.message, kMessageSize, "JPEG: arithmetic coding is not supported");
    return false;
  }
  // The header up to the first scan is read, so the sampling factors are known: at least one bit
  // per MCU of the first scan.
  const std::uint64_t mcuWidth = 8ull * static_cast<unsigned>(cinfo.max_h_samp_factor);
  const std::uint64_t mcuHeight = 8ull * static_cast<unsigned>(cinfo.max_v_samp_factor);
  const std::uint64_t mcus =
      ((cinfo.image_width + mcuWidth - 1) / mcuWidth) * ((cinfo.image_height + mcuHeight - 1) / mcuHeight);
  if (!CheckClaimedSize(cinfo.image_width, cinfo.image_height, mcus / 8, bytes.size(), errors.message)) return false;

  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != 4) {
    std::snprintf(errors.message, kMessageSize, "JPEG: the decoder gives no RGBA rows of the image's size");
    return false;
  }

  image.width = static_cast<int>(cinfo.output_width);
  image.height = static_cast<int>(cinfo.output_height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  PointRowsBottomUp(rows, image.pixels, image.width, image.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION left = cinfo.output_height - cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, left) == 0) {
      std::snprintf(errors.message, kMessageSize, "JPEG: the data ends early");
      return false;
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error) {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFail;
  errors.manager.emit_message = JpegMessage;
  JpegProgress progress{};
  progress.manager.progress_monitor = JpegCountScans;
  progress.errors = &errors;
  struct Release {
    jpeg_decompress_struct& cinfo;
    ~Release() { jpeg_destroy_decompress(&cinfo); }  // also after a failed create: mem is null then
  } release{cinfo};
  std::vector<JSAMPROW> rows;
  if (RunJpeg(cinfo, errors, progress, bytes, image, rows)) return true;
  error = errors.message;
  return false;
}

}  // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error) {
  // Decode into a scratch image, so a failure leaves the caller's untouched.
  DecodedImage decoded;
  bool ok = false;
  try {
    if (StartsAsPng(bytes))
      ok = DecodePng(bytes, decoded, error);
    else if (StartsAsJpeg(bytes))
      ok = DecodeJpeg(bytes, decoded, error);
    else
      error = "not a PNG or JPEG file";
  } catch (const std::bad_alloc&) {
    error = "out of memory for the image";
    ok = false;
  }
  if (ok) image = std::move(decoded);
  return ok;
}

}  // namespace Platform
