// A host app for the routing tests: the entry test host with a key window, the SDK
// bundle's bridge script, the build configuration and the simulated H5 cashier site,
// and a pump that lets loads, bridge commands and animations run to their end.
#pragma once

#include <memory>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/h5/H5CashierSite.h"
#include "tests/orvipay/entry/EntryTestHost.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

namespace orvtest {

class RouteTestHost : public EntryTestHost {
 public:
  static constexpr const char* kQuitUrl = "http://m.orvipay.example/?action=h5quit";

  // servers: the servers.plist entries besides the H5 quit page.
  explicit RouteTestHost(platform::Value servers = platform::Value::dictionary()) {
    orvtest::installBridgeScript(app);
    installBuildConfig(app);
    servers.set("orvipay.h5quit", kQuitUrl);
    writeServers(app, servers);
    window->setRootViewController(std::make_shared<platform::ViewController>());
    window->makeKeyAndVisible();
  }

  void pump() {
    for (int i = 0; i < 5; ++i) {
      platform::mainLoop().drain();
      platform::mainLoop().advance(platform::seconds(0.3));
    }
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  sim::H5CashierSite site;
};

}  // namespace orvtest
