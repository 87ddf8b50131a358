// WCSuStrategyVC: the user center's strategy tab: a two-segment bar ("攻略", "评论")
// over the game's strategy list and its comment list, as every tab of pages does
// (WCSegmentPagerVC). The comment page's view is made on its first visit. Main thread
// only.
#pragma once

#include "channel/center/WCSegmentPagerVC.h"

namespace channel {

class WCSuStrategyVC : public WCSegmentPagerVC {
 public:
  static constexpr const char* kScene = "WCSuStrategyVC";
  static constexpr const char* kTitle = "攻略";
  static constexpr double kSegmentWidth = 240;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();

  WCSuStrategyVC();
  void addVcs() override;

 protected:
  double segmentX(double viewWidth) const override { return (viewWidth - kSegmentWidth) / 2; }
  double segmentWidth(double) const override { return kSegmentWidth; }
};

}  // namespace channel
