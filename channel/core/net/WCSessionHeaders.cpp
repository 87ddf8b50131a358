/*
 * Builds the headers that identify the device and the app, and formats errors for the log. The
 * defaults are put together afresh at each call from DeviceInfo and the app's Bundle, with
 * fallbacks where an info entry is missing, so callers can add to their own copy.
 */
#include "channel/core/net/WCSessionHeaders.h"

#include <cstdio>

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"

namespace channel {

namespace {

// A missing key and a value that is not a string both become "", which the caller takes as the
// sign to try its next source.
std::string infoText(const platform::Bundle& bundle, const char* key) {
  const platform::Value& v = bundle.objectForInfoDictionaryKey(key);
  return v.isString() ? *v.string() : "";
}

}  // namespace

platform::HttpHeaders WCSessionHeaders::defaults(platform::Process& process) {
  platform::DeviceInfo& device = process.singleton<platform::DeviceInfo>();
  platform::HttpHeaders headers;

  std::vector<std::string> languages;
  std::vector<std::string> preferred = device.preferredLanguages();
  for (std::size_t i = 0; i < preferred.size() && i < 6; ++i) {
    char q[16];
    // One significant digit is printed: index 0 gives "1", index 1 "0.9" and index 5, the last,
    // "0.5". Two languages thus read "en-US;q=1, fr-FR;q=0.9".
    std::snprintf(q, sizeof q, "%0.1g", 1.0 - static_cast<double>(i) * 0.1);
    languages.push_back(preferred[i] + ";q=" + q);
  }
  // With no preferred language the field is left out rather than sent empty.
  if (!languages.empty()) headers.set("Accept-Language", platform::joined(languages, ", "));

  platform::Bundle bundle(process);
  std::string app = infoText(bundle, "CFBundleExecutable");
  // The bundle identifier replaces a missing executable name, and the process's bundle id is the
  // last resort.
  if (app.empty()) app = bundle.bundleIdentifier().value_or(process.bundleId());
  std::string version = infoText(bundle, "CFBundleShortVersionString");
  if (version.empty()) version = infoText(bundle, "CFBundleVersion");
  char scale[32];
  // Two decimals are fixed, so a scale of 3 prints as "3.00".
  std::snprintf(scale, sizeof scale, "%0.2f", device.screen().scale);
  headers.set("User-Agent", app + "/" + version + " (" + device.model() + "; iOS " + device.systemVersion() +
                                "; Scale/" + scale + ")");
  return headers;
}

std::string WCSessionHeaders::describe(const platform::HttpError& error) {
  return "Error Domain=" + error.domain + " Code=" + std::to_string(error.codeValue()) + " \"" + error.description +
         "\"";
}

}  // namespace channel
