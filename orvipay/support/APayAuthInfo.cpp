/*
 * Builds the wallet's portal auth URL and the gateway's web auth order from the same three fields.
 * Both texts go through joined, which differs between them only in the parameter names, and each
 * adds its own fixed query. The fixed part comes first in the URL but last in the order.
 */
#include "orvipay/support/APayAuthInfo.h"

#include <utility>

namespace orvipay {

namespace {

constexpr const char* kPortalAuthBase = "orvipayauth://platformapi/startapp?";
constexpr const char* kPortalAuthQuery = "appId=20000122&approveType=005&scope=kuaijie&prodcutId=WAP_FAST_LOGIN";
constexpr const char* kWebAuthQuery = "view=wap&scope=kuaijie&login_goal=auth&prod_code=WAP_FAST_LOGIN";

// The "&" belongs to the later parts, so without the first part the text opens with
// "&": the form the wallet and the gateway have always been sent.
std::string joined(const char* first, const std::string& firstValue, const char* second,
                   const std::string& secondValue, const char* third, const std::string& thirdValue) {
  // With values "", "r" and "p" under the names of description(), the text is
  // "&redirectUri=r&pid=p"; with all three empty it is "".
  std::string text;
  if (!firstValue.empty()) text.append(first).append("=").append(firstValue);
  if (!secondValue.empty()) text.append("&").append(second).append("=").append(secondValue);
  if (!thirdValue.empty()) text.append("&").append(third).append("=").append(thirdValue);
  return text;
}

}  // namespace

APayAuthInfo::APayAuthInfo(std::string appID, std::string pid, std::string redirectUri)
    : appID(std::move(appID)), pid(std::move(pid)), redirectUri(std::move(redirectUri)) {}

std::string APayAuthInfo::description() const {
  return joined("thirdpartyId", appID, "redirectUri", redirectUri, "pid", pid);
}

std::string APayAuthInfo::wapDescription() const {
  return joined("app_id", appID, "redirect_url", redirectUri, "partner", pid);
}

std::string APayAuthInfo::portalAuthURL(const APayAuthInfo& info) {
  // The "&" is added whatever the description holds, so an empty first field gives "&&" at the
  // join.
  return std::string(kPortalAuthBase) + kPortalAuthQuery + "&" + info.description();
}

std::string APayAuthInfo::webAuthOrder(const APayAuthInfo& info) { return info.wapDescription() + "&" + kWebAuthQuery; }

}  // namespace orvipay
