// SecurityService: the security-token service behind the simulated gateway. It
// answers the fingerprint report with an sdid and a token and serves the app-list
// operations, keeping one record per device.
//
// A report names its device by the sdid it carries, else by the randomized client id
// (fingerprint key "IC4") or the device identifier ("ID4") it reported before; an
// sdid the service never issued (one left by an earlier install) is adopted. The
// token stays the same while the device presents it and reports the same static
// fingerprint; a new fingerprint, or a report without the current token, gets a new
// one. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/gateway/GatewayCall.h"
#include "sim/gateway/GatewayReply.h"

namespace sim {

// What the service tells every device (the reply fields "wkeySwitch",
// "bugTrackSwitch", "appListVer" and the app-list command's "appListData").
struct SecuritySettings {
  std::string wkeySwitch = "100";  // token mode on, data mode off, gid off: the client's defaults
  std::string bugTrackSwitch = "1";
  std::string appListVer;
  std::string appListData;
};

struct SecurityDevice {
  std::string sdid;
  std::string token;
  int reports = 0;
  int tokensIssued = 0;
  platform::Value staticFacts;  // the last reported fingerprint without its dynamic keys
  platform::Value lastReport;   // the last report's request object as sent
  std::string appListScan;      // the "applist" of the last app-list re-get
};

class SecurityService {
 public:
  static constexpr const char* kReport = "orvipay.security.wkeyDFP.staticData.report";
  static constexpr const char* kAppListGet = "orvipay.security.wkeyDFP.appList.get";
  static constexpr const char* kAppListCmdGet = "orvipay.security.wkeyDFP.appListCmd.get";
  static constexpr const char* kAppListCmdReGet = "orvipay.security.wkeyDFP.appListCmd.reGet";
  // "resultCode" of the service's results.
  static constexpr const char* kResultOK = "0";
  static constexpr const char* kResultNoData = "DATA_EMPTY";        // a report without fingerprint
  static constexpr const char* kResultBadToken = "TOKEN_INVALID";  // unknown sdid or stale token

  GatewayReply report(const GatewayCall& call);
  // appList.get and appListCmd.get; reGet also keeps the device's scan result.
  GatewayReply appList(const GatewayCall& call);
  GatewayReply reGetAppList(const GatewayCall& call);

  void setSettings(SecuritySettings settings);
  SecuritySettings settings() const;
  std::optional<SecurityDevice> device(std::string_view sdid) const;
  std::vector<SecurityDevice> devices() const;  // in the order of their first report

 private:
  // Holds mutex_. The device a report with this claimed sdid and these keys names.
  SecurityDevice& deviceFor(const std::string& claimedSdid, const std::vector<std::string>& keys);
  GatewayReply answerAppList(const GatewayCall& call, bool keepScan);
  // Holds mutex_. The device when the request names a known sdid with its current token.
  SecurityDevice* authorised(const platform::Value& request);

  mutable std::mutex mutex_;
  SecuritySettings settings_;
  std::map<std::string, SecurityDevice, std::less<>> devices_;
  std::vector<std::string> order_;
  std::map<std::string, std::string> sdidByKey_;
};

}  // namespace sim
