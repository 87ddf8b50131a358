// WCSuWelfareVC: the user center's welfare tab: a four-segment bar (welfare,
// activities, gift packs, new servers) over the four pages, as every tab of pages does
// (WCSegmentPagerVC). The gift and server pages come from the user center's
// storyboard; while it has no such scene an empty page stands in, so the tab always
// has four pages. Main thread only.
#pragma once

#include "channel/center/WCSegmentPagerVC.h"

namespace channel {

class WCSuWelfareVC : public WCSegmentPagerVC {
 public:
  static constexpr const char* kScene = "WCSuWelfareVC";
  static constexpr const char* kTitle = "福利";
  static constexpr int kPages = 4;
  static constexpr double kSegmentInset = 32;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();

  WCSuWelfareVC();
  void addVcs() override;

 protected:
  double segmentX(double) const override { return kSegmentInset; }
  double segmentWidth(double viewWidth) const override { return viewWidth - 2 * kSegmentInset; }
};

}  // namespace channel
