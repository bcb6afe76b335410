/*
 * Turns shop actions into gameplay events. The public methods choose the key and the parameters,
 * and all of them end in Send, which looks up the center and passes the event on with value 1. The
 * two resource methods get there through Resources, the skin unlock through Unlock.
 */
#include "services/analytics/ShopEvents.h"

#include <string>

#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/internal/CenterLookup.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

// Takes the key and the map by value so that both can be moved on to the center; without a center
// they are discarded.
void Send(std::string key, ParameterMap parameters) {
  AnalyticsCenter* center = internal::FindCenter("ShopEvents");
  if (!center) return;
  center->SendGamePlayEvent(std::move(key), 1, std::move(parameters));
}

}  // namespace

void ShopEvents::Resources(std::string_view type, std::string_view name, float amount, std::string_view itemType,
                           std::string_view itemId) {
  // The type ends the key, so "earned" gives "resources earned". The amount travels as a
  // parameter, while the event's own value stays 1.
  Send("resources " + std::string(type), {{"name", name}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
}

void ShopEvents::ResourcesEarned(std::string_view name, float amount, std::string_view itemType,
                                 std::string_view itemId) {
  Resources("earned", name, amount, itemType, itemId);
}

void ShopEvents::ResourcesSpent(std::string_view name, float amount, std::string_view itemType,
                                std::string_view itemId) {
  Resources("spent", name, amount, itemType, itemId);
}

void ShopEvents::TryBuy(std::string_view item) { Send("try buy", {{"item", item}}); }

void ShopEvents::Bought(std::string_view item) { Send("buy", {{"item", item}}); }

void ShopEvents::FailBuy(std::string_view item, std::string_view failReason) {
  Send("error buy", {{"item", item}, {"reason", failReason}});
}

void ShopEvents::UnlockSkin(std::string_view skinName) { Unlock("skin", skinName); }

void ShopEvents::Unlock(std::string_view type, std::string_view name) {
  Send("unlock", {{"type", type}, {"name", name}});
}

}  // namespace Selvik::Services::ExternalServices::Analytics
