// LoginDisablePrompt: the plug-in that stops the player at three server answers. A
// login refused for the whole channel (error id 30001) and a role created after the
// server stopped new roles raise an alert whose only button ends the application; an
// order refused (error id 1000) raises one that only closes. It runs when the bundle's
// plug-in list names its class "LoginDisablePrompt". Stateless; main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "aggregation/core/TesselSDKPlugNodes.h"

namespace aggregation {

class LoginDisablePrompt : public TesselSDKPlugNodes {
 public:
  static constexpr const char* kClassName = "LoginDisablePrompt";

  // The app's one instance.
  static std::shared_ptr<LoginDisablePrompt> sharedInstance();

  bool respondsToSelector(std::string_view selector) const override;
  // [channelCfg, verification reply]
  void checkLoginResult(const PlugArgs& args) override;
  // [channelCfg, order reply]
  void tesselGetOrderResult(const PlugArgs& args) override;
  // [channelCfg, {"data": {"created_at": stop time}}, the role's creation time text]
  void comfirmAbleCreatRoleWithResult(const PlugArgs& args) override;
};

}  // namespace aggregation
