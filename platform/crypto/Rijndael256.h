// Internal to platform/crypto: Rijndael with a 256-bit block (Nb = 8) and a 128-, 192- or
// 256-bit key, 14 rounds for every key size (Nr = max(Nk, Nb) + 6).
//
//   Rijndael256 cipher(key);                 // the key schedule, wiped when the object goes
//   cipher.EncryptBlock(in, out);            // 32 bytes each
//   cipher.DecryptBlock(out, back);
//
// Bytes map to the state column by column (byte i is row i % 4 of column i / 4), as in the
// cipher's definition. ShiftRows moves rows 1, 2 and 3 left by 1, 3 and 4 columns (the offsets
// of the 256-bit block; AES's 1, 2, 3 are those of the 128-bit block).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Platform::CryptoInternal {

class Rijndael256 {
 public:
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr int kRounds = 14;

  // Throws CryptoError (BadArgument) for a key that is not 16, 24 or 32 bytes.
  explicit Rijndael256(std::span<const std::uint8_t> key);
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  // `in` and `out` are 32 bytes each and may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  // One 32-byte round key per round and one before the first, laid out as the state.
  std::array<std::uint8_t, (kRounds + 1) * kBlockBytes> _roundKeys{};
};

}  // namespace Platform::CryptoInternal
