/*
 * Builds the test app that the facade tests run in and records what leaves the aggregation core on
 * two sides. Events for plug-ins go through RecordingPlug into a list kept by the current process,
 * and notifications for the game go through an observer into the fixture's own list. The plug-in
 * class is registered by name during static initialization, and setUpApp then names it in the
 * plug-in list. A relaunch drops the old recordings and runs the same setup again.
 */
#include "tests/aggregation/core/FacadeFixture.h"

#include "platform/foundation/Process.h"

namespace aggtest {

namespace {

struct Heard {
  std::vector<PlugEvent> events;
};

class RecordingPlug : public aggregation::TesselSDKPlugNodes {
 public:
  // Claims every selector, so no event is held back because the plug-in does not offer it.
  bool respondsToSelector(std::string_view) const override { return true; }
  void callPlugParams(const aggregation::PlugArgs& a) override { note("callPlugParams:", a); }
  void willInit(const aggregation::PlugArgs& a) override { note("willInit:", a); }
  void initDone(const aggregation::PlugArgs& a) override { note("initDone:", a); }
  void willLogin(const aggregation::PlugArgs& a) override { note("willLogin:", a); }
  void loginDone(const aggregation::PlugArgs& a) override { note("loginDone:", a); }
  void willRecharge(const aggregation::PlugArgs& a) override { note("willRecharge:", a); }
  void willRechargeOrdered(const aggregation::PlugArgs& a) override { note("willRechargeOrdered:", a); }
  void rechargeOver(const aggregation::PlugArgs& a) override { note("rechargeOver:", a); }
  void createRoleInfo(const aggregation::PlugArgs& a) override { note("createRoleInfo:", a); }
  void enterGameRoleInfo(const aggregation::PlugArgs& a) override { note("enterGameRoleInfo:", a); }
  void updateRoleInfo(const aggregation::PlugArgs& a) override { note("updateRoleInfo:", a); }
  void registeredPushToken(const aggregation::PlugArgs& a) override { note("registeredPushToken:", a); }
  void checkLoginResult(const aggregation::PlugArgs& a) override { note("checkLoginResult:", a); }
  void tesselGetOrderResult(const aggregation::PlugArgs& a) override { note("tesselGetOrderResult:", a); }
  void comfirmAbleCreatRoleWithResult(const aggregation::PlugArgs& a) override {
    note("comfirmAbleCreatRoleWithResult:", a);
  }
  void showPayAntiIndulge(const aggregation::PlugArgs& a) override { note("showPayAntiIndulge:", a); }

 private:
  // Writes to the process-wide list and not to a member, so tests read the events through
  // plugEvents without holding the plug-in.
  static void note(const char* selector, const aggregation::PlugArgs& args) {
    plugEvents().push_back({selector, args});
  }
};

[[maybe_unused]] const bool kFacadeFixtureRegistered =
    aggregation::TesselSDKPlugNodes::Registry::shared().registerClass(
        "FacadeRecordingPlug", []() -> std::shared_ptr<aggregation::TesselSDKPlugNodes> {
          // The factory hands out one plug-in per process: the local type keys the singleton, and
          // later calls return the same pointer.
          struct Shared {
            std::shared_ptr<RecordingPlug> plug = std::make_shared<RecordingPlug>();
          };
          return platform::Process::current().singleton<Shared>().plug;
        });

}  // namespace

std::vector<PlugEvent>& plugEvents() { return platform::Process::current().singleton<Heard>().events; }

std::vector<std::string> plugSelectors() {
  std::vector<std::string> selectors;
  for (const auto& event : plugEvents()) selectors.push_back(event.selector);
  return selectors;
}

// The app member is declared first, so its process already exists when this body runs.
FacadeFixture::FacadeFixture() { setUpApp(); }

void FacadeFixture::relaunch() {
  // The observer, its recordings and the fake go before the app is relaunched, so nothing from the
  // old run shows up in the new one.
  observation.reset();
  heard.clear();
  channel.reset();
  app.relaunch();
  setUpApp();
}

void FacadeFixture::setUpApp() {
  channel = FakeChannel::install();
  aggregation::PlugManager::sharedInstance().setPluginsInfo(
      platform::Array{platform::Value{{"name", "rec"}, {"managerName", "FacadeRecordingPlug"}}});
  auto& center = platform::NotificationCenter::defaultCenter();
  observation =
      platform::NotificationObservation(center, center.addObserver("", [this](const platform::Notification& n) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The handler writes to a fixture member; observation is declared last and therefore
        // destroyed first, while that list still exists.
        if (n.name.rfind("kTesselTP", 0) == 0) heard.push_back({n.name, n.userInfo});
      }));
}

void FacadeFixture::adapterPosts(const char* name, platform::Value userInfo) {
  platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// Returns copies in the order they were posted, and an empty list if the name was not heard.
std::vector<platform::Value> FacadeFixture::posted(const std::string& name) const {
  std::vector<platform::Value> found;
  for (const auto& p : heard)
    if (p.name == name) found.push_back(p.userInfo);
  return found;
}

}  // namespace aggtest
