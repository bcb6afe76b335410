/*
 * Pairs a request body with its matching Content-Type, for text, raw bytes and the two form
 * encodings. For multipart it first picks a random boundary that occurs in no part's name, file
 * name or value, then uses that one string in both header and body.
 */
#include "platform/HttpContent.h"

#include <random>

namespace Platform {
namespace {

std::string RandomBoundary() {
  // One generator per thread, seeded on first use, so no lock is needed.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string boundary = "----------------FormBoundary";
  // Both ends are included: 0 to 35 covers the 36 characters of kDigits without reaching its
  // terminating null.
  std::uniform_int_distribution<int> pick(0, 35);
  for (int i = 0; i < 24; ++i) boundary += kDigits[pick(generator)];
  return boundary;
}

bool OccursIn(const FormData& form, const std::string& boundary) {
  for (const auto& part : form.Parts())
    if (part.value.find(boundary) != std::string::npos ||
        part.name.find(boundary) != std::string::npos ||
        part.fileName.find(boundary) != std::string::npos)
      return true;
  return false;
}

}  // namespace

HttpContent HttpContent::Text(std::string text, std::string_view mediaType) {
  return HttpContent{std::string(mediaType) + "; charset=utf-8", std::move(text)};
}

HttpContent HttpContent::Bytes(std::string bytes, std::string contentType) {
  return HttpContent{std::move(contentType), std::move(bytes)};
}

HttpContent HttpContent::FormUrlEncoded(const FormData& form) {
  return HttpContent{"application/x-www-form-urlencoded", form.UrlEncoded()};
}

HttpContent HttpContent::Multipart(const FormData& form) {
  std::string boundary = RandomBoundary();
  // 24 random characters make a clash next to impossible; the check makes it impossible.
  while (OccursIn(form, boundary)) boundary = RandomBoundary();
  return HttpContent{"multipart/form-data; boundary=" + boundary, form.Multipart(boundary)};
}

}  // namespace Platform
