// BindingFlags: which members a reflection lookup considers. The type registry holds the members
// a type exposes, and they count as public instance members: a lookup finds them when the flags
// hold both Instance and Public. DeclaredOnly keeps a lookup to the type's own members, without
// its registered bases.
//
//   using Platform::BindingFlags;
//   auto all = BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic;
//   if (Platform::FindsRegisteredMembers(all)) ...;   // true
#pragma once

#include <cstdint>

namespace Platform {

enum class BindingFlags : std::uint32_t {
  Default = 0,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
};

constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr BindingFlags operator&(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) { return (flags & flag) == flag; }

// Whether a lookup with these flags sees the registered members.
constexpr bool FindsRegisteredMembers(BindingFlags flags) {
  return HasFlag(flags, BindingFlags::Instance) && HasFlag(flags, BindingFlags::Public);
}

}  // namespace Platform
