/*
 * Produces repeatable pseudo-random numbers from a 64-bit seed. Reseed expands the seed into the
 * four state words, Next advances them, and the double and range methods shape its output. The
 * functions in Random share one process-wide source, so each draw from it shifts what later
 * callers get.
 */
#include "platform/Random.h"

#include <random>

namespace Platform {
namespace {

// Advances x as well as returning a mixed word, so successive calls differ. The mixing is
// one-to-one, so even seed 0 cannot fill the state with zeros, from which Next would never escape.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

// xoshiro256**: small, fast, and the same stream on every compiler (std distributions are not).
void RandomSource::Reseed(std::uint64_t seed) {
  _seed = seed;
  std::uint64_t x = seed;
  for (auto& word : _state) word = SplitMix(x);
}

std::uint64_t RandomSource::Next() {
  const std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = Rotl(_state[3], 45);
  return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, giving multiples of 2^-53 from 0 up to
// but excluding 1.
double RandomSource::NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

int RandomSource::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its lower bound without consuming a draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracts in 64 bits because the width can exceed an int, as from -2000000000 to 2000000000.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: unbiased and portable.
  std::uint64_t x = Next() >> 32;
  std::uint64_t m = x * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span, the count of surplus draws. For span 6 it is 4, so low values 0 to 3
    // are redrawn. Being below span, it needs computing only when low is too.
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      x = Next() >> 32;
      m = x * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  // 24 bits over [0, 2^24] inclusive, so both ends can come out.
  const double t = static_cast<double>(Next() % ((1ull << 24) + 1)) / static_cast<double>(1ull << 24);
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

namespace Random {

RandomSource& Source() {
  // The fixed seed makes runs repeat until Seed or SeedFromEntropy is called.
  static RandomSource source(0x5EEDull);
  return source;
}

void Seed(std::uint64_t seed) { Source().Reseed(seed); }

std::uint64_t SeedFromEntropy() {
  std::random_device device;
  const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  Seed(seed);
  return seed;
}

std::uint64_t CurrentSeed() { return Source().Seed(); }

}  // namespace Random
}  // namespace Platform
