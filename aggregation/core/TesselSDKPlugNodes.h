// TesselSDKPlugNodes: what a plug-in of the aggregation SDK may hear. Plug-ins are
// compiled into the application and named in the bundle's plug-in list; the plug-in
// manager finds each by its class name in the registry below (a plug-in registers
// itself there when the program loads, with the operation that gives its one
// instance) and hands it the SDK's life-cycle events.
//
// Every event is optional: before each call the manager asks respondsToSelector with
// the event's selector text ("willInit:", "checkLoginResult:", ...), so a plug-in
// overrides the events it wants and names them there. The base class hears nothing.
//
// An event's argument is an array: the channel configuration dictionary first, then
// the event's payload. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "aggregation/core/TesselSDKInitConfigure.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Value.h"

namespace platform {
class Application;
}  // namespace platform

namespace aggregation {

class TesselSDKGameRoleInfo;
class TesselSDKPayOrderInfo;

// One element of an event's array: a dictionary, text or data, one of the game's
// records, or the application.
using PlugArg = std::variant<platform::Value, TesselSDKInitConfigure, std::shared_ptr<const TesselSDKGameRoleInfo>,
                             std::shared_ptr<const TesselSDKPayOrderInfo>, platform::Application*>;
using PlugArgs = std::vector<PlugArg>;

// The event array [channelCfg, payload...], holding its elements up to the first
// missing one (none, a null record or no application): before init has set the
// channel configuration it is empty, and a missing payload element drops the rest.
PlugArgs plugArgs(const platform::Value& channelCfg, std::initializer_list<PlugArg> payload = {});
// The element at `index` when it is a value; none otherwise (a record, or past the end).
const platform::Value& plugValue(const PlugArgs& args, std::size_t index);

class TesselSDKPlugNodes {
 public:
  // The registry's entry for a plug-in class: its one instance in this process, or null.
  using Class = std::function<std::shared_ptr<TesselSDKPlugNodes>()>;
  using Registry = platform::ClassRegistry<Class>;

  virtual ~TesselSDKPlugNodes() = default;

  virtual bool respondsToSelector(std::string_view selector) const {
    (void)selector;
    return false;
  }

  // A call by the plug-in's name from the game.
  virtual void callPlugParams(const PlugArgs& args) { (void)args; }
  virtual void willInit(const PlugArgs& args) { (void)args; }
  virtual void initDone(const PlugArgs& args) { (void)args; }
  virtual void willLogin(const PlugArgs& args) { (void)args; }
  virtual void loginDone(const PlugArgs& args) { (void)args; }
  virtual void willRecharge(const PlugArgs& args) { (void)args; }
  virtual void willRechargeOrdered(const PlugArgs& args) { (void)args; }
  virtual void rechargeOver(const PlugArgs& args) { (void)args; }
  virtual void createRoleInfo(const PlugArgs& args) { (void)args; }
  virtual void enterGameRoleInfo(const PlugArgs& args) { (void)args; }
  virtual void updateRoleInfo(const PlugArgs& args) { (void)args; }
  virtual void registeredPushToken(const PlugArgs& args) { (void)args; }
  virtual void checkLoginResult(const PlugArgs& args) { (void)args; }
  virtual void tesselGetOrderResult(const PlugArgs& args) { (void)args; }
  virtual void comfirmAbleCreatRoleWithResult(const PlugArgs& args) { (void)args; }
  virtual void showPayAntiIndulge(const PlugArgs& args) { (void)args; }
};

}  // namespace aggregation
