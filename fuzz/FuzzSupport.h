// FuzzSupport: what every fuzz target shares. A broken property is reported as a crash, so that
// libFuzzer keeps the input:
//
//   FUZZ_CHECK(again == text, "the written text does not read back as itself");
//
// Log lines go to a sink that drops them: a target rejects most inputs, and each rejection logs.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"

#define FUZZ_CHECK(condition, what)                                                    \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

namespace FuzzSupport {

inline void SilenceLog() { Platform::Log::AddSink([](Platform::LogLevel, std::string_view) {}); }

}  // namespace FuzzSupport
