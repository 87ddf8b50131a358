// APayBuildConfig: what the payment SDK build fixes, read from the main bundle's
// "orvipay.plist": the gateway's built-in public key ("OrvipayPublicKey", Base64 of a
// DER SubjectPublicKeyInfo), the App Store pages of the wallet and of the vendor's
// express-payment app, the vendor web hosts whose pay pages the SDK takes over, and
// the success page shown after a taken-over payment without a return page.
// A missing file or key reads as "" (an empty list) and is logged once, naming what
// is missing: with no built-in key nothing can be sealed for the gateway until it
// sends a key itself; with no hosts no pay page is taken over.
// Read once per process; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Process;
}  // namespace platform

namespace orvipay {

class APayBuildConfig {
 public:
  static constexpr const char* kResourceName = "orvipay";  // orvipay.plist
  static constexpr const char* kPublicKeyKey = "OrvipayPublicKey";
  static constexpr const char* kAppStoreURLKey = "OrvipayAppStoreURL";
  static constexpr const char* kExpressAppStoreURLKey = "OrvipayExpressAppStoreURL";
  static constexpr const char* kWapGatewayHostKey = "OrvipayWapGatewayHost";
  static constexpr const char* kMobileCashierHostKey = "OrvipayMobileCashierHost";
  static constexpr const char* kTradePayHostsKey = "OrvipayTradePayHosts";  // array of two
  static constexpr const char* kSuccessPageURLKey = "OrvipaySuccessPageURL";  // holds "$OrderId$"

  explicit APayBuildConfig(platform::Process& process);
  static APayBuildConfig& current();

  const std::string& builtInPublicKey() const { return publicKey_; }
  const std::string& appStoreURL() const { return appStoreURL_; }
  const std::string& expressAppStoreURL() const { return expressAppStoreURL_; }
  const std::string& wapGatewayHost() const { return wapGatewayHost_; }
  const std::string& mobileCashierHost() const { return mobileCashierHost_; }
  const std::vector<std::string>& tradePayHosts() const { return tradePayHosts_; }
  const std::string& successPageURL() const { return successPageURL_; }

 private:
  std::string publicKey_;
  std::string appStoreURL_;
  std::string expressAppStoreURL_;
  std::string wapGatewayHost_;
  std::string mobileCashierHost_;
  std::vector<std::string> tradePayHosts_;
  std::string successPageURL_;
};

}  // namespace orvipay
