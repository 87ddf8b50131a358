// A channel adapter for the aggregation core's tests: it offers the selectors a test
// gives it, answers with the facts the test sets and records every call it gets. A
// test installs one in its app, in front of the program's own adapter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aggregation/channel/TesselProductInfo.h"
#include "aggregation/channel/TesselRoleInfo.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "platform/foundation/Value.h"

namespace aggtest {

class FakeChannel : public aggregation::TesselChannelProtocol {
 public:
  // The selectors this system's adapter offers.
  static std::set<std::string> systemSelectors();

  // Makes a fake with these selectors the app's adapter.
  static std::shared_ptr<FakeChannel> install(std::set<std::string> selectors = systemSelectors());

  std::set<std::string> offered;
  std::vector<std::string> calls;  // selector texts, in call order
  std::optional<std::string> user, nick, session;
  platform::Value code = "977";
  platform::Value realName;
  std::int64_t result = 0;  // what the int operations answer
  std::int64_t type = 0;
  platform::Value initConfig;  // what initWithDictionary was given
  platform::Value dict;        // the last updateUserDict / updatePayDict
  std::string orderId;         // the last buyOrderId
  aggregation::TesselProductInfo product;
  aggregation::TesselRoleInfo role;  // the last buyOrderId or role report

  bool respondsToSelector(std::string_view selector) const override { return offered.count(std::string(selector)); }

  std::string channelName() override { return "fake"; }
  std::string channelVersion() override { return "9.9"; }
  platform::Value channelCode() override { return code; }
  std::string cpsChannelId() override { return note("cpsChannelId"), "cps7"; }
  std::int64_t initWithDictionary(const platform::Value& cfg, platform::Application&, const platform::Value&) override {
    initConfig = cfg;
    return note("initWithDictionary:application:didFinishLaunchingWithOptions:");
  }
  std::int64_t login() override { return note("login"); }
  std::int64_t logout() override { return note("logout"); }
  std::optional<std::string> userId() override { return user; }
  std::optional<std::string> userNick() override { return nick; }
  std::optional<std::string> sessionId() override { return session; }
  platform::Value realNameInfo() override { return realName; }
  std::int64_t realAuth() override { return note("realAuth"); }
  std::int64_t userType() override { return type; }
  void updateUserId(const platform::Value& v) override { note("updateUserId:" + v.description()); }
  void updateUserNick(const platform::Value& v) override { note("updateUserNick:" + v.description()); }
  void updateUserDict(const platform::Value& d) override { dict = d, note("updateUserDict:"); }
  void updatePayDict(const platform::Value& d) override { dict = d, note("updatePayDict:"); }
  void updateRoleInfoWith(const aggregation::TesselRoleInfo& r) override { role = r, note("updateRoleInfoWith:"); }
  void updateRoleInfoWith(const aggregation::TesselRoleInfo& r, bool isCreate) override {
    role = r, note(std::string("updateRoleInfoWith:isCreate:") + (isCreate ? "1" : "0"));
  }
  std::int64_t buyOrderId(const std::string& id, const aggregation::TesselProductInfo& p,
                          const aggregation::TesselRoleInfo& r) override {
    orderId = id, product = p, role = r;
    return note("buyOrderId:productInfo:roleInfo:");
  }
  std::int64_t enterUserCenter() override { return note("enterUserCenter"); }
  std::int64_t showToolBar(std::int64_t) override { return note("showToolBar:"); }
  std::int64_t hideToolBar() override { return note("hideToolBar"); }
  std::int64_t openURL(const std::string& url, platform::Application&) override {
    return note("openURL:application:" + url);
  }

 private:
  std::int64_t note(std::string call) {
    calls.push_back(std::move(call));
    return result;
  }
};

}  // namespace aggtest
