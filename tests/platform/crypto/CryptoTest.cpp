/*
 * Holds the crypto functions to known answers and to their refusals. The answers come from a JSON
 * file of vectors, read once through Vectors(), and from published values written in the code.
 * Tests turn hex or text into bytes with FromHex and BytesOf, run the function, and compare the
 * result as bytes or as the lower-case hex of ToHex. Bad input goes through KindOfFailure, which
 * turns the thrown CryptoError into its kind so that a test can compare it.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/JsonNode.h"

namespace {

using Platform::Crypto;
using Platform::CryptoError;
using Platform::CryptoErrorKind;
using Bytes = Crypto::Bytes;

// Known answers of an independent Rijndael-256 implementation, kept beside the tests.
const Platform::JsonNode& Vectors() {
  // A static local is filled on the first call and kept, so the file is read and parsed once
  // however many tests use it.
  static const Platform::JsonNode vectors = [] {
    // From tests/platform/crypto/CryptoTest.cpp, two parents up is tests/platform, and the file
    // lies in data below that. Moving this source to another depth breaks the path.
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "rijndael256_vectors.json";
    std::ifstream file(path);
    std::stringstream text;
    // A file that cannot be opened adds no characters, so Parse is then given an empty text.
    text << file.rdbuf();
    return Platform::JsonNode::Parse(text.str());
  }();
  return vectors;
}

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  // Two digits make one byte: "0a1f" gives 0x0a, 0x1f. The bound i + 1 < size drops an odd last
  // digit, so "abc" gives only 0xab. A pair that starts with no hex digit makes std::stoi throw.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <class Container>
std::string ToHex(const Container& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // Taking each element as an unsigned byte keeps both indexes within 0 to 15: 0x5a gives
  // digits[5] and digits[10], which is "5a".
  for (std::uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Only a CryptoError is caught; another exception leaves the helper and fails the test by itself.
CryptoErrorKind KindOfFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const CryptoError& error) {
    return error.Kind();
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
  // returned.
  ADD_FAILURE() << "no CryptoError was thrown";
  return CryptoErrorKind::Failure;
}

// The vector tests loop up to Count(), so with an empty list they would pass without checking
// anything. This test demands at least one entry in each list.
TEST(Crypto, VectorFileIsThere) {
  ASSERT_TRUE(Vectors().IsObject()) << "tests/platform/data/rijndael256_vectors.json is missing or not JSON";
  EXPECT_GT(Vectors()["ecb_single_block"].Count(), 0);
  EXPECT_GT(Vectors()["cbc_pkcs7"].Count(), 0);
  EXPECT_GT(Vectors()["string_encryption"]["vectors"].Count(), 0);
}

TEST(Crypto, Rijndael256EncryptsEachKnownBlockAndDecryptsItBack) {
  const auto cases = Vectors()["ecb_single_block"];
  for (int i = 0; i < cases.Count(); ++i) {
    SCOPED_TRACE("block vector " + std::to_string(i));
    const Bytes key = FromHex(cases[i]["key"].Value());
    const Bytes plain = FromHex(cases[i]["plain"].Value());
    const Crypto::Block256 cipher = Crypto::Rijndael256EncryptBlock(key, plain);
    EXPECT_EQ(ToHex(cipher), cases[i]["cipher"].Value());
    // Decryption gets the block just computed, not the one in the file, so a wrong encryption can
    // make this line fail as well.
    EXPECT_EQ(ToHex(Crypto::Rijndael256DecryptBlock(key, cipher)), cases[i]["plain"].Value());
  }
}

TEST(Crypto, CbcWithPkcs7MatchesEachKnownMessageAndDecryptsItBack) {
  const auto cases = Vectors()["cbc_pkcs7"];
  for (int i = 0; i < cases.Count(); ++i) {
    SCOPED_TRACE("CBC vector " + std::to_string(i));
    const Bytes key = FromHex(cases[i]["key"].Value());
    const Bytes iv = FromHex(cases[i]["iv"].Value());
    const Bytes plain = FromHex(cases[i]["plain_utf8_hex"].Value());
    const Bytes cipher = Crypto::Rijndael256CbcEncrypt(key, iv, plain);
    EXPECT_EQ(ToHex(cipher), cases[i]["cipher"].Value());
    // A whole block of padding follows a plain text of whole blocks (the empty one too).
    EXPECT_EQ(cipher.size(), (plain.size() / 32 + 1) * 32);
    EXPECT_EQ(Crypto::Rijndael256CbcDecrypt(key, iv, cipher), plain);
  }
}

// Rebuilds the string format stage by stage, so that a failure shows which stage went wrong: key
// from the pass phrase, then salt, IV and cipher joined and written as Base64, then the way back.
TEST(Crypto, EachStageOfTheStringFormatMatchesTheKnownCipherTexts) {
  const auto cases = Vectors()["string_encryption"]["vectors"];
  for (int i = 0; i < cases.Count(); ++i) {
    SCOPED_TRACE("string vector " + std::to_string(i));
    const Bytes salt = FromHex(cases[i]["salt"].Value());
    const Bytes iv = FromHex(cases[i]["iv"].Value());
    const std::string plain = cases[i]["plain"].Value();

    // SHA-1 gives 20 bytes at a time, so a 32-byte key needs two derived blocks, the second cut to
    // 12 bytes. The RFC vectors below ask for 20 bytes and reach only the first block.
    const Bytes key = Crypto::Pbkdf2HmacSha1(cases[i]["pass_phrase"].Value(), salt, 1000, 32);
    EXPECT_EQ(ToHex(key), cases[i]["derived_key"].Value());

    Bytes whole = salt;
    whole.insert(whole.end(), iv.begin(), iv.end());
    const Bytes cipher = Crypto::Rijndael256CbcEncrypt(key, iv, BytesOf(plain));
    whole.insert(whole.end(), cipher.begin(), cipher.end());
    EXPECT_EQ(Crypto::Base64Encode(whole), cases[i]["cipher_text_base64"].Value());

    const Bytes decoded = Crypto::Base64Decode(cases[i]["cipher_text_base64"].Value());
    // 96 is 32 bytes of salt, 32 of IV and at least one cipher block of 32. It has to be an
    // ASSERT, because subspan past the end of a shorter result is undefined behaviour.
    ASSERT_GE(decoded.size(), 96u);
    // The views point into decoded and own nothing. Bytes 0 to 31 are the salt, 32 to 63 the IV,
    // and the cipher starts at 64.
    const Bytes back = Crypto::Rijndael256CbcDecrypt(key, Crypto::ByteView(decoded).subspan(32, 32),
                                                     Crypto::ByteView(decoded).subspan(64));
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
  }
}

TEST(Crypto, Pbkdf2HmacSha1MatchesTheStandardVectors) {
  // RFC 6070.
  EXPECT_EQ(ToHex(Crypto::Pbkdf2HmacSha1("password", BytesOf("salt"), 1, 20)), "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6");
  EXPECT_EQ(ToHex(Crypto::Pbkdf2HmacSha1("password", BytesOf("salt"), 2, 20)), "ea600e44311f192490414fa62d3027f05da0c066");
  EXPECT_EQ(ToHex(Crypto::Pbkdf2HmacSha1("password", BytesOf("salt"), 4096, 20)),
            "4b007901b765489abead49d926f721d065a429c1");
}

TEST(Crypto, Pbkdf2RefusesCountsItCannotTake) {
  // Zero rounds and a zero output length are tried one at a time, with the other argument valid,
  // so each has to be refused for itself.
  EXPECT_EQ(KindOfFailure([] { Crypto::Pbkdf2HmacSha1("p", BytesOf("s"), 0, 32); }), CryptoErrorKind::BadArgument);
  EXPECT_EQ(KindOfFailure([] { Crypto::Pbkdf2HmacSha1("p", BytesOf("s"), 1, 0); }), CryptoErrorKind::BadArgument);
  // Empty password and salt are legal inputs.
  EXPECT_EQ(Crypto::Pbkdf2HmacSha1("", {}, 1, 32).size(), 32u);
}

TEST(Crypto, Rijndael256TakesEveryKeySizeOfTheCipherAndNoOther) {
  const Bytes block(32, 0x5a);
  for (std::size_t size : {16u, 24u, 32u}) {
    SCOPED_TRACE("key of " + std::to_string(size) + " bytes");
    const Bytes key(size, 0x11);
    EXPECT_EQ(ToHex(Crypto::Rijndael256DecryptBlock(key, Crypto::Rijndael256EncryptBlock(key, block))), ToHex(block));
  }
  // The lengths 15, 31 and 33 sit right beside accepted ones, so a key may be neither padded nor
  // cut to fit.
  for (std::size_t size : {0u, 15u, 31u, 33u, 64u}) {
    SCOPED_TRACE("key of " + std::to_string(size) + " bytes");
    const Bytes key(size, 0x11);
    EXPECT_EQ(KindOfFailure([&] { Crypto::Rijndael256EncryptBlock(key, block); }), CryptoErrorKind::BadArgument);
  }
  // The block here is 32 bytes, not the 16 of AES. A 16-byte block is refused, and so is a 16-byte
  // IV in the next check, each with a valid 32-byte key.
  EXPECT_EQ(KindOfFailure([&] { Crypto::Rijndael256EncryptBlock(Bytes(32), Bytes(16)); }), CryptoErrorKind::BadArgument);
  EXPECT_EQ(KindOfFailure([&] { Crypto::Rijndael256CbcEncrypt(Bytes(32), Bytes(16), block); }),
            CryptoErrorKind::BadArgument);
}

TEST(Crypto, CbcDecryptRefusesCiphersThatAreNotWholeBlocksOrWhosePaddingDoesNotCheck) {
  const Bytes key(32, 1), otherKey(32, 2), iv(32, 3);
  // The text has 11 bytes, so 21 bytes of padding fill it up to exactly one block. The cases cut
  // and extend that block by one byte.
  const Bytes cipher = Crypto::Rijndael256CbcEncrypt(key, iv, BytesOf("player data"));
  struct Case {
    const char* what;
    Bytes key;
    Bytes cipher;
    CryptoErrorKind kind;
  };
  Bytes altered = cipher;
  // Changing one bit of the only cipher block garbles the whole decrypted block, its padding
  // included. Garbled bytes can still end in valid padding by chance, for example in a single
  // 0x01, so after changing the keys, the IV or the text check that these cases still fail as
  // expected.
  altered.back() ^= 0x01;
  const Case cases[] = {
      {"empty cipher", key, {}, CryptoErrorKind::WrongLength},
      {"31 bytes", key, Bytes(cipher.begin(), cipher.begin() + 31), CryptoErrorKind::WrongLength},
      {"33 bytes", key, [&] { Bytes b = cipher; b.push_back(0); return b; }(), CryptoErrorKind::WrongLength},
      {"another key", otherKey, cipher, CryptoErrorKind::BadPadding},
      {"altered last byte", key, altered, CryptoErrorKind::BadPadding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KindOfFailure([&] { Crypto::Rijndael256CbcDecrypt(c.key, iv, c.cipher); }), c.kind);
  }
}

TEST(Crypto, PaddingOfEveryLengthRoundTrips) {
  const Bytes key(32, 7), iv(32, 9);
  // 0 to 65 crosses the block border twice: 31 bytes give 32, 32 give 64, 63 give 64, and 64 give
  // 96.
  for (std::size_t length = 0; length <= 65; ++length) {
    SCOPED_TRACE("plain of " + std::to_string(length) + " bytes");
    Bytes plain(length);
    // Stepping by 7 gives a different value at each position up to 65, so lost or swapped bytes
    // show in the comparison.
    for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const Bytes cipher = Crypto::Rijndael256CbcEncrypt(key, iv, plain);
    EXPECT_EQ(cipher.size(), (length / 32 + 1) * 32);
    EXPECT_EQ(Crypto::Rijndael256CbcDecrypt(key, iv, cipher), plain);
  }
}

TEST(Crypto, Base64EncodesAndDecodesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(Crypto::Base64Encode(BytesOf(plain)), encoded);
    EXPECT_EQ(Crypto::Base64Decode(encoded), BytesOf(plain));
  }
  // Line-wrapped text decodes as the text without its blanks.
  EXPECT_EQ(Crypto::Base64Decode("Zm9v\r\nYmFy\n"), BytesOf("foobar"));
}

TEST(Crypto, Base64RefusesTextThatIsNotBase64) {
  // The texts break different rules: a length that is no multiple of four ("Zm9v YmE" has seven
  // characters besides the blank), a foreign character, padding in front, in the middle or alone,
  // and "Z===", whose single digit carries 6 bits and so no whole byte. The last one ends in bytes
  // above 0x7f, which are negative where char is signed.
  for (const char* text : {"Zg=", "Zm9", "Zm9v!", "Zm9v YmE", "=Zm9", "Zg===", "Z===", "Zm=v", "====", "Zm9v\xc3\xa9"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(KindOfFailure([&] { Crypto::Base64Decode(text); }), CryptoErrorKind::NotBase64);
  }
}

TEST(Crypto, Md5MatchesTheStandardDigests) {
  // RFC 1321, appendix A.5.
  EXPECT_EQ(ToHex(Crypto::Md5({})), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ToHex(Crypto::Md5(BytesOf("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ToHex(Crypto::Md5(BytesOf("message digest"))), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Crypto, HmacSha256MatchesTheStandardVectors) {
  // RFC 4231, test cases 1, 2, 3 and 6 (a key longer than the block is hashed first).
  struct Case {
    Bytes key;
    Bytes data;
    const char* mac;
  };
  const std::vector<Case> cases = {
      {Bytes(20, 0x0b), BytesOf("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {BytesOf("Jefe"), BytesOf("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {Bytes(131, 0xaa), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mac);
    EXPECT_EQ(ToHex(Crypto::HmacSha256(c.key, c.data)), c.mac);
  }
  // Empty key and data are valid input.
  EXPECT_EQ(ToHex(Crypto::HmacSha256({}, {})), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Crypto, RandomBytesGiveTheCountAskedAndDifferEachTime) {
  // Asking for no bytes is legal and gives an empty result, not an error.
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());
  const Bytes first = Crypto::RandomBytes(32), second = Crypto::RandomBytes(32);
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);  // equal with probability 2^-256
}

}  // namespace
