// An H5 pay-page URL on arbitrary text, against the build's vendor hosts: no crash;
// an order, when one is given, is one of the three forms and was recorded in user
// defaults as such; no order leaves user defaults untouched. The first byte chooses
// whether a settings return page is stored first.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "orvipay/entry/APayH5PayOrder.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace Keys = orvipay::APayDefaultsKeys;

struct App {
  App() {
    root = std::filesystem::temp_directory_path() / ("fuzz_h5_pay_url." + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "bundle");
    std::filesystem::copy_file(std::filesystem::path(CORV_SOURCE_DIR) / "resources" / "orvipay.plist",
                               root / "bundle" / "orvipay.plist", std::filesystem::copy_options::overwrite_existing);
    platform::ProcessOptions options;
    options.deviceRoot = root / "device";
    options.bundleDir = root / "bundle";
    options.bundleId = "com.corv.fuzz";
    process = std::make_unique<platform::Process>(options);
  }
  ~App() {
    process.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  std::unique_ptr<platform::Process> process;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static App app;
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
    if (!returnUrl.empty() || successUrl != "-") std::abort();
  } else if (order->starts_with("trade_no=\"")) {
    if (returnUrl.empty() == (successUrl == "-")) std::abort();
    if (successUrl.find("$OrderId$") != std::string::npos) std::abort();
  } else {
    std::abort();
  }
  return 0;
}
