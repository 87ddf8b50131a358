/*
 * Loads the build's fixed settings from the plist once, in the constructor, and serves them from
 * members that do not change afterwards. Failures are logged rather than reported to the caller,
 * so users of a setting must be ready for an empty value.
 */
#include "orvipay/support/APayBuildConfig.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace orvipay {

namespace {

constexpr const char* kAPayBuildConfigTag = "APayBuildConfig";

std::string readText(const platform::Value& config, const char* key) {
  const platform::Value& v = config[key];
  // A value of another type and an empty string both count as missing.
  if (v.isString() && !v.string()->empty()) return *v.string();
  platform::log(kAPayBuildConfigTag, std::string("orvipay.plist has no ") + key);
  return {};
}

std::vector<std::string> readTexts(const platform::Value& config, const char* key) {
  std::vector<std::string> texts;
  // Unusable entries are dropped without a log line and the rest keep their order; the log speaks
  // only when nothing is left.
  if (const platform::Value& list = config[key]; list.isArray())
    for (const platform::Value& v : list.asArray())
      if (v.isString() && !v.string()->empty()) texts.push_back(*v.string());
  if (texts.empty()) platform::log(kAPayBuildConfigTag, std::string("orvipay.plist has no ") + key);
  return texts;
}

}  // namespace

APayBuildConfig::APayBuildConfig(platform::Process& process) {
  platform::Bundle bundle(process);
  // Stays empty when the file is missing, unreadable or not a dictionary, so the reads below still
  // run and each logs its own key after the file's failure.
  platform::Value config;
  if (auto path = bundle.pathForResource(kResourceName, "plist")) {
    if (auto value = platform::PropertyList::readFile(*path); value && value->isDictionary())
      config = std::move(*value);
    else
      platform::log(kAPayBuildConfigTag,
                    "orvipay.plist unreadable: " + (value ? "not a dictionary" : value.error().description));
  } else {
    platform::log(kAPayBuildConfigTag, "orvipay.plist missing from the main bundle");
  }
  publicKey_ = readText(config, kPublicKeyKey);
  appStoreURL_ = readText(config, kAppStoreURLKey);
  expressAppStoreURL_ = readText(config, kExpressAppStoreURLKey);
  wapGatewayHost_ = readText(config, kWapGatewayHostKey);
  mobileCashierHost_ = readText(config, kMobileCashierHostKey);
  tradePayHosts_ = readTexts(config, kTradePayHostsKey);
  successPageURL_ = readText(config, kSuccessPageURLKey);
}

APayBuildConfig& APayBuildConfig::current() { return platform::Process::current().singleton<APayBuildConfig>(); }

}  // namespace orvipay
