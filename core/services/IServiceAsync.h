// IServiceAsync: a service whose Init returns IN_PROGRESS and which raises OnInitialized with
// itself and its final status once its initialisation ends (possibly from inside Init).
//
//   ServiceStatus Init() override { fetch.Then([this] { OnInitialized.Invoke(this, SUCCESS); });
//                                   return ServiceStatus::IN_PROGRESS; }
#pragma once

#include "core/services/IService.h"
#include "platform/Event.h"

namespace Selvik::Services {

class IServiceAsync : public IService {
 public:
  Platform::Event<IServiceAsync*, ServiceStatus> OnInitialized;
};

}  // namespace Selvik::Services
