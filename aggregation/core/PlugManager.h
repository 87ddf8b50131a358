// PlugManager: runs the aggregation SDK's plug-ins. It reads the bundle's plug-in list
// "tesselPlugins.cfg" once, when the app starts, finds each listed class by name in
// the plug-in registry and hands every SDK event to each plug-in that wants it, in the
// list's order (a class listed twice hears each event twice). It also lets the game
// call plug-ins by their name. The instances are asked for afresh at every event; each
// plug-in class keeps its own. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aggregation/core/TesselSDKPlugNodes.h"
#include "platform/foundation/Value.h"

namespace aggregation {

class PlugManager : public TesselSDKPlugNodes {
 public:
  using Plugs = std::vector<std::shared_ptr<TesselSDKPlugNodes>>;

  // The app's manager; made, with the list read, when the app starts.
  static PlugManager& sharedInstance();

  // Reads the list again: the entries of the bundle's "tesselPlugins.cfg" when it holds
  // an array, else none.
  void startManager();
  const platform::Array& pluginsInfo() const { return pluginsInfo_; }
  void setPluginsInfo(platform::Array entries) { pluginsInfo_ = std::move(entries); }

  // The instance of every entry whose class the program holds ("managerName", else
  // "eventManager" "manager"), in list order; empty when there is none.
  Plugs getAllConfigedPlugs() const;
  // The same for the entries whose "name" is `name`.
  Plugs getPlugsOfName(std::string_view name) const;
  // callPlugParams with `params` to every plug-in of that name that takes it; 0.
  int callPlug(std::string_view name, const PlugArgs& params);

  // Every event goes to every configured plug-in that takes it.
  bool respondsToSelector(std::string_view selector) const override;
  void callPlugParams(const PlugArgs& args) override;
  void willInit(const PlugArgs& args) override;
  void initDone(const PlugArgs& args) override;
  void willLogin(const PlugArgs& args) override;
  void loginDone(const PlugArgs& args) override;
  void willRecharge(const PlugArgs& args) override;
  void willRechargeOrdered(const PlugArgs& args) override;
  void rechargeOver(const PlugArgs& args) override;
  void createRoleInfo(const PlugArgs& args) override;
  void enterGameRoleInfo(const PlugArgs& args) override;
  void updateRoleInfo(const PlugArgs& args) override;
  void registeredPushToken(const PlugArgs& args) override;
  void checkLoginResult(const PlugArgs& args) override;
  void tesselGetOrderResult(const PlugArgs& args) override;
  void comfirmAbleCreatRoleWithResult(const PlugArgs& args) override;
  void showPayAntiIndulge(const PlugArgs& args) override;

 private:
  using Event = void (TesselSDKPlugNodes::*)(const PlugArgs&);
  static void deliver(const Plugs& plugs, std::string_view selector, Event event, const PlugArgs& args);
  void deliver(std::string_view selector, Event event, const PlugArgs& args) const;
  Plugs resolve(const platform::Value* name) const;

  platform::Array pluginsInfo_;
};

}  // namespace aggregation
