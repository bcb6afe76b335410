// SdkError: the error the ad-mediation SDK hands to its failure callbacks (a failed load, a
// failed show), with its numeric code and its description.
//
//   Platform::SdkError error{509, "Show Fail - No ads to show"};
//   std::string text = error.ToString();   // "509 : Show Fail - No ads to show"
//   if (error.code == Platform::SdkError::kNoFill) ...
#pragma once

#include <string>

namespace Platform {

struct SdkError {
  // Codes the stand-in uses for its own refusals; scripted errors may carry any code.
  static constexpr int kNoFill = 509;
  static constexpr int kNotInitialised = 508;
  static constexpr int kAlreadyShowing = 520;

  int code = 0;
  std::string description;

  // "code : description", the text form the SDK gives its errors.
  std::string ToString() const;
  bool operator==(const SdkError&) const = default;
};

}  // namespace Platform
