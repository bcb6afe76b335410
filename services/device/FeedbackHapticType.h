// FeedbackHapticType: the kinds of haptic feedback the game asks for.
//
//   FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);
//   ToString(FeedbackHapticType::ImpactLight);   // "ImpactLight"
//   static_cast<int>(FeedbackHapticType::None);  // 7
#pragma once

#include <string_view>

namespace Selvik::ZTK::FeedbackHaptic {

// Names the kinds of haptic feedback and gives each its text. The numbers matter too:
// FeedbackHapticHandler::Init walks from SelectionChange to Success as integers, so renumbering
// changes which kinds are prepared.
enum class FeedbackHapticType : int {
  SelectionChange = 0,
  ImpactLight = 1,
  ImpactMedium = 2,
  ImpactHeavy = 3,
  Success = 4,
  Warning = 5,
  Failure = 6,
  None = 7,
};

inline std::string_view ToString(FeedbackHapticType type) {
  switch (type) {
    case FeedbackHapticType::SelectionChange: return "SelectionChange";
    case FeedbackHapticType::ImpactLight: return "ImpactLight";
    case FeedbackHapticType::ImpactMedium: return "ImpactMedium";
    case FeedbackHapticType::ImpactHeavy: return "ImpactHeavy";
    case FeedbackHapticType::Success: return "Success";
    case FeedbackHapticType::Warning: return "Warning";
    case FeedbackHapticType::Failure: return "Failure";
    case FeedbackHapticType::None: return "None";
  }
  // Reached only by a value cast from outside 0 to 7, such as 9, which then reads as None.
  return "None";
}

}  // namespace Selvik::ZTK::FeedbackHaptic
