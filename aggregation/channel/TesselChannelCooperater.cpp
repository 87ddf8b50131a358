/*
 * Keeps the adapter's shared login state and does the orientation arithmetic. The adapter's login
 * and logout both arrive at loginStateChange, which sets the flag, copies the user and posts last,
 * so observers see finished state. The orientation functions are static and touch none of that
 * state: one builds a mask from the configuration, and the others reduce a mask to one orientation
 * or a count.
 */
#include "aggregation/channel/TesselChannelCooperater.h"

#include "aggregation/channel/TesselChanneLoginNotifyInfo.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"

namespace aggregation {

namespace Mask = platform::InterfaceOrientationMask;

TesselChannelCooperater::TesselChannelCooperater() = default;

TesselChannelCooperater& TesselChannelCooperater::defaultCooperater() {
  return platform::Process::current().singleton<TesselChannelCooperater>();
}

void TesselChannelCooperater::loginStateChange(const TesselChanneLoginNotifyInfo& info) {
  CORV_ASSERT_MAIN_THREAD();
  if (info.state == TesselChanneLoginNotifyInfo::kStateLogin) {
    isLogin = true;
  } else if (info.state == TesselChanneLoginNotifyInfo::kStateLogout) {
    isLogin = false;
  } else {
    // Leaves before the user fields are copied, so a payload with its default state 0 changes
    // nothing and posts nothing.
    return;
  }
  userNick = info.userNick;
  userId = info.uid;
  sessionId = info.sessionId;
  platform::NotificationCenter::defaultCenter().post(info.getNotifyName(), nullptr, info.getNotifyDic());
}

void TesselChannelCooperater::updateLoginInfo(const TesselChanneLoginNotifyInfo& info) {
  userId = info.uid;
  userNick = info.userNick;
  sessionId = info.sessionId;
  // Unlike loginStateChange, this accepts any state: a payload with state 0 still replaces the
  // user and clears the flag.
  isLogin = info.state == TesselChanneLoginNotifyInfo::kStateLogin;
}

unsigned TesselChannelCooperater::intValueToInterfaceOrientationMask(const platform::Value& config) {
  struct Switch {
    const char* key;
    unsigned mask;
  };
  static constexpr Switch kSwitches[] = {{kOrientationPortrait, Mask::Portrait},
                                         {kOrientationPortraitDown, Mask::PortraitUpsideDown},
                                         {kOrientationHomeLeft, Mask::LandscapeLeft},
                                         {kOrientationHomeRight, Mask::LandscapeRight}};
  unsigned mask = 0;
  // Tells "all switched off" apart from "nothing valid switched on". Three switches at "0" and one
  // at "2" give an empty mask, not every orientation, because "2" clears allOff without adding a
  // bit.
  bool allOff = true;
  for (const Switch& s : kSwitches) {
    // The switches are texts; a number or a boolean counts by its text form as well.
    const std::string text = config[s.key].description();
    if (text != "0") allOff = false;
    if (text == "1") mask |= s.mask;
  }
  return allOff ? Mask::All : mask;
}

platform::InterfaceOrientation TesselChannelCooperater::interfaceOrientationMaskToInterfaceOrientation(unsigned mask) {
  // Landscape is tested first, so a mask holding both portrait and landscape left gives landscape
  // right.
  if (mask & Mask::Landscape) return platform::InterfaceOrientation::LandscapeRight;
  if (mask & Mask::Portrait) return platform::InterfaceOrientation::Portrait;
  if (mask & Mask::PortraitUpsideDown) return platform::InterfaceOrientation::PortraitUpsideDown;
  return platform::InterfaceOrientation::LandscapeRight;
}

std::size_t TesselChannelCooperater::countOfUIinterfaceOrientationMask(unsigned mask) {
  std::size_t count = 0;
  // Bits outside these four are not counted; an empty mask gives 0 and Mask::All gives 4.
  for (unsigned bit : {Mask::Portrait, Mask::PortraitUpsideDown, Mask::LandscapeRight, Mask::LandscapeLeft})
    if (mask & bit) ++count;
  return count;
}

}  // namespace aggregation
