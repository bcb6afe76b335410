/*
 * Logs each analytics call and appends a record of it to one in-memory list, in call order. The
 * three senders share that list, and it grows until ResetForTests empties it.
 */
#include "services/internal/AnalyticsSeam.h"

#include "core/logging/ShellLog.h"

namespace Selvik::Services::Seams {
namespace {

std::vector<SeamCall>& calls() {
  static std::vector<SeamCall> held;
  return held;
}

}  // namespace

void AnalyticsSeam::SendGamePlayEvent(const std::string& key, float value,
                                      std::vector<std::pair<std::string, std::string>> parameters) {
  // Only the key is logged; the value and parameters are found in the record alone.
  Shell::ShellLog::Log(Shell::LogSource::Analytics, "Gameplay event (analytics center not built in):", key);
  calls().push_back({SeamCall::Kind::GamePlayEvent, key, value, std::move(parameters)});
}

void AnalyticsSeam::SetUserProperty(const std::string& key, const std::string& value) {
  Shell::ShellLog::Log(Shell::LogSource::Analytics, "User property (analytics center not built in):", key);
  calls().push_back({SeamCall::Kind::UserProperty, key, 1, {{key, value}}});
}

void AnalyticsSeam::ShowRatingPopUp(const std::string& location) {
  Shell::ShellLog::Log(Shell::LogSource::Analytics, "Rating popup event (analytics center not built in):", location);
  calls().push_back({SeamCall::Kind::RatingPopUp, location, 1, {{"name", "rating"}, {"location", location}}});
}

// Refers to the live list, so later calls show through it and may move its elements; copy a record
// to keep it.
const std::vector<SeamCall>& AnalyticsSeam::Calls() { return calls(); }

void AnalyticsSeam::ResetForTests() { calls().clear(); }

}  // namespace Selvik::Services::Seams
