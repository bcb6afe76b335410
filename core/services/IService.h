// IService: a service created and initialised by the service registry.
//
//   class Clock : public Platform::Reflectable, public IService {
//     ServiceStatus Init() override { return ServiceStatus::SUCCESS; }
//     void Reset() override {}
//   };
#pragma once

#include "core/services/ServiceStatus.h"

namespace Selvik::Services {

class IService {
 public:
  virtual ~IService() = default;
  virtual ServiceStatus Init() = 0;
  virtual void Reset() = 0;
};

}  // namespace Selvik::Services
