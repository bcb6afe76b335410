// ShopEvents: the analytics events of the shop: resources earned and spent, buying, unlocks.
// Each is one gameplay event of value 1.
//
//   ShopEvents::ResourcesEarned("coins", 50, "currency", "chest");   // "resources earned"
//   ShopEvents::FailBuy("club 3", "not enough coins");                // "error buy"
//   ShopEvents::UnlockSkin("pirate");                                 // "unlock" {"type": "skin"}
#pragma once

#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {

class ShopEvents {
 public:
  ShopEvents() = delete;

  // "resources earned" / "resources spent" with "name", "amount" (float), "itemType", "itemId".
  static void ResourcesEarned(std::string_view name, float amount, std::string_view itemType, std::string_view itemId);
  static void ResourcesSpent(std::string_view name, float amount, std::string_view itemType, std::string_view itemId);
  // "try buy" {"item"}.
  static void TryBuy(std::string_view item);
  // "buy" {"item"}.
  static void Bought(std::string_view item);
  // "error buy" {"item", "reason"}.
  static void FailBuy(std::string_view item, std::string_view failReason);
  // Unlock with the type "skin".
  static void UnlockSkin(std::string_view skinName);
  // "unlock" {"type", "name"}.
  static void Unlock(std::string_view type, std::string_view name);

 private:
  static void Resources(std::string_view type, std::string_view name, float amount, std::string_view itemType,
                        std::string_view itemId);
};

}  // namespace Selvik::Services::ExternalServices::Analytics
