/*
 * Turns the plug-in entries in pluginsInfo_ into live instances and fans SDK events out to them.
 * Each event method hands its selector text and the matching member pointer to deliver, which
 * resolves the list anew and calls the plug-ins that accept that text. callPlug takes the same
 * route with the entries narrowed by name. The list is filled by startManager, which
 * SharedPlugManager runs as the singleton is made; while the list is empty, events reach nobody.
 */
#include "aggregation/core/PlugManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ClassName.h"

namespace aggregation {

namespace {

constexpr const char* kPlugManagerTag = "TSLog:";

// respondsToSelector answers from this list alone, so a new event needs its text here as well as a
// method that passes the same text to deliver.
constexpr std::string_view kEvents[] = {
    "callPlugParams:",
    "willInit:",
    "initDone:",
    "willLogin:",
    "loginDone:",
    "willRecharge:",
    "willRechargeOrdered:",
    "rechargeOver:",
    "createRoleInfo:",
    "enterGameRoleInfo:",
    "updateRoleInfo:",
    "registeredPushToken:",
    "checkLoginResult:",
    "tesselGetOrderResult:",
    "comfirmAbleCreatRoleWithResult:",
    "showPayAntiIndulge:",
};

// The list is read when the app starts, before anything can send an event.
[[maybe_unused]] const bool kLoadsAtStart = platform::Process::addStartupHook(
    "aggregation.PlugManager", [](platform::Process&) { PlugManager::sharedInstance(); });

// Ties reading the list to construction, so nobody can obtain the manager before startManager has
// run.
struct SharedPlugManager {
  SharedPlugManager() { manager.startManager(); }
  PlugManager manager;
};

std::string className(const TesselSDKPlugNodes& plug) { return platform::classNameOf(typeid(plug)); }

}  // namespace

PlugManager& PlugManager::sharedInstance() {
  return platform::Process::current().singleton<SharedPlugManager>().manager;
}

// The list is cleared first, so each early return leaves it empty instead of keeping old entries.
// A missing file is passed over silently; an unreadable one is logged.
void PlugManager::startManager() {
  pluginsInfo_.clear();
  auto path = platform::Bundle::mainBundle().pathForResource("tesselPlugins", "cfg");
  if (!path) return;
  auto list = platform::PropertyList::readFile(*path);
  if (!list.ok()) {
    platform::log(kPlugManagerTag, "tesselPlugins.cfg unreadable: " + list.error().description);
    return;
  }
  if (list->isArray())
    pluginsInfo_ = list->asArray();
  else
    platform::log(kPlugManagerTag, path->string() + " does not hold a list of plug-ins; none is started");
}

// A null name means no filter. Entries that yield no instance are skipped without stopping the
// rest.
PlugManager::Plugs PlugManager::resolve(const platform::Value* name) const {
  Plugs plugs;
  for (const platform::Value& entry : pluginsInfo_) {
    if (name && entry["name"] != *name) continue;
    const platform::Value& managerName = entry["managerName"];
    // "managerName" wins when both are there: {"managerName": "A", "eventManager": {"manager":
    // "B"}} looks up "A".
    std::string cls = (managerName.isNone() ? entry["eventManager"]["manager"] : managerName).stringValue();
    auto found = Registry::shared().classNamed(cls);
    if (!found.ok() || !*found) continue;
    // Null instances are dropped here, which is why deliver can dereference each pointer
    // unchecked.
    if (auto instance = (*found)()) plugs.push_back(std::move(instance));
  }
  return plugs;
}

PlugManager::Plugs PlugManager::getAllConfigedPlugs() const { return resolve(nullptr); }

PlugManager::Plugs PlugManager::getPlugsOfName(std::string_view name) const {
  platform::Value wanted{std::string(name)};
  Plugs plugs = resolve(&wanted);
  if (!plugs.empty()) {
    std::string names;
    for (const auto& plug : plugs) names += (names.empty() ? "" : ", ") + className(*plug);
    platform::log(kPlugManagerTag, std::string(name) + ",(" + names + ")");
  }
  return plugs;
}

// The result is 0 even when no plug-in has the name, so it tells the caller nothing about
// delivery.
int PlugManager::callPlug(std::string_view name, const PlugArgs& params) {
  deliver(getPlugsOfName(name), "callPlugParams:", &TesselSDKPlugNodes::callPlugParams, params);
  return 0;
}

// The text decides whether a plug-in is called and the pointer decides what is called, so both
// must name the same event. The vector's shared pointers keep the instances alive until the loop
// ends.
void PlugManager::deliver(const Plugs& plugs, std::string_view selector, Event event, const PlugArgs& args) {
  for (const auto& plug : plugs)
    if (plug->respondsToSelector(selector)) ((*plug).*event)(args);
}

void PlugManager::deliver(std::string_view selector, Event event, const PlugArgs& args) const {
  deliver(getAllConfigedPlugs(), selector, event, args);
}

// Speaks for the manager, not for its plug-ins, and compares whole texts: "willInit:" is true,
// "willInit" without the colon is false.
bool PlugManager::respondsToSelector(std::string_view selector) const {
  for (std::string_view event : kEvents)
    if (event == selector) return true;
  return false;
}

void PlugManager::callPlugParams(const PlugArgs& args) {
  deliver("callPlugParams:", &TesselSDKPlugNodes::callPlugParams, args);
}
void PlugManager::willInit(const PlugArgs& args) { deliver("willInit:", &TesselSDKPlugNodes::willInit, args); }
void PlugManager::initDone(const PlugArgs& args) { deliver("initDone:", &TesselSDKPlugNodes::initDone, args); }
void PlugManager::willLogin(const PlugArgs& args) { deliver("willLogin:", &TesselSDKPlugNodes::willLogin, args); }
void PlugManager::loginDone(const PlugArgs& args) { deliver("loginDone:", &TesselSDKPlugNodes::loginDone, args); }
void PlugManager::willRecharge(const PlugArgs& args) {
  deliver("willRecharge:", &TesselSDKPlugNodes::willRecharge, args);
}
void PlugManager::willRechargeOrdered(const PlugArgs& args) {
  deliver("willRechargeOrdered:", &TesselSDKPlugNodes::willRechargeOrdered, args);
}
void PlugManager::rechargeOver(const PlugArgs& args) {
  deliver("rechargeOver:", &TesselSDKPlugNodes::rechargeOver, args);
}
void PlugManager::createRoleInfo(const PlugArgs& args) {
  deliver("createRoleInfo:", &TesselSDKPlugNodes::createRoleInfo, args);
}
void PlugManager::enterGameRoleInfo(const PlugArgs& args) {
  deliver("enterGameRoleInfo:", &TesselSDKPlugNodes::enterGameRoleInfo, args);
}
void PlugManager::updateRoleInfo(const PlugArgs& args) {
  deliver("updateRoleInfo:", &TesselSDKPlugNodes::updateRoleInfo, args);
}
void PlugManager::registeredPushToken(const PlugArgs& args) {
  deliver("registeredPushToken:", &TesselSDKPlugNodes::registeredPushToken, args);
}
void PlugManager::checkLoginResult(const PlugArgs& args) {
  deliver("checkLoginResult:", &TesselSDKPlugNodes::checkLoginResult, args);
}
void PlugManager::tesselGetOrderResult(const PlugArgs& args) {
  deliver("tesselGetOrderResult:", &TesselSDKPlugNodes::tesselGetOrderResult, args);
}
// The unusual spelling is part of the selector text and must stay the same here and in kEvents.
void PlugManager::comfirmAbleCreatRoleWithResult(const PlugArgs& args) {
  deliver("comfirmAbleCreatRoleWithResult:", &TesselSDKPlugNodes::comfirmAbleCreatRoleWithResult, args);
}
void PlugManager::showPayAntiIndulge(const PlugArgs& args) {
  deliver("showPayAntiIndulge:", &TesselSDKPlugNodes::showPayAntiIndulge, args);
}

}  // namespace aggregation
