/*
 * Checks each setting of a gateway answer separately and writes the usable ones to user defaults.
 * An unusable value has a different effect per setting: the return page stays, the interval goes
 * back to its default, and the schemes are removed.
 */
#include "orvipay/entry/APConfig.h"

#include <optional>
#include <string>

#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"

namespace orvipay {

namespace {

// A number as its decimal text; text made of decimal digits, unsigned, as it is.
std::optional<std::string> intervalText(const platform::Value& v) {
  // Booleans are ruled out explicitly, so true or false falls through to the default interval.
  if (v.isNumber() && !v.isBool()) return v.stringValue();
  if (const std::string* s = v.string(); s && platform::isDecimalText(*s, false)) return *s;
  return std::nullopt;
}

}  // namespace

void APConfig::updateConfig(const platform::Value& config) {
  if (!config.isDictionary() || config.contains("error")) return;
  auto& defaults = platform::UserDefaults::standardUserDefaults();

  const platform::Value& tbreturl = config["tbreturl"];
  if (tbreturl.isString() && !tbreturl.string()->empty()) defaults.setObject(tbreturl, APayDefaultsKeys::kTbReturnUrl);

  // Written on every accepted answer: "15" is kept, while "-5" or a missing value stores "10".
  defaults.setObject(intervalText(config["configQueryInterval"]).value_or(kDefaultFetchInterval),
                     APayDefaultsKeys::kFetchConfigInterval);

  const platform::Value& launch = config["launchAppSwitch"];
  // An empty array is not this case: it stores an empty list.
  if (!launch.isArray()) {
    defaults.removeObjectForKey(APayDefaultsKeys::kLaunchSchemes);
    return;
  }
  platform::Value schemes = platform::Value::array();
  for (const platform::Value& entry : launch.asArray())
    if (entry["scheme"].isString()) schemes.push(entry["scheme"]);
  defaults.setObject(schemes, APayDefaultsKeys::kLaunchSchemes);
}

}  // namespace orvipay
