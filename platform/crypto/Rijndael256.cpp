/*
 * Encrypts and decrypts single 32-byte blocks with byte-wise steps and lookup tables built at
 * compile time. The constructor expands the key into 15 round keys; encryption walks through them
 * forwards and decryption backwards, undoing each step in turn. Both work on a local copy of the
 * block and wipe it afterwards, and the destructor wipes the round keys. After construction the
 * object is only read, so one cipher can serve many blocks.
 */
#include "platform/crypto/Rijndael256.h"

#include <cstring>

#include "platform/Crypto.h"

namespace Platform::CryptoInternal {
namespace {

constexpr std::size_t kColumns = 8;  // Nb: 32-bit columns of the 256-bit block
// ShiftRows offsets of rows 0..3 for an 8-column block.
constexpr std::size_t kShift[4] = {0, 1, 3, 4};

// Doubles a in the field: the bit shifted out at the top is folded back as 0x1b, so 0x80 becomes
// 0x1b and 0x02 becomes 0x04.
constexpr std::uint8_t XTime(std::uint8_t a) {
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  // Adds, by XOR, the doublings of a that b's bits select: 2 times 3 is 2 ^ 4 = 6.
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

// a^exponent by squaring: 16 products for the inverse's a^254 instead of 254, which keeps the
// table within every compiler's budget for constant evaluation.
constexpr std::uint8_t Power(std::uint8_t a, int exponent) {
  // For exponent 5, bits 0 and 2 are set, so the result is a times a^4.
  std::uint8_t result = 1;
  while (exponent) {
    if (exponent & 1) result = Multiply(result, a);
    a = Multiply(a, a);
    exponent >>= 1;
  }
  return result;
}

constexpr std::uint8_t RotateLeft(std::uint8_t b, int n) {
  return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

// The two tables undo each other: inverse[sbox[x]] is x.
struct Tables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::uint8_t, 256> inverse{};
};

// The S-box computed from its definition (multiplicative inverse, then the affine map) rather
// than typed in: 512 hand-copied bytes are where a table implementation usually goes wrong.
constexpr Tables MakeTables() {
  Tables tables;
  for (int value = 0; value < 256; ++value) {
    auto a = static_cast<std::uint8_t>(value);
    // a^254 is a's inverse in GF(2^8) (and 0 for 0).
    const std::uint8_t inverse = Power(a, 254);
    auto s = static_cast<std::uint8_t>(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^
                                       RotateLeft(inverse, 3) ^ RotateLeft(inverse, 4) ^ 0x63);
    tables.sbox[a] = s;
    // No two values share an s, so the 256 passes fill every entry of the inverse table.
    tables.inverse[s] = a;
  }
  return tables;
}

constexpr Tables kTables = MakeTables();
// Stops the build if the computation drifts: one entry tests the constant alone, the other the
// inverse and rotations too.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed, "S-box of the cipher");

using State = std::array<std::uint8_t, Rijndael256::kBlockBytes>;

// XOR undoes itself, so decryption uses this same step.
void AddRoundKey(State& state, const std::uint8_t* roundKey) {
  for (std::size_t i = 0; i < state.size(); ++i) state[i] ^= roundKey[i];
}

void SubBytes(State& state) {
  for (auto& b : state) b = kTables.sbox[b];
}

void InverseSubBytes(State& state) {
  for (auto& b : state) b = kTables.inverse[b];
}

void ShiftRows(State& state) {
  // A separate array, because moving bytes within state would overwrite some that are still to be
  // read. In row 2, for example, column 6 takes its byte from column (6 + 3) % 8 = 1.
  State shifted;
  for (std::size_t c = 0; c < kColumns; ++c)
    for (std::size_t r = 0; r < 4; ++r) shifted[4 * c + r] = state[4 * ((c + kShift[r]) % kColumns) + r];
  state = shifted;
}

void InverseShiftRows(State& state) {
  // The index expressions of ShiftRows with source and target swapped.
  State shifted;
  for (std::size_t c = 0; c < kColumns; ++c)
    for (std::size_t r = 0; r < 4; ++r) shifted[4 * ((c + kShift[r]) % kColumns) + r] = state[4 * c + r];
  state = shifted;
}

void MixColumns(State& state) {
  for (std::size_t c = 0; c < kColumns; ++c) {
    std::uint8_t* column = &state[4 * c];
    // All four bytes are saved first, since every result below depends on the old values. XTime(a)
    // ^ a is a times 3.
    const std::uint8_t a0 = column[0], a1 = column[1], a2 = column[2], a3 = column[3];
    column[0] = static_cast<std::uint8_t>(XTime(a0) ^ (XTime(a1) ^ a1) ^ a2 ^ a3);
    column[1] = static_cast<std::uint8_t>(a0 ^ XTime(a1) ^ (XTime(a2) ^ a2) ^ a3);
    column[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ XTime(a2) ^ (XTime(a3) ^ a3));
    column[3] = static_cast<std::uint8_t>((XTime(a0) ^ a0) ^ a1 ^ a2 ^ XTime(a3));
  }
}

void InverseMixColumns(State& state) {
  for (std::size_t c = 0; c < kColumns; ++c) {
    std::uint8_t* column = &state[4 * c];
    // Undoes MixColumns: a column 1, 0, 0, 0 is mixed to 2, 1, 1, 3, and the first row here gives
    // 28 ^ 11 ^ 13 ^ 27 = 1 again.
    const std::uint8_t a0 = column[0], a1 = column[1], a2 = column[2], a3 = column[3];
    column[0] = Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9);
    column[1] = Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13);
    column[2] = Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11);
    column[3] = Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14);
  }
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t> key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32)
    throw CryptoError(CryptoErrorKind::BadArgument,
                      "Rijndael: a key is 16, 24 or 32 bytes long, not " + std::to_string(key.size()) + ".");
  // The key schedule in 32-bit words (4 bytes, row order), Nb * (Nr + 1) of them.
  const std::size_t keyWords = key.size() / 4;
  // 8 * 15 = 120 words, which is the 480 bytes of _roundKeys.
  const std::size_t totalWords = kColumns * (kRounds + 1);
  std::uint8_t* w = _roundKeys.data();
  // The key itself forms the first words; each later word is derived from the one before it and
  // the one keyWords back.
  std::memcpy(w, key.data(), key.size());
  std::uint8_t roundConstant = 1;
  for (std::size_t i = keyWords; i < totalWords; ++i) {
    std::uint8_t temp[4];
    std::memcpy(temp, w + 4 * (i - 1), 4);
    if (i % keyWords == 0) {
      // Saved because temp[0] is overwritten before the rotation by one byte needs it for temp[3].
      const std::uint8_t first = temp[0];
      temp[0] = static_cast<std::uint8_t>(kTables.sbox[temp[1]] ^ roundConstant);
      temp[1] = kTables.sbox[temp[2]];
      temp[2] = kTables.sbox[temp[3]];
      temp[3] = kTables.sbox[first];
      roundConstant = XTime(roundConstant);
    } else if (keyWords > 6 && i % keyWords == 4) {
      // Only a 32-byte key, with 8 words, gets this extra substitution. Without the test for more
      // than 6 words, a 24-byte key would meet it too.
      for (auto& b : temp) b = kTables.sbox[b];
    }
    for (std::size_t j = 0; j < 4; ++j) w[4 * i + j] = static_cast<std::uint8_t>(w[4 * (i - keyWords) + j] ^ temp[j]);
  }
}

Rijndael256::~Rijndael256() { Crypto::Cleanse(_roundKeys); }

void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  State state;
  std::memcpy(state.data(), in, kBlockBytes);
  AddRoundKey(state, _roundKeys.data());
  for (int round = 1; round < kRounds; ++round) {
    SubBytes(state);
    ShiftRows(state);
    MixColumns(state);
    AddRoundKey(state, _roundKeys.data() + round * kBlockBytes);
  }
  // The last round has no MixColumns, so DecryptBlock starts without its inverse.
  SubBytes(state);
  ShiftRows(state);
  AddRoundKey(state, _roundKeys.data() + kRounds * kBlockBytes);
  std::memcpy(out, state.data(), kBlockBytes);
  Crypto::Cleanse(state);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  State state;
  std::memcpy(state.data(), in, kBlockBytes);
  AddRoundKey(state, _roundKeys.data() + kRounds * kBlockBytes);
  for (int round = kRounds - 1; round >= 1; --round) {
    // This step and the next could trade places: one only moves bytes, the other changes each byte
    // by its value alone.
    InverseShiftRows(state);
    InverseSubBytes(state);
    // Encryption mixed the columns before adding the key, so the key must come off before the
    // mixing is undone.
    AddRoundKey(state, _roundKeys.data() + round * kBlockBytes);
    InverseMixColumns(state);
  }
  // Undoes the first round's substitution and shift, after which round key 0, the first one added,
  // comes off last.
  InverseShiftRows(state);
  InverseSubBytes(state);
  AddRoundKey(state, _roundKeys.data());
  std::memcpy(out, state.data(), kBlockBytes);
  Crypto::Cleanse(state);
}

}  // namespace Platform::CryptoInternal
