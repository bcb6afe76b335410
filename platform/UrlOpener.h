// UrlOpener: which URLs Device::OpenURL hands on, and to what. Only web pages and store pages
// are opened (http, https and market URLs); the opener is a function installed by the app, so a
// test or a headless run records URLs and never starts a browser.
//
//   Platform::UrlOpener::Install(Platform::UrlOpener::OpenWithDesktop);   // a windowed app
//   Platform::UrlOpener::IsOpenable("market://details?id=com.example");   // true
//   Platform::UrlOpener::IsOpenable("file:///etc/passwd");                // false
//
// The desktop opener runs "xdg-open <url>" from an argument vector (posix_spawnp): no shell ever
// reads the URL, and since an accepted URL starts with its scheme it cannot pass for an option.
// Main-thread only, as Device::OpenURL; OpenWithDesktop itself is safe from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class UrlOpener {
 public:
  UrlOpener() = delete;

  // Hands an accepted URL to the system; false when it could not be handed on.
  using Opener = std::function<bool(const std::string& url)>;

  // Whether the URL may be opened: the scheme http, https or market (in any case) followed by
  // "://" and something more, and no control character anywhere.
  static bool IsOpenable(std::string_view url);

  // Installs the opener that Device::OpenURL calls; an empty one (the default) opens nothing.
  static void Install(Opener opener);
  // Calls the installed opener; false when there is none or it fails.
  static bool Open(const std::string& url);

  // Runs "xdg-open <url>" without a shell and reaps it in the background; false, with an error
  // line, when it could not be started. Refuses (false) a URL that IsOpenable refuses.
  static bool OpenWithDesktop(const std::string& url);
  // The same with another program (found on PATH unless it holds a '/'). With waitForExit, waits
  // for it and answers whether it exited with status 0.
  static bool OpenWith(const std::string& program, const std::string& url, bool waitForExit = false);
};

}  // namespace Platform
