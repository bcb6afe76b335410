/*
 * Checks a Base64 encoder and decoder against fixed pairs of text in both directions, then feeds
 * the decoder line breaks and malformed text, which must come back as an empty optional.
 */
#include "core/json/internal/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Selvik::Tools::Extensions::internal::DecodeBase64;
using Selvik::Tools::Extensions::internal::EncodeBase64;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}};
  for (auto [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64(encoded), Bytes(plain));
  }
  // These bytes reach the two symbols beyond letters and digits: 00 FF FE encodes to AP/+, and the
  // lone 80 becomes gA plus two padding signs.
  const std::vector<std::uint8_t> high = {0x00, 0xFF, 0xFE, 0x80};
  EXPECT_EQ(EncodeBase64(high), "AP/+gA==");
  EXPECT_EQ(DecodeBase64("AP/+gA=="), high);
}

TEST(Base64, DecodingSkipsLineBreaksAndRefusesEverythingElse) {
  EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy\n"), Bytes("foobar"));
  for (const char* bad : {"Zm9", "Zm9v!", "Zg=a", "Z===", "Zg==Zg==", "Zm-v", "=Zm9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeBase64(bad).has_value());
  }
}

}  // namespace
