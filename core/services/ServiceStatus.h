// ServiceStatus: the outcome of a registry service's initialisation.
#pragma once

#include <cstdint>

namespace Selvik::Services {

enum class ServiceStatus : std::int32_t { SUCCESS = 0, FAILURE = 1, IN_PROGRESS = 2 };

inline const char* ToString(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::SUCCESS: return "SUCCESS";
    case ServiceStatus::FAILURE: return "FAILURE";
    case ServiceStatus::IN_PROGRESS: return "IN_PROGRESS";
  }
  return "UNKNOWN";
}

}  // namespace Selvik::Services
