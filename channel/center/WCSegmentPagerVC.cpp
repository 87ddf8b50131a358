/*
 * Lays a row of segment buttons over a horizontally paged scroll view and keeps the two in step.
 * Set-up runs from viewDidLoad: first the buttons, then the subclass's child pages, then the
 * scroll view, and last the view of the first page. Afterwards a tap moves the selection and
 * scrolls, while a scroll that comes to rest loads the page it stopped on and, after a swipe,
 * moves the selection. Button tags, the order of the child controllers and the scroll offset
 * express the same page index, so they must agree.
 */
#include "channel/center/WCSegmentPagerVC.h"

#include <algorithm>
#include <string>
#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Button;
using platform::Rect;

namespace {

// A device with a home indicator: the key window has a bottom safe-area inset.
bool hasHomeIndicator() {
  // Without a key window the answer is false, and the layout uses the distances for a device
  // without the indicator.
  auto key = platform::Application::sharedApplication().keyWindow();
  return key && key->safeAreaInsets().bottom > 0;
}

}  // namespace

WCSegmentPagerVC::WCSegmentPagerVC(std::string name, std::string title, std::vector<std::string> segmentTitles)
    : name_(std::move(name)), title_(std::move(title)), segmentTitles_(std::move(segmentTitles)) {}

// Does not return null: a missing scene still yields a page, so the pages added after it keep the
// index of their segment.
std::shared_ptr<platform::ViewController> WCSegmentPagerVC::scene(const char* identifier) const {
  auto board = platform::Storyboard::storyboardWithName(kStoryboard);
  auto page = board ? board->instantiateViewControllerWithIdentifier(identifier) : nullptr;
  if (page) return page;
  vorlixLog(name_, std::string("no scene \"") + identifier + "\": an empty page stands in");
  return std::make_shared<platform::ViewController>();
}

std::shared_ptr<platform::View> WCSegmentPagerVC::topView() {
  if (!topView_) {
    topView_ = std::make_shared<platform::View>();
    topView_->setAccessibilityIdentifier(name_ + ".topView");
  }
  return topView_;
}

std::shared_ptr<platform::ScrollView> WCSegmentPagerVC::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::ScrollView>();
    scrollView_->setAccessibilityIdentifier(name_ + ".scrollView");
  }
  return scrollView_;
}

std::shared_ptr<Button> WCSegmentPagerVC::backBtn() {
  if (!backBtn_) {
    backBtn_ = std::make_shared<Button>(Rect{0, 0, 25, 25});
    backBtn_->setImage(UIImageWCColor::sdkImageNamed("WC_nav_back.png"), platform::ControlState::Normal);
    backBtn_->setAccessibilityLabel("返回");
    // The controller owns this button, so a strong capture in the button's handler would keep both
    // alive for good.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    backBtn_->addTarget(
        [weak](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSegmentPagerVC>(weak.lock())) self->goBack();
        },
        platform::ControlEvent::TouchUpInside);
  }
  return backBtn_;
}

// Finds the button by its tag, 10 plus the index, so index 1 looks for tag 11. The range check
// comes first, so an index without a title never reaches the tag search.
std::shared_ptr<Button> WCSegmentPagerVC::segment(int index) {
  if (index < 0 || index >= static_cast<int>(segmentTitles_.size())) return nullptr;
  return std::dynamic_pointer_cast<Button>(topView()->viewWithTag(kFirstSegmentTag + index));
}

void WCSegmentPagerVC::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  _initUI();
}

void WCSegmentPagerVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  setTitle(title_);
  navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(backBtn()));
  view()->setBackgroundColor(UIColorXTExtention::colorWithHexString("#F9F9F9"));
  const Rect bounds = view()->bounds();
  const bool indicator = hasHomeIndicator();

  // The segment bar: equal buttons in a rounded, bordered strip.
  const platform::Color accent = UIColorXTExtention::colorWithHexString("6137E7");
  auto bar = topView();
  // A subclass may compute a negative width for a very narrow view; the bar then gets width 0.
  const double barWidth = std::max(0.0, segmentWidth(bounds.size.width));
  bar->setFrame(Rect{segmentX(bounds.size.width), indicator ? 109.0 : 85.0, barWidth, kSegmentHeight});
  bar->setBackgroundColor(platform::Color::white());
  UIViewExtension::setLayerBorderWidth(*bar, 1, accent);
  UIViewExtension::setLayerCornerRadius(*bar, kSegmentHeight / 2);
  const int pages = static_cast<int>(segmentTitles_.size());
  // Three segments in a bar 300 wide get 100 each, at x 0, 100 and 200. Without titles the width
  // is 0, which avoids a division by zero.
  const double width = pages > 0 ? barWidth / pages : 0;
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  for (int i = 0; i < pages; ++i) {
    auto button = std::make_shared<Button>(Rect{i * width, 0, width, kSegmentHeight});
    button->setTag(kFirstSegmentTag + i);
    button->setTitle(segmentTitles_[static_cast<std::size_t>(i)], platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
    button->setTitleColor(UIColorXTExtention::colorWithHexString("#333333"), platform::ControlState::Normal);
    button->setTitleColor(platform::Color::white(), platform::ControlState::Selected);
    button->setBackgroundImage(UIImageWCColor::imageWithColor(platform::Color::white()),
                               platform::ControlState::Normal);
    button->setBackgroundImage(UIImageWCColor::imageWithColor(accent), platform::ControlState::Selected);
    button->setAccessibilityIdentifier(name_ + ".segment" + std::to_string(i));
    button->addTarget(
        [weak](platform::Control& control) {
          auto self = std::static_pointer_cast<WCSegmentPagerVC>(weak.lock());
          if (auto* pressed = dynamic_cast<Button*>(&control); self && pressed) self->doBtnClick(*pressed);
        },
        platform::ControlEvent::TouchUpInside);
    bar->addSubview(button);
  }
  // The first segment is selected by hand and not through doBtnClick, which would also scroll a
  // pager that has no frame yet.
  if (auto first = segment(0)) {
    first->setSelected(true);
    nowBtn = first;
  }
  view()->addSubview(bar);

  // The child pages must be added before the pager is filled, because the last call of this method
  // picks the first page out of childViewControllers.
  addVcs();

  // The paged area, below the bar down to the tab bar.
  auto pager = scrollView();
  // Without a home indicator the bar ends at 85 + 36 = 121, so the pager starts at 142. In a view
  // 667 high it is then 667 - 142 - 49 = 476 high.
  const double top = bar->frame().maxY() + kPagerGap;
  const double bottom = indicator ? 83 : 49;
  pager->setFrame(Rect{0, top, bounds.size.width, std::max(0.0, bounds.size.height - top - bottom)});
  pager->setContentSize(platform::Size{bounds.size.width * pages, pager->frame().size.height});
  pager->pagingEnabled = true;
  pager->bounces = false;
  pager->showsHorizontalScrollIndicator = false;
  pager->setBackgroundColor(platform::Color::clear());
  // The pointer shares ownership with the controller's own shared_ptr but points at its
  // ScrollViewDelegate base. A new shared_ptr made from this would delete the controller a second
  // time.
  pager->setDelegate(std::shared_ptr<platform::ScrollViewDelegate>(shared_from_this(), this));
  view()->addSubview(pager);
  // No scroll has happened yet, so the callback is called by hand at offset 0 to load the first
  // page.
  scrollViewDidEndScrollingAnimation(*pager);
}

// Reached from a tap and from the end of a swipe. The early return for the current button makes a
// repeated tap do nothing. After a swipe the pager already rests on the page, so the offset set
// below is the one it has.
void WCSegmentPagerVC::doBtnClick(Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  auto current = nowBtn.lock();
  if (current.get() == &button) return;
  button.setSelected(true);
  if (current) current->setSelected(false);
  nowBtn = std::static_pointer_cast<Button>(button.shared_from_this());
  auto pager = scrollView();
  // Tag 12 in a pager 375 wide gives (12 - 10) * 375 = 750, the left edge of the third page.
  const double x = (button.tag() - kFirstSegmentTag) * pager->frame().size.width;
  pager->setContentOffset(platform::Point{x, pager->contentOffset().y}, true);
}

// Adds the view of the page at the current offset if it is not there yet. The index is cut down to
// a whole number: offset 750 at width 375 gives 2, and a negative offset counts as 0.
void WCSegmentPagerVC::scrollViewDidEndScrollingAnimation(platform::ScrollView& pager) {
  const double width = pager.frame().size.width;
  if (width <= 0) return;
  const auto index = static_cast<std::size_t>(std::max(0.0, pager.contentOffset().x / width));
  const auto& pages = childViewControllers();
  if (index >= pages.size()) return;
  const auto& page = pages[index];
  // A loaded view counts as one already placed in the pager. Code that touches a child's view
  // before its first visit, in addVcs for instance, would therefore leave that page blank.
  if (page->isViewLoaded()) return;
  page->view()->setFrame(Rect{pager.contentOffset().x, 0, width, pager.frame().size.height});
  pager.addSubview(page->view());
}

// A swipe ends here and not in the animation callback, so the page is loaded through that callback
// first and the matching segment selected after it.
void WCSegmentPagerVC::scrollViewDidEndDecelerating(platform::ScrollView& pager) {
  scrollViewDidEndScrollingAnimation(pager);
  const double width = pager.frame().size.width;
  if (width <= 0) return;
  if (auto button = segment(static_cast<int>(pager.contentOffset().x / width))) doBtnClick(*button);
}

void WCSegmentPagerVC::goBack() {
  auto* navigation = navigationController();
  if (!navigation) {
    vorlixLog(name_, "no navigation controller to close the user center through");
    return;
  }
  // The helper button is shown from the completion, so it waits until the user center has been
  // dismissed.
  navigation->dismissViewControllerAnimated(true, [] { CXRHelperBtn::showUnlessSwitchedOff(); });
}

}  // namespace channel
