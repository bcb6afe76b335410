// GeoBridge: the stand-in for the maker's Android geolocation bridge (a class of the package
// com.selvik.plintarandroid.geolocation, outside this system), which alone decides whether the
// device lies in the consent region. It is created with no arguments and each operation takes
// the current activity first, as the Android object does. A desktop has no such library: the
// answers are settings, read from the resource "Device/GeoBridge" when present and settable by
// the app and by tests, which can also make every call fail and read back the calls made.
//
//   Platform::GeoBridge bridge;
//   bool inRegion = bridge.isInEurope(Platform::GeoBridge::CurrentActivity());
//   Platform::GeoBridge::Settings().isInEurope = true;   // tests: a device in the region
//
// The calls are safe from any thread; change Settings() from one thread only (the main one).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Platform {

// The activity the engine's Android player class holds in its static field "currentActivity".
struct GeoActivity {
  std::string name;
};

struct GeoBridgeSettings {
  // Whether the device lies in the consent region.
  bool isInEurope = false;
  // ISO 3166 country code, upper case ("FR").
  std::string isoCode = "US";
  // IANA time-zone name ("Europe/Paris").
  std::string timeZone = "America/New_York";
};

// What a failed call into the library throws (a missing library, an exception on its side).
class GeoBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One call made on a bridge object: the operation's name and the activity it was given.
struct GeoBridgeCall {
  std::string operation;
  std::string activity;
};

class GeoBridge {
 public:
  static constexpr const char* kPackage = "com.selvik.plintarandroid.geolocation";

  GeoBridge();

  bool isInEurope(const GeoActivity& activity) const;
  std::string getIsoCode(const GeoActivity& activity) const;
  std::string getTimeZone(const GeoActivity& activity) const;

  // The engine's current activity.
  static GeoActivity CurrentActivity();

  // The live answers; loaded from resources on first use.
  static GeoBridgeSettings& Settings();
  // From now on every call throws GeoBridgeError with the reason; an empty reason ends that.
  static void FailCalls(std::string reason);
  // Calls made since the last reset, in order, and the number of bridge objects created.
  static std::vector<GeoBridgeCall> Calls();
  static int CreatedBridges();
#ifdef PARVENZA_TEST_HOOKS
  // Tests: settings from resources again, no failure, no calls recorded.
  static void ResetForTests();
#endif
};

}  // namespace Platform
