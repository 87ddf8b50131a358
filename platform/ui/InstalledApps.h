// InstalledApps: the other apps on the device, found by the URL schemes they handle.
// An installed app is a handler that receives the URLs opened into it (the
// application calls it on the main queue). A browser ("com.corv.browser")
// handles "http" and "https" from the start. Schemes match without regard to case.
// Every URL handed to an app is recorded, for tests and the demo. One per Process;
// main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Process;

class InstalledApps {
 public:
  using Handler = std::function<void(const std::string& url)>;
  struct App {
    std::string bundleId;
    Handler handler;
  };

  InstalledApps();
  static InstalledApps& current();

  void install(const std::string& scheme, std::string bundleId, Handler handler);
  void uninstall(const std::string& scheme);
  const App* appForScheme(std::string_view scheme) const;
  bool isInstalled(std::string_view scheme) const { return appForScheme(scheme) != nullptr; }

  const std::vector<std::string>& openedURLs() const { return opened_; }
  void recordOpened(std::string url) { opened_.push_back(std::move(url)); }

 private:
  std::map<std::string, App> apps_;  // by lower-case scheme
  std::vector<std::string> opened_;
};

}  // namespace platform
