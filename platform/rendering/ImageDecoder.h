// ImageDecoder: PNG (libpng) and JPEG (libjpeg-turbo) files from outside bytes into RGBA pixels,
// for Texture2D::LoadImage. Bytes from the network or from stored JSON are untrusted:
//
//   Platform::DecodedImage image;
//   std::string error;
//   if (!Platform::DecodeImage(bytes, image, error)) Log::Error("no avatar: " + error);
//
// What is refused, with the reason in `error` and nothing allocated for the image:
// - bytes that start as neither a PNG nor a JPEG file (other formats are not read);
// - a header that claims a size outside Texture2D::IsValidSize (per side and in all);
// - a header that claims more pixels than the file could hold: deflate packs at most 1032 bytes
//   into one, and a Huffman-coded JPEG spends at least one bit per MCU (8 x 8 to 32 x 32
//   pixels). So what a file can make the game allocate grows with its length, not with what its
//   header claims: a 166-byte file gets a few megabytes at most;
// - damaged data. A decoder warning (a bad Huffman code, data that ends early) fails the decode:
//   a picture half made of grey filler is worse than none. Arithmetic-coded JPEGs, JPEGs with
//   more than kMaxJpegScans scans and JPEGs whose colours have no RGB conversion (CMYK) are
//   refused too.
// Both libraries report errors by longjmp back into the decoder, never by exit() or abort().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/rendering/Color.h"

namespace Platform {

struct DecodedImage {
  int width = 0;
  int height = 0;
  // width x height pixels, row after row from the image's bottom row up (the textures' order).
  std::vector<Color32> pixels;
};

// A progressive JPEG re-reads the whole picture for every scan; encoders write about ten.
// Past this many, a file only burns time.
inline constexpr int kMaxJpegScans = 100;

// Decodes a PNG or JPEG file. False, with the reason in error and image unchanged, when it cannot.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& error);

}  // namespace Platform
