// TesselChannelCooperater: the channel adapter's shared state, one per process
// (defaultCooperater): whether a channel login is active, the current channel user,
// the channel configuration the adapter started with, the last order, and what the
// aggregation server answered to the last login verification and order creation. A
// logout empties the user and clears the login; the order and the server's answers
// stay until the next call replaces them.
//
// It also converts the configuration's orientation switches into an orientation mask
// and a mask into one orientation. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "aggregation/channel/TesselProductInfo.h"
#include "aggregation/channel/TesselRoleInfo.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Screen.h"

namespace aggregation {

class TesselChanneLoginNotifyInfo;

class TesselChannelCooperater {
 public:
  // The orientation switches of the channel configuration, each "0" or "1".
  static constexpr const char* kOrientationPortrait = "orientationPotrait";
  static constexpr const char* kOrientationPortraitDown = "orientationPotraitDown";
  static constexpr const char* kOrientationHomeLeft = "orientationHomeLeft";
  static constexpr const char* kOrientationHomeRight = "orientationHomeRight";

  TesselChannelCooperater();
  static TesselChannelCooperater& defaultCooperater();  // the current process's

  // Nothing to observe: the adapter is told of everything by direct calls.
  void addNotifications() {}

  // A login (state 1) sets isLogin, a logout (state 2) clears it; either copies the
  // payload's user fields and then posts the payload, so that observers read the new
  // user from the adapter. Any other state is ignored.
  void loginStateChange(const TesselChanneLoginNotifyInfo& info);
  // Copies the payload's user fields and sets isLogin to (state is 1); posts nothing.
  void updateLoginInfo(const TesselChanneLoginNotifyInfo& info);

  // All four switches "0": every orientation (30). Otherwise the mask of those that are
  // "1"; a missing switch adds nothing.
  static unsigned intValueToInterfaceOrientationMask(const platform::Value& config);
  // A landscape bit gives landscape right; else portrait, else upside down, else
  // landscape right.
  static platform::InterfaceOrientation interfaceOrientationMaskToInterfaceOrientation(unsigned mask);
  // How many of the four orientations the mask holds.
  static std::size_t countOfUIinterfaceOrientationMask(unsigned mask);

  bool isLogin = false;
  bool isOnLogin = false;  // part of the adapter's state as published; nothing sets or reads it
  platform::Value channelCfgDic;
  std::optional<std::string> orderId;
  platform::Value userExtInfo;  // likewise
  std::optional<TesselProductInfo> productInfo;
  std::optional<TesselRoleInfo> roleInfo;
  std::optional<std::string> userId;
  std::optional<std::string> userNick;
  std::optional<std::string> sessionId;
  platform::Value userDict = platform::Value::dictionary();
  platform::Value payDict = platform::Value::dictionary();
};

}  // namespace aggregation
