// WCSegmentPagerVC: the base of the user center's tabs that hold several pages (the
// welfare tab, the strategy tab): a rounded segment bar over a horizontally paged area
// with one child page per segment, each page's view made on its first visit. A
// segment tap scrolls to its page; a swipe selects the segment of the page it comes to
// rest on. Back closes the whole user center and shows the helper button again unless
// the player hid it. Subclasses give the titles, the bar's width and the pages.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}

namespace channel {

class WCSegmentPagerVC : public platform::ViewController, public platform::ScrollViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr int kFirstSegmentTag = 10;
  static constexpr double kSegmentHeight = 36;
  static constexpr double kPagerGap = 21;

  std::shared_ptr<platform::View> topView();
  std::weak_ptr<platform::Button> nowBtn;
  std::shared_ptr<platform::ScrollView> scrollView();
  std::shared_ptr<platform::Button> backBtn();

  void viewDidLoad() override;
  void _initUI();
  // Adds the child pages, one per segment, in the segments' order.
  virtual void addVcs() = 0;
  void doBtnClick(platform::Button& button);
  void goBack();

  void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  // The segment button of the page index; null when there is none.
  std::shared_ptr<platform::Button> segment(int index);

 protected:
  // `name` prefixes the views' accessibility identifiers and the log lines.
  WCSegmentPagerVC(std::string name, std::string title, std::vector<std::string> segmentTitles);
  // The bar's x and width in a page view of that width.
  virtual double segmentX(double viewWidth) const = 0;
  virtual double segmentWidth(double viewWidth) const = 0;
  // The user center's scene of that name, or an empty page while the storyboard has none.
  std::shared_ptr<platform::ViewController> scene(const char* identifier) const;

 private:
  std::string name_;
  std::string title_;
  std::vector<std::string> segmentTitles_;
  std::shared_ptr<platform::View> topView_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::Button> backBtn_;
};

}  // namespace channel
