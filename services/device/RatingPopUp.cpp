/*
 * Shows the rating dialog unless a stored flag refuses it, and sets that flag from the dialog's
 * answer, so one final answer blocks later requests.
 */
#include "services/device/RatingPopUp.h"

#include <memory>
#include <stdexcept>

#include "backoffice/requests/DataSave.h"
#include "platform/Device.h"
#include "services/analytics/PopupEvents.h"
#include "services/device/NativeRateUS.h"

namespace Selvik::Services::MetaGame::Rating {

Platform::Promise<MESSAGE_STATE> RatingPopUp::ShowRatePopUp(const std::string& title, const std::string& message,
                                                            const std::string& location) {
  ExternalServices::Analytics::PopupEvents::ShowRatingPopUp(location);
  auto request = std::make_shared<NativeRateUS>(title, message);
  request->SetAppLink(AppPageUrl());
  if (Shell::DataSave::Get(kAlreadyRatedKey, false))
    return Platform::Promise<MESSAGE_STATE>::Rejected(std::runtime_error("Already rated app."));
  // The local pointer ends with this call; the listener added by InitRateUS keeps the request
  // alive until the answer.
  return request->InitRateUS().Then([](MESSAGE_STATE state) {
    if (state == MESSAGE_STATE::RATED || state == MESSAGE_STATE::DECLINED) Shell::DataSave::Set(kAlreadyRatedKey, true);
    // Handed on unchanged, so the caller's continuation sees the same answer.
    return state;
  });
}

std::string RatingPopUp::AppPageUrl() {
  return std::string(kStoreWebAddress) + "/store/apps/details?id=" + Platform::Device::ApplicationIdentifier();
}

}  // namespace Selvik::Services::MetaGame::Rating
