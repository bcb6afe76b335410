// Crypto: the cryptography of the framework: PBKDF2-HMAC-SHA1 key derivation, Rijndael with a
// 256-bit block in CBC mode with PKCS#7 padding, MD5 digests, HMAC-SHA256, secure random bytes
// and Base64.
//
//   Platform::Crypto::Bytes key = Platform::Crypto::Pbkdf2HmacSha1(passPhrase, salt, 1000, 32);
//   Platform::Crypto::Bytes cipher = Platform::Crypto::Rijndael256CbcEncrypt(key, iv, plainBytes);
//   std::string text = Platform::Crypto::Base64Encode(cipher);
//
// PBKDF2, MD5, HMAC, random bytes and Base64 are OpenSSL's. OpenSSL offers only AES (Rijndael
// with the 128-bit block), so the 256-bit-block Rijndael is written here (Rijndael256.cpp)
// and checked against known-answer vectors of an independent implementation. It is a plain
// table implementation, not hardened against cache-timing observers: it protects values at rest,
// it is not meant for a network protocol.
//
// Every failure throws CryptoError with a kind and a message that names the problem; no message
// ever carries key material, pass phrases or plain texts. All functions are stateless and safe
// from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class CryptoErrorKind {
  NotBase64,    // the text holds something that is not Base64
  TooShort,     // fewer bytes than the format's fixed part
  WrongLength,  // cipher bytes that are not a whole, non-zero number of blocks
  BadPadding,   // PKCS#7 padding that does not check (wrong key, or altered data)
  BadArgument,  // a key, vector, size or count the operation cannot take
  Failure,      // the crypto library failed (out of memory, no entropy source)
};

class CryptoError : public std::runtime_error {
 public:
  CryptoError(CryptoErrorKind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
  CryptoErrorKind Kind() const { return _kind; }

 private:
  CryptoErrorKind _kind;
};

class Crypto {
 public:
  Crypto() = delete;

  using Bytes = std::vector<std::uint8_t>;
  using ByteView = std::span<const std::uint8_t>;

  // Rijndael's block in the 256-bit variant; keys are 16, 24 or 32 bytes.
  static constexpr std::size_t kRijndael256BlockBytes = 32;
  using Block256 = std::array<std::uint8_t, kRijndael256BlockBytes>;

  // --- Key derivation -------------------------------------------------------------------------
  // PBKDF2 (RFC 2898 / 8018) with HMAC-SHA1: `length` bytes from the password and salt.
  // BadArgument for iterations < 1 or length 0.
  static Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length);
  // The password's UTF-8 bytes as they are.
  static Bytes Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length);

  // --- Rijndael, 256-bit block ----------------------------------------------------------------
  // One block under the key. BadArgument for a key that is not 16, 24 or 32 bytes or a block
  // that is not 32 bytes.
  static Block256 Rijndael256EncryptBlock(ByteView key, ByteView block);
  static Block256 Rijndael256DecryptBlock(ByteView key, ByteView block);
  // CBC with PKCS#7 padding (1 to 32 bytes, a whole block for a plain text of whole blocks), so
  // the cipher is 32 bytes longer than the plain text rounded down to blocks. BadArgument for a
  // key as above or a vector that is not 32 bytes.
  static Bytes Rijndael256CbcEncrypt(ByteView key, ByteView iv, ByteView plain);
  // The plain bytes. WrongLength for a cipher that is empty or not whole blocks, BadPadding when
  // the padding does not check; BadArgument as above.
  static Bytes Rijndael256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher);

  // --- Digests and randomness -----------------------------------------------------------------
  static std::array<std::uint8_t, 16> Md5(ByteView data);
  // HMAC (RFC 2104) with SHA-256: the 32-byte keyed digest of the data.
  static std::array<std::uint8_t, 32> HmacSha256(ByteView key, ByteView data);
  // `count` bytes from the system's cryptographically secure generator; Failure when it has none.
  static Bytes RandomBytes(std::size_t count);

  // --- Base64 (RFC 4648, standard alphabet, padded) -------------------------------------------
  static std::string Base64Encode(ByteView bytes);
  // ASCII white space is skipped (line-wrapped encoders write it); anything else outside the
  // alphabet, a length that is not a multiple of 4, or '=' anywhere but in the last two places
  // is NotBase64.
  static Bytes Base64Decode(std::string_view text);

  // Overwrites secret bytes in a way the compiler cannot drop (keys after use).
  static void Cleanse(std::span<std::uint8_t> bytes);
};

}  // namespace Platform
