/*
 * Offers key derivation, Rijndael-256 in CBC mode, digests, random bytes and Base64 as functions
 * that take views of bytes and return buffers of their own. OpenSSL does the hashing and the
 * Base64 groups, the kernel supplies the randomness, and the block cipher comes from the
 * Rijndael256 class, on which the CBC chaining and padding are built here. Nothing is kept between
 * calls, so each encryption or decryption expands its key anew. Failures are thrown as
 * CryptoError, whose kind separates bad arguments from bad data. The encrypted result does not
 * contain the initialisation vector: the caller has to keep it for decryption.
 */
#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/crypto/Rijndael256.h"

namespace Platform {
namespace {

constexpr std::size_t kBlock = Crypto::kRijndael256BlockBytes;

// The CBC loops read 32 bytes through a bare pointer to the vector, so its length has to be
// checked before they start.
void RequireIv(Crypto::ByteView iv) {
  if (iv.size() != kBlock)
    throw CryptoError(CryptoErrorKind::BadArgument,
                      "Rijndael-256 CBC: the initialisation vector is 32 bytes long, not " +
                          std::to_string(iv.size()) + ".");
}

bool IsBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// '=' is left out on purpose of this test: Base64Decode counts it separately as padding.
bool IsBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

[[noreturn]] void ThrowNotBase64(const std::string& why) {
  throw CryptoError(CryptoErrorKind::NotBase64, "The text is not Base64: " + why + ".");
}

}  // namespace

// ---- Key derivation ----------------------------------------------------------------------------

Crypto::Bytes Crypto::Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length) {
  if (iterations < 1) throw CryptoError(CryptoErrorKind::BadArgument, "PBKDF2: at least one iteration is needed.");
  // OpenSSL takes these lengths as int, so the limits must be checked before the casts below
  // narrow them.
  if (length == 0 || length > static_cast<std::size_t>(INT_MAX))
    throw CryptoError(CryptoErrorKind::BadArgument, "PBKDF2: the key length must lie between 1 and INT_MAX bytes.");
  if (password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX))
    throw CryptoError(CryptoErrorKind::BadArgument, "PBKDF2: the password or salt is too long.");
  Bytes key(length);
  // OpenSSL reads a null password pointer as "no password": give it a valid one for empty input.
  static const char kEmpty = 0;
  const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
  static const unsigned char kNoSalt = 0;
  const unsigned char* saltBytes = salt.empty() ? &kNoSalt : salt.data();
  if (PKCS5_PBKDF2_HMAC_SHA1(pass, static_cast<int>(password.size()), saltBytes, static_cast<int>(salt.size()),
                             iterations, static_cast<int>(length), key.data()) != 1)
    throw CryptoError(CryptoErrorKind::Failure, "PBKDF2: the crypto library failed to derive the key.");
  return key;
}

// The characters are used as raw bytes, without a terminator or any change of encoding.
Crypto::Bytes Crypto::Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length) {
  return Pbkdf2HmacSha1(ByteView(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()), salt,
                        iterations, length);
}

// ---- Rijndael, 256-bit block -------------------------------------------------------------------

Crypto::Block256 Crypto::Rijndael256EncryptBlock(ByteView key, ByteView block) {
  // EncryptBlock gets only a pointer and reads 32 bytes from it, so a shorter view must be stopped
  // here.
  if (block.size() != kBlock)
    throw CryptoError(CryptoErrorKind::BadArgument,
                      "Rijndael-256: a block is 32 bytes long, not " + std::to_string(block.size()) + ".");
  CryptoInternal::Rijndael256 cipher(key);
  Block256 out;
  cipher.EncryptBlock(block.data(), out.data());
  return out;
}

Crypto::Block256 Crypto::Rijndael256DecryptBlock(ByteView key, ByteView block) {
  if (block.size() != kBlock)
    throw CryptoError(CryptoErrorKind::BadArgument,
                      "Rijndael-256: a block is 32 bytes long, not " + std::to_string(block.size()) + ".");
  CryptoInternal::Rijndael256 cipher(key);
  Block256 out;
  cipher.DecryptBlock(block.data(), out.data());
  return out;
}

Crypto::Bytes Crypto::Rijndael256CbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
  CryptoInternal::Rijndael256 cipher(key);
  RequireIv(iv);
  // PKCS#7: always 1 to 32 bytes of padding, each holding the padding's length.
  const std::size_t padding = kBlock - plain.size() % kBlock;
  // With 40 bytes of plain text, 40 % 32 is 8, the padding is 24 and the result is 64 bytes. A
  // plain text of 32 bytes gains a whole block of padding, and an empty one becomes a single block
  // of padding.
  Bytes out(plain.size() + padding);
  if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());
  std::memset(out.data() + plain.size(), static_cast<int>(padding), padding);
  // Points to the vector for the first block and then to the encrypted block just written in out,
  // so out must not be resized inside the loop.
  const std::uint8_t* previous = iv.data();
  for (std::size_t offset = 0; offset < out.size(); offset += kBlock) {
    std::uint8_t* block = out.data() + offset;
    for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= previous[i];
    // Encrypted in place, which EncryptBlock allows.
    cipher.EncryptBlock(block, block);
    previous = block;
  }
  return out;
}

Crypto::Bytes Crypto::Rijndael256CbcDecrypt(ByteView key, ByteView iv, ByteView cipherBytes) {
  CryptoInternal::Rijndael256 cipher(key);
  RequireIv(iv);
  // Encryption adds at least one byte of padding, so its result is never empty and always fills
  // whole blocks.
  if (cipherBytes.empty() || cipherBytes.size() % kBlock != 0)
    throw CryptoError(CryptoErrorKind::WrongLength,
                      "Rijndael-256 CBC: the cipher is " + std::to_string(cipherBytes.size()) +
                          " bytes long, not a whole non-zero number of 32-byte blocks.");
  Bytes out(cipherBytes.size());
  const std::uint8_t* previous = iv.data();
  for (std::size_t offset = 0; offset < cipherBytes.size(); offset += kBlock) {
    std::uint8_t* block = out.data() + offset;
    // Decrypted into a separate buffer, because the next block is combined with this block's
    // cipher bytes, which must still be unchanged then.
    cipher.DecryptBlock(cipherBytes.data() + offset, block);
    for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= previous[i];
    previous = cipherBytes.data() + offset;
  }
  // Checked without an early exit, so the time taken does not tell where the padding failed.
  const std::uint8_t padding = out.back();
  // The encryptor writes lengths from 1 to 32 only. The single | evaluates both comparisons, where
  // || could skip the second.
  unsigned bad = (padding == 0) | (padding > kBlock);
  // Capped at one block so that the loop stays inside out, which holds at least 32 bytes: a last
  // byte of 200 gives 32 checks, with bad already set.
  const std::size_t checked = padding > kBlock ? kBlock : padding;
  // For a last byte of 3, the last three bytes must all be 3; any difference leaves bits set in
  // bad.
  for (std::size_t i = 0; i < checked; ++i) bad |= out[out.size() - 1 - i] ^ padding;
  if (bad) {
    // Freeing the buffer would not clear it, so the decrypted bytes are wiped before the exception
    // leaves.
    Cleanse(out);
    throw CryptoError(CryptoErrorKind::BadPadding,
                      "Rijndael-256 CBC: the padding is invalid (another key, or altered data).");
  }
  // A message that was only padding shrinks to an empty result.
  out.resize(out.size() - padding);
  return out;
}

// ---- Digests and randomness --------------------------------------------------------------------

std::array<std::uint8_t, 16> Crypto::Md5(ByteView data) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int size = 0;
  static const unsigned char kNothing = 0;
  if (EVP_Digest(data.empty() ? &kNothing : data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size())
    throw CryptoError(CryptoErrorKind::Failure, "MD5: the crypto library failed to digest the data.");
  return digest;
}

std::array<std::uint8_t, 32> Crypto::HmacSha256(ByteView key, ByteView data) {
  // HMAC takes the key's length as int but the data's as size_t, so only the key needs a limit.
  if (key.size() > static_cast<std::size_t>(INT_MAX))
    throw CryptoError(CryptoErrorKind::BadArgument, "HMAC-SHA256: the key is too long.");
  std::array<std::uint8_t, 32> mac{};
  unsigned int size = 0;
  // A null key pointer means "the key set before" to OpenSSL: give it a valid one for an empty key.
  static const unsigned char kNothing = 0;
  if (HMAC(EVP_sha256(), key.empty() ? &kNothing : key.data(), static_cast<int>(key.size()),
           data.empty() ? &kNothing : data.data(), data.size(), mac.data(), &size) == nullptr ||
      size != mac.size())
    throw CryptoError(CryptoErrorKind::Failure, "HMAC-SHA256: the crypto library failed to digest the data.");
  return mac;
}

Crypto::Bytes Crypto::RandomBytes(std::size_t count) {
  Bytes bytes(count);
  // The kernel's generator directly: OpenSSL's would first build and seed its own generators
  // from it, a few milliseconds of the game's start-up for the first salt.
  for (std::size_t offset = 0; offset < count;) {
    // The kernel may return fewer bytes than asked for, so each pass requests the rest. With flags
    // 0 the call waits until the generator has been seeded.
    const ssize_t got = getrandom(bytes.data() + offset, count - offset, 0);
    // A signal interrupted the wait before any byte arrived: ask again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw CryptoError(CryptoErrorKind::Failure, "Random bytes: the system's secure generator is not available.");
    offset += static_cast<std::size_t>(got);
  }
  return bytes;
}

// ---- Base64 ------------------------------------------------------------------------------------

std::string Crypto::Base64Encode(ByteView bytes) {
  if (bytes.empty()) return {};
  // Four characters for each started group of three bytes: 5 bytes give 4 * ((5 + 2) / 3) = 8.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  // EVP_EncodeBlock takes an int length: encode in slices of whole 3-byte groups.
  constexpr std::size_t kSlice = 3 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kSlice) {
    const std::size_t slice = std::min(kSlice, bytes.size() - offset);
    // Each call also writes a terminating zero after its text. The next slice overwrites it, and
    // the last one falls on the string's own terminator.
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                        bytes.data() + offset, static_cast<int>(slice)));
  }
  text.resize(written);
  return text;
}

Crypto::Bytes Crypto::Base64Decode(std::string_view text) {
  // Checked here rather than left to EVP_DecodeBlock, which accepts some texts that are not
  // Base64 and does not say how much padding it dropped.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!IsBase64Blank(c)) compact.push_back(c);
  if (compact.size() % 4 != 0) ThrowNotBase64("its length is not a multiple of 4");
  std::size_t padding = 0;
  while (padding < compact.size() && padding < 3 && compact[compact.size() - 1 - padding] == '=') ++padding;
  // The count above goes up to 3, not 2, so that a third '=' is noticed here.
  if (padding > 2) ThrowNotBase64("it ends with more than two '='");
  for (std::size_t i = 0; i + padding < compact.size(); ++i) {
    if (compact[i] == '=') ThrowNotBase64("'=' stands before its end");
    if (!IsBase64Letter(compact[i])) ThrowNotBase64("it holds a character outside the Base64 alphabet");
  }
  if (compact.empty()) return {};
  // Three bytes for every four characters, the padding included: "QQ==" decodes to 3 bytes, of
  // which the last 2 are dropped, leaving "A".
  Bytes bytes(compact.size() / 4 * 3);
  // Slices are whole groups of four characters, so no group is split and the padding falls in the
  // last slice.
  constexpr std::size_t kSlice = 4 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < compact.size(); offset += kSlice) {
    const std::size_t slice = std::min(kSlice, compact.size() - offset);
    const int n = EVP_DecodeBlock(bytes.data() + written, reinterpret_cast<const unsigned char*>(compact.data() + offset),
                                  static_cast<int>(slice));
    if (n < 0) ThrowNotBase64("it does not decode");
    written += static_cast<std::size_t>(n);
  }
  // EVP_DecodeBlock writes the padded groups whole: drop the bytes that stand for '='.
  bytes.resize(written - padding);
  return bytes;
}

void Crypto::Cleanse(std::span<std::uint8_t> bytes) {
  // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not read
  // again.
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace Platform
