// Random: the engine's one uniform random source. Seeded once per run (from --seed, or from the
// system's entropy), so a seeded run deals the same numbers every time. Not for secrets.
//
//   Platform::Random::Seed(42);
//   int chunk = Platform::Random::Range(0, 5);        // 0..4, upper end excluded
//   float power = Platform::Random::Range(0.2f, 1.f); // both ends included
#pragma once

#include <cstdint>

namespace Platform {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 0) { Reseed(seed); }
  void Reseed(std::uint64_t seed);
  std::uint64_t Next();              // 64 uniform bits
  double NextDouble();               // [0, 1)
  int Range(int minInclusive, int maxExclusive);         // min when max <= min
  float Range(float minInclusive, float maxInclusive);   // both ends included
  std::uint64_t Seed() const { return _seed; }

 private:
  std::uint64_t _seed = 0;
  std::uint64_t _state[4] = {};
};

namespace Random {
// Reseeds the shared source; tests call it to get a known stream.
void Seed(std::uint64_t seed);
// Seeds the shared source from the system's entropy; returns the seed used (for logs).
std::uint64_t SeedFromEntropy();
std::uint64_t CurrentSeed();
RandomSource& Source();

inline int Range(int minInclusive, int maxExclusive) { return Source().Range(minInclusive, maxExclusive); }
inline float Range(float minInclusive, float maxInclusive) { return Source().Range(minInclusive, maxInclusive); }
// A float in [0, 1], both ends included.
inline float Value() { return Source().Range(0.f, 1.f); }
}  // namespace Random

}  // namespace Platform
