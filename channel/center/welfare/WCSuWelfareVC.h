// WCSuWelfareVC: the user center's welfare tab: a four-segment bar (welfare,
// activities, gift packs, new servers) over a horizontally paged area holding the four
// pages, each page's view made on its first visit. A segment tap scrolls to its page;
// a swipe selects the segment of the page it comes to rest on. The gift and server
// pages come from the user center's storyboard; while it has no such scene an empty
// page stands in, so the tab always has four pages. Back closes the whole user
// center and shows the helper button again unless the player hid it. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}

namespace channel {

class WCSuWelfareVC : public platform::ViewController, public platform::ScrollViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCSuWelfareVC";
  static constexpr const char* kTitle = "福利";
  static constexpr int kFirstSegmentTag = 10;
  static constexpr int kPages = 4;
  static constexpr double kSegmentHeight = 36;
  static constexpr double kSegmentInset = 32;
  static constexpr double kPagerGap = 21;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();

  std::shared_ptr<platform::View> topView();
  std::weak_ptr<platform::Button> nowBtn;
  std::shared_ptr<platform::ScrollView> scrollView();
  std::shared_ptr<platform::Button> backBtn();

  void viewDidLoad() override;
  void _initUI();
  void addVcs();
  void doBtnClick(platform::Button& button);
  void goBack();

  void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  // The segment button of the page index (0 to 3); null when there is none.
  std::shared_ptr<platform::Button> segment(int index);

 private:
  std::shared_ptr<platform::View> topView_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::Button> backBtn_;
};

}  // namespace channel
