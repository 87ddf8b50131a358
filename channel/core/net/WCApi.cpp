/*
 * Reads the two configured server addresses from the current ServerConfig at each call and builds
 * the Referer and the welcome page from the web host.
 */
#include "channel/core/net/WCApi.h"

#include "channel/core/VorlixLog.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/URL.h"

namespace channel::WCApi {

std::string sdkApiBase() { return platform::ServerConfig::current().url(kApiServerKey); }

std::string webHost() { return platform::ServerConfig::current().url(kWebServerKey); }

std::string webPayReferer() {
  std::string web = webHost();
  auto url = platform::URL::parse(web);
  if (!url || !url->host() || url->host()->empty()) {
    vorlixLog("the channel web host \"" + web + "\" names no host");
    return "";
  }
  return *url->host() + "://";
}

std::string boxWelcomePage() { return webHost() + kBoxWelcomePath; }

}  // namespace channel::WCApi
