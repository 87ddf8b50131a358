#include "platform/ui/InstalledApps.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Process.h"

namespace platform {

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
}  // namespace

InstalledApps::InstalledApps() {
  for (const char* scheme : {"http", "https"}) install(scheme, "com.apple.mobilesafari", [](const std::string&) {});
}

InstalledApps& InstalledApps::current() { return Process::current().singleton<InstalledApps>(); }

void InstalledApps::install(const std::string& scheme, std::string bundleId, Handler handler) {
  apps_[lower(scheme)] = App{std::move(bundleId), std::move(handler)};
}

void InstalledApps::uninstall(const std::string& scheme) { apps_.erase(lower(scheme)); }

const InstalledApps::App* InstalledApps::appForScheme(std::string_view scheme) const {
  auto it = apps_.find(lower(scheme));
  return it == apps_.end() ? nullptr : &it->second;
}

}  // namespace platform
