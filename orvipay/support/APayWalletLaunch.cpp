/*
 * Chooses the URL schemes to try for a wallet, builds the order payload and opens the first scheme
 * an app accepts. The list order is the order of preference.
 */
#include "orvipay/support/APayWalletLaunch.h"

#include "orvipay/support/NSStringAPEX.h"
#include "platform/ui/Application.h"

namespace orvipay {

std::string APayWalletLaunch::payload(std::string_view order, std::string_view fromScheme) {
  platform::Value json{{"dataString", order}, {"fromAppUrlScheme", fromScheme}, {"requestType", "SafePay"}};
  // Pretty-printed and with "/" escaped, as the system serializer writes it.
  return NSStringAPEX::urlStrWithUnencode(json.toJSON({.pretty = true, .escapeSlashes = true}));
}

std::string APayWalletLaunch::launchURL(std::string_view walletScheme, std::string_view payload) {
  // The payload is appended as it is, so it must already be in URL form, as payload() returns it.
  return std::string(walletScheme) + "://orvipayclient/?" + std::string(payload);
}

std::vector<std::string> APayWalletLaunch::schemesForArea(unsigned long long area) {
  if (area == 1) return {"orvipayhkmatrixbwf0cml3", "orvipayhk"};
  return {"orvipaymatrixbwf0cml3", "orvminipayauth"};
}

std::vector<std::string> APayWalletLaunch::chooseSchemes(bool dynamicLaunch, const platform::Value& storedSchemes,
                                                         unsigned long long area, bool expressGateway) {
  if (expressGateway) return {};
  // A stored array is final: if it is empty or holds no strings, the result is empty and the
  // area's schemes are not used instead.
  if (dynamicLaunch && storedSchemes.isArray()) {
    std::vector<std::string> schemes;
    for (const platform::Value& scheme : storedSchemes.asArray())
      if (scheme.isString()) schemes.push_back(*scheme.string());
    return schemes;
  }
  return schemesForArea(area);
}

std::optional<std::string> APayWalletLaunch::open(platform::Application& app, const std::vector<std::string>& schemes,
                                                  std::string_view payload) {
  for (const std::string& scheme : schemes) {
    std::string url = launchURL(scheme, payload);
    // A refused scheme only moves on to the next; an empty list, as for the express gateway,
    // returns nothing without asking the application.
    if (!app.canOpenURL(url)) continue;
    app.openURL(url);
    return url;
  }
  return std::nullopt;
}

}  // namespace orvipay
