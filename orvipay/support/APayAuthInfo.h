// APayAuthInfo: what a host's authorisation names (its app id, partner id and
// redirect page), and the two texts built from it: the wallet's portal auth URL and
// the order that asks the gateway for web auth. A field counts only when non-empty;
// values go into the texts as they are, unescaped. A plain value: not synchronised.
#pragma once

#include <string>

namespace orvipay {

class APayAuthInfo {
 public:
  APayAuthInfo(std::string appID, std::string pid, std::string redirectUri);

  // "thirdpartyId=<appID>&redirectUri=<redirectUri>&pid=<pid>", each part only when set.
  std::string description() const;
  // "app_id=<appID>&redirect_url=<redirectUri>&partner=<pid>", each part only when set.
  std::string wapDescription() const;

  // The wallet's URL for portal auth, the description as its last query part.
  static std::string portalAuthURL(const APayAuthInfo& info);
  // The web auth order sent to the gateway when the wallet cannot be opened.
  static std::string webAuthOrder(const APayAuthInfo& info);

  std::string appID;
  std::string pid;
  std::string redirectUri;
};

}  // namespace orvipay
