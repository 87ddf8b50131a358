/*
 * Maps URL schemes to apps, in one table per process reached through current(). Schemes are
 * lower-cased when stored, removed and looked up, so case never matters.
 */
#include "platform/ui/InstalledApps.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"

namespace platform {

InstalledApps::InstalledApps() {
  for (const char* scheme : {"http", "https"}) install(scheme, "com.corv.browser", [](const std::string&) {});
}

InstalledApps& InstalledApps::current() { return Process::current().singleton<InstalledApps>(); }

// Installing a scheme again replaces its app.
void InstalledApps::install(const std::string& scheme, std::string bundleId, Handler handler) {
  apps_[toLower(scheme)] = App{std::move(bundleId), std::move(handler)};
}

void InstalledApps::uninstall(const std::string& scheme) { apps_.erase(toLower(scheme)); }

// The result points into the table, so it must not outlive the entry.
const InstalledApps::App* InstalledApps::appForScheme(std::string_view scheme) const {
  auto it = apps_.find(toLower(scheme));
  return it == apps_.end() ? nullptr : &it->second;
}

}  // namespace platform
