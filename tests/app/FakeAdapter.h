// A stand-in channel adapter for the shell's tests: it offers every operation the
// shell's calls may reach, records each call as its selector text and keeps the last
// role it was given. Put in place for the test's process with install().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aggregation/channel/TesselRoleInfo.h"
#include "aggregation/core/TesselChannelProtocol.h"

namespace apptest {

class FakeAdapter : public aggregation::TesselChannelProtocol {
 public:
  // Returns the same instance it registers as the default channel, so a test can set user and code
  // on it and read calls and role after the shell has run.
  static std::shared_ptr<FakeAdapter> install() {
    auto adapter = std::make_shared<FakeAdapter>();
    setDefaultChannel(adapter);
    return adapter;
  }

  // Callers that ask before calling always get a yes, so no operation is skipped for lack of
  // support.
  bool respondsToSelector(std::string_view) const override { return true; }

  // This and userId() just hand out their fields and leave no entry in calls, so reading them does
  // not disturb an expected call list.
  platform::Value channelCode() override { return code; }
  std::int64_t login() override { return note("login"); }
  std::int64_t logout() override { return note("logout"); }
  std::optional<std::string> userId() override { return user; }
  void updateRoleInfoWith(const aggregation::TesselRoleInfo& r) override {
    note("updateRoleInfoWith:");
    role = r;
  }
  // Stores the role just as the shorter overload does; only the recorded text tells which one was
  // called and with what flag.
  void updateRoleInfoWith(const aggregation::TesselRoleInfo& r, bool isCreate) override {
    note(std::string("updateRoleInfoWith:isCreate: ") + (isCreate ? "YES" : "NO"));
    role = r;
  }
  std::int64_t showToolBar(std::int64_t place) override { return note("showToolBar: " + std::to_string(place)); }
  std::int64_t hideToolBar() override { return note("hideToolBar"); }
  std::int64_t openURL(const std::string& url, platform::Application&) override {
    return note("openURL:application: " + url);
  }
  std::int64_t openURL(const std::string& url, const std::string& source, platform::Application&,
                       const platform::Value&) override {
    return note("openURL:sourceApplication:application:annotation: " + url + " " + source);
  }
  std::int64_t openURL(const std::string& url, platform::Application&, const platform::Value&) override {
    return note("openURL:application:options: " + url);
  }
  // Drops the 0 from note() and answers 2, so a caller can tell this result from that of the other
  // recorded operations.
  unsigned supportedInterfaceOrientationsForWindow(platform::Application&, platform::Window*) override {
    note("application:supportedInterfaceOrientationsForWindow:");
    return 2;
  }
  std::int64_t didRegisterForRemoteNotificationsWithDeviceToken(platform::Application&,
                                                                const std::string& token) override {
    return note("application:didRegisterForRemoteNotificationsWithDeviceToken: " + token);
  }
  std::int64_t applicationWillResignActive(platform::Application&) override {
    return note("applicationWillResignActive:");
  }
  std::int64_t applicationDidEnterBackground(platform::Application&) override {
    return note("applicationDidEnterBackground:");
  }
  std::int64_t applicationWillEnterForeground(platform::Application&) override {
    return note("applicationWillEnterForeground:");
  }
  std::int64_t applicationDidBecomeActive(platform::Application&) override {
    return note("applicationDidBecomeActive:");
  }
  std::int64_t applicationWillTerminate(platform::Application&) override { return note("applicationWillTerminate:"); }

  std::vector<std::string> calls;
  // Empty until the first role update; each later update replaces it, while calls keeps the full
  // sequence.
  std::optional<aggregation::TesselRoleInfo> role;
  std::optional<std::string> user;
  // Held as text, not as a number; a test may assign another Value to change what channelCode()
  // returns.
  platform::Value code = "977";

 private:
  // Appends in order of arrival and returns 0, which becomes the result of each operation that
  // returns note() directly.
  std::int64_t note(std::string call) {
    calls.push_back(std::move(call));
    return 0;
  }
};

}  // namespace apptest
