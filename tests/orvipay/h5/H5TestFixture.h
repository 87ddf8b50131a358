// A test app with a key window, the SDK bundle's bridge script, the simulated H5
// cashier site and an H5 cashier service whose delegate records what it is told.
#pragma once

#include <memory>
#include <vector>

#include "orvipay/h5/MQPWebService.h"
#include "orvipay/h5/MQPWebServiceDelegate.h"
#include "orvipay/h5/MQPWebVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "sim/h5/H5CashierSite.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace orvipay;

namespace h5test {

struct RecordingDelegate : MQPWebServiceDelegate {
  std::vector<platform::Value> closes;
  std::vector<platform::Value> actions;
  void webServiceCloseWithParams(MQPWebService&, const platform::Value& params) override { closes.push_back(params); }
  void webServiceOnJSAction(MQPWebService&, const platform::Value& action) override { actions.push_back(action); }
};

inline constexpr const char* kQuitUrl = "http://m.orvipay.example/?action=h5quit";

class H5Test : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    orvtest::installBridgeScript(process);
    orvtest::writeServers(process, platform::Value{{"orvipay.h5quit", kQuitUrl}});
    site = std::make_unique<sim::H5CashierSite>();
    service = std::make_shared<MQPWebService>("VuvazuZOD.bundle", "3.5.7");
    delegate = std::make_shared<RecordingDelegate>();
    service->delegate = delegate;
    errors = std::make_shared<std::vector<std::string>>();
    service->onBusinessError = [e = errors](const std::string& error, const std::string& detail) {
      e->push_back(error + " | " + detail);
    };
  }
  void TearDown() override {
    service.reset();
    site.reset();
  }
  // Lets loads, bridge commands and the closing slide run to their end.
  void pump() {
    for (int i = 0; i < 5; ++i) {
      platform::mainLoop().drain();
      advance(0.3);
    }
  }
  bool openCashier(int mode = 0, const std::string& url = "") {
    bool opened = service->openWithUrl(url.empty() ? site->cashierUrl() : url, "GET", "", mode);
    pump();
    return opened;
  }
  std::shared_ptr<MQPWebVC> page() const { return service->currentWebVC(); }

  std::unique_ptr<sim::H5CashierSite> site;
  std::shared_ptr<MQPWebService> service;
  std::shared_ptr<RecordingDelegate> delegate;
  std::shared_ptr<std::vector<std::string>> errors;
};

}  // namespace h5test
