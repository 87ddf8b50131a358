// An H5 pay-page URL on arbitrary text, against the build's vendor hosts: no crash;
// an order, when one is given, is one of the three forms and was recorded in user
// defaults as such; no order leaves user defaults untouched. Every order replaces
// both kept pages, so an earlier order's page never reaches this payment's result:
// an external-info or token order clears both, a trade order keeps exactly one (its
// return URL, else its success page). The first byte chooses whether a settings
// return page is stored first.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "orvipay/entry/APayH5PayOrder.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace Keys = orvipay::APayDefaultsKeys;

struct PayUrlApp {
  PayUrlApp() {
    root = std::filesystem::temp_directory_path() / ("fuzz_h5_pay_url." + std::to_string(::getpid()));
    platform::ProcessOptions options;
    options.deviceRoot = root / "device";
    // The build puts the payment SDK's settings beside the executable.
    options.bundleDir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "h5_pay_url_bundle";
    options.bundleId = "com.corv.fuzz";
    // The device root is thrown away: flushing every defaults write would only slow the fuzzer.
    options.durableWrites = false;
    process = std::make_unique<platform::Process>(options);
  }
  ~PayUrlApp() {
    process.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  std::unique_ptr<platform::Process> process;
};

}  // namespace

CORV_FUZZ_TARGET(h5_pay_url) {
  static PayUrlApp app;
  if (size == 0) return 0;
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  const orvipay::APayBuildConfig& config = orvipay::APayBuildConfig::current();
  if (data[0] & 1)
    defaults.setObject("https://tb.example/ok?id=$OrderId$", Keys::kTbReturnUrl);
  else
    defaults.removeObjectForKey(Keys::kTbReturnUrl);
  defaults.setObject("-", Keys::kReturnUrl);
  defaults.setObject("-", Keys::kSuccessReturnUrl);

  std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
  auto order = orvipay::APayH5PayOrder::fetchOrderInfoFromH5PayUrl(url, defaults, config);
  const std::string returnUrl = defaults.stringForKey(Keys::kReturnUrl).value_or("(none)");
  const std::string successUrl = defaults.stringForKey(Keys::kSuccessReturnUrl).value_or("(none)");
  if (!order) {
    if (returnUrl != "-" || successUrl != "-") std::abort();
    return 0;
  }
  if (order->starts_with("new_external_info==") || order->starts_with("_input_charset=")) {
    if (!returnUrl.empty() || !successUrl.empty()) std::abort();
  } else if (order->starts_with("trade_no=\"")) {
    if (returnUrl.empty() == successUrl.empty()) std::abort();
    // The order's id stands in for the placeholder, unless the URL itself brought one.
    if (successUrl.find("$OrderId$") != std::string::npos && url.find("$OrderId$") == std::string::npos) std::abort();
  } else {
    std::abort();
  }
  return 0;
}
