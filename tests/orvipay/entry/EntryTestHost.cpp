/*
 * Plays the merchant app around the payment facade. Construction can write an Info.plist and
 * launch the application with a delegate that logs life-cycle calls and forwards return URLs. A
 * payment started by pay() can answer on two paths: the recorder given to payOrder fills results,
 * while the block passed along by openURL fills standbyResults. Tests call drain() to run the
 * queued main-loop work that carries a payment along.
 */
#include "tests/orvipay/entry/EntryTestHost.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"

namespace orvtest {

namespace {

using platform::Value;

class HostDelegate : public platform::ApplicationDelegate {
 public:
  explicit HostDelegate(EntryTestHost& host) : host_(host) {}

  // The event is logged before the URL is checked, so a refused URL still shows up in events. An
  // unparsable URL, another scheme or another host returns false and does not reach the facade.
  bool openURL(platform::Application&, const std::string& url, const Value& options) override {
    host_.events.push_back("openURL " + options["UIApplicationOpenURLOptionsSourceApplicationKey"].stringValue());
    auto parsed = platform::URL::parse(url);
    if (!parsed || parsed->scheme() != EntryTestHost::kScheme || parsed->host() != "safepay") return false;
    EntryTestHost& host = host_;
    // The result is stored before the hook runs, so the hook can count standbyResults to tell
    // which result it is in.
    VuvazuZOD::defaultService().processOrderWithPaymentResult(url, [&host](const Value& result) {
      host.standbyResults.push_back(result);
      if (host.afterStandbyResult) host.afterStandbyResult();
    });
    return true;
  }
  void applicationWillResignActive(platform::Application&) override { host_.events.push_back("resignActive"); }
  void applicationDidEnterBackground(platform::Application&) override { host_.events.push_back("background"); }
  void applicationWillEnterForeground(platform::Application&) override { host_.events.push_back("foreground"); }
  void applicationDidBecomeActive(platform::Application&) override { host_.events.push_back("active"); }

 private:
  EntryTestHost& host_;
};

void writeInfoPlist(const corvtest::TestProcess& app) {
  Value info{{"CFBundleIdentifier", EntryTestHost::kBundleId},
             {"CFBundleVersion", EntryTestHost::kBuild},
             {"CFBundleURLTypes", Value::array({Value{{"CFBundleURLSchemes", Value::array({EntryTestHost::kScheme})}}})}};
  auto plist = platform::PropertyList::write(info, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  std::ofstream(app.bundleDir() / "Info.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

}  // namespace

EntryTestHost::EntryTestHost(Options options) {
  if (options.infoPlist) writeInfoPlist(app);
  if (options.launch) {
    delegate_ = std::make_shared<HostDelegate>(*this);
    platform::Application::sharedApplication().launch(delegate_);
    // Drops what the launch itself logged, so a test sees just its own events.
    events.clear();
  }
}

// The vector is captured by reference and must outlive the callback, which the facade may keep
// pending.
VuvazuZOD::ResultBlock EntryTestHost::recorder(std::vector<platform::Value>& into) {
  return [&into](const platform::Value& result) { into.push_back(result); };
}

void EntryTestHost::pay(const std::string& order, bool dynamicLaunch) {
  facade().payOrder(order, dynamicLaunch, kScheme, recorder(results));
}

void EntryTestHost::drain() { platform::mainLoop().drain(); }

}  // namespace orvtest
