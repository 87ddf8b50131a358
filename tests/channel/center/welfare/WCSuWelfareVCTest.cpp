// The welfare and strategy tabs of the user center against the simulated channel
// server, through the headless UI on the virtual clock: their segment bars and paged
// areas, pages made on their first visit by tap or swipe, the welfare page's way to
// customer service, and closing the user center.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/comment/WCPingVC.h"
#include "channel/center/gifts/WCGiftVC.h"
#include "channel/center/welfare/WCServerVC.h"
#include "channel/center/strategy/WCSuStrategyVC.h"
#include "channel/center/welfare/WCActivityVC.h"
#include "channel/center/strategy/WCStrategyVC.h"
#include "channel/center/welfare/WCSuWelfareVC.h"
#include "channel/center/welfare/WCTab.h"
#include "channel/center/welfare/WCWelfareVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::CXRHelperBtn;
using channel::WCSuTabBarVC;
using channel::WCSuWelfareVC;
using channel::WCTab;
using platform::Rect;

namespace {

// Opens the user center through the helper button and keeps it in `center`, so a test can switch
// tabs after it has the tab page in hand.
class WCSuWelfareVCTest : public coupontest::CouponTest {
 protected:
  // The user center as the helper button opens it, on the tab of that index.
  template <class Tab = WCSuWelfareVC>
  std::shared_ptr<Tab> openCenter(int index = 1) {
    CXRHelperBtn::shared()->doShowHelperVC();
    settle();
    // The game's own controller presents the center, so the tests see it closed when this pointer
    // is null again.
    center = std::dynamic_pointer_cast<WCSuTabBarVC>(game->presentedViewController());
    EXPECT_NE(center, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so this returns null and the
    // tests check the result themselves.
    if (!center) return nullptr;
    center->setSelectedIndex(index);
    settle();
    // A tab holds a navigation controller, and the tab page is the first on its stack. The caller
    // names the page type that goes with the index: 1 for welfare, 3 for strategy.
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(
        center->viewControllers()[static_cast<std::size_t>(index)]);
    auto tab = std::dynamic_pointer_cast<Tab>(nav->viewControllers().front());
    EXPECT_NE(tab, nullptr);
    return tab;
  }

  // Grows when the activity page loads its list, so it tells from the server's side whether that
  // page was built.
  std::size_t activityRequests() const { return channel->calls(channel::WCActivityVC::kListPath).size(); }
  // One flag for each page, in segment order. It asks whether the view is loaded and does not ask
  // for the view, so that looking does not build a page.
  static std::vector<bool> loaded(const channel::WCSegmentPagerVC& tab) {
    std::vector<bool> out;
    for (const auto& page : tab.childViewControllers()) out.push_back(page->isViewLoaded());
    return out;
  }
  // Segment tags start at 10, so tag 13 is segment 3. nowBtn is a weak pointer, so a selected
  // button must exist when this is called.
  static int selectedSegment(channel::WCSegmentPagerVC& tab) { return tab.nowBtn.lock()->tag() - 10; }

  std::shared_ptr<WCSuTabBarVC> center;
};

TEST_F(WCSuWelfareVCTest, TheTabShowsFourSegmentsOverFourPagesAndBuildsOnlyTheFirst) {
  auto tab = openCenter();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->navigationItem().title(), "福利");
  EXPECT_EQ(tab->navigationItem().leftBarButtonItem()->customView(), tab->backBtn());
  EXPECT_EQ(tab->view()->backgroundColor(), channel::UIColorXTExtention::colorWithHexString("#F9F9F9"));

  const double width = tab->view()->bounds().size.width;
  const double height = tab->view()->bounds().size.height;
  // The bar keeps 32 points free on both sides: a view 390 wide gives a bar of 326. Its corner
  // radius of 18 is half its height, which makes the ends round.
  EXPECT_EQ(tab->topView()->frame(), (Rect{32, 109, width - 64, 36})) << "a device with a home indicator";
  EXPECT_EQ(tab->topView()->layer().cornerRadius, 18);
  EXPECT_EQ(tab->topView()->layer().borderColor, channel::UIColorXTExtention::colorWithHexString("6137E7"));
  const char* titles[] = {"福利", "活动", "礼包", "开服"};
  for (int i = 0; i < 4; ++i) {
    auto segment = tab->segment(i);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->currentTitle(), titles[i]);
    EXPECT_EQ(segment->tag(), 10 + i);
    EXPECT_EQ(segment->isSelected(), i == 0);
  }
  EXPECT_EQ(selectedSegment(*tab), 0);
  // Sized when the view loads at the screen's height, it ends at the tab bar.
  const double screen = platform::Screen::mainScreen().bounds().size.height;
  // 166 is the top edge, 109 + 36 + 21, and 83 is kept free below. On a screen 844 high the area
  // is 595 high and ends at 761, which must also be the height of the view.
  EXPECT_EQ(tab->scrollView()->frame(), (Rect{0, 109 + 36 + 21, width, screen - 166 - 83}));
  EXPECT_EQ(tab->scrollView()->frame().maxY(), height);
  // The pages lie side by side, one width each, so page 2 starts at twice the width.
  EXPECT_EQ(tab->scrollView()->contentSize().width, 4 * width);
  EXPECT_TRUE(tab->scrollView()->pagingEnabled);
  EXPECT_FALSE(tab->scrollView()->bounces);

  ASSERT_EQ(tab->childViewControllers().size(), 4u);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCWelfareVC>(tab->childViewControllers()[0]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCActivityVC>(tab->childViewControllers()[1]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCGiftVC>(tab->childViewControllers()[2]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCServerVC>(tab->childViewControllers()[3]), nullptr);
  // The four controllers exist from the start, but just the first has its view. The request counts
  // below say the same: one for welfare, none for activities.
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(channel->calls(channel::WCWelfareVC::kPath).size(), 1u);
  EXPECT_EQ(activityRequests(), 0u);
  EXPECT_TRUE(driver.exists("VIP等级"));
}

TEST_F(WCSuWelfareVCTest, ASegmentTapScrollsToItsPageAndBuildsItOnce) {
  auto tab = openCenter();
  ASSERT_NE(tab, nullptr);
  const double width = tab->scrollView()->frame().size.width;

  driver.tap(tab->segment(1));
  settle();
  // The offset is the segment's index times the page width, here 1 times the width.
  EXPECT_EQ(tab->scrollView()->contentOffset().x, width);
  EXPECT_EQ(selectedSegment(*tab), 1);
  EXPECT_FALSE(tab->segment(0)->isSelected());
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, true, false, false}));
  // The page is placed at its index times the width, so it fills the area once the pager has
  // scrolled there.
  EXPECT_EQ(tab->childViewControllers()[1]->view()->frame(),
            (Rect{width, 0, width, tab->scrollView()->frame().size.height}));
  EXPECT_EQ(activityRequests(), 1u);
  EXPECT_TRUE(driver.exists("发布时间：" + std::string("2026-11-29"))) << "the server's newest activity";

  driver.tap(tab->segment(1));
  settle();
  EXPECT_EQ(activityRequests(), 1u) << "the selected segment again does nothing";

  // Goes from page 1 to page 3, past page 2. The gift page must stay unbuilt, because being
  // scrolled over is not a visit.
  driver.tap(tab->segment(3));
  settle();
  EXPECT_EQ(tab->scrollView()->contentOffset().x, 3 * width);
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, true, false, true}));
  driver.tap(tab->segment(1));
  settle();
  EXPECT_EQ(activityRequests(), 1u) << "a page is built once";
  // After the whole walk the welfare page has still loaded just once, when the tab opened.
  EXPECT_EQ(channel->calls(channel::WCWelfareVC::kPath).size(), 1u);
}

// Every page but the last scrolls up and down; a sideways swipe over it turns the pager.
TEST_F(WCSuWelfareVCTest, ASwipeSelectsTheSegmentOfThePageItComesToRestOn) {
  auto tab = openCenter();
  ASSERT_NE(tab, nullptr);
  auto pager = tab->scrollView();
  const double width = pager->frame().size.width;
  // Positive moves on to the next page, negative goes back. 0.7 of a width is past the middle, so
  // the pager comes to rest on the neighbouring page: from page 3 back by 0.7 gives 2.3, which
  // settles at 2.
  auto swipe = [&](double dx) {
    driver.scroll(pager, dx, 0);
    settle();
  };

  swipe(width * 0.7);
  EXPECT_EQ(selectedSegment(*tab), 1);
  EXPECT_EQ(pager->contentOffset().x, width);
  EXPECT_EQ(activityRequests(), 1u);

  swipe(width * 0.7);
  EXPECT_EQ(selectedSegment(*tab), 2) << "the gift pack segment";
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, true, true, false}));
  // Kept to compare on the way back: the same view object shows that the page was not built again.
  auto gifts = tab->childViewControllers()[2]->view();

  swipe(width * 0.7);
  EXPECT_EQ(pager->contentOffset().x, 3 * width);
  EXPECT_EQ(selectedSegment(*tab), 3) << "the new server segment";
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, true, true, true}));

  // Turning back must move the selected segment as well, since the segment follows the page and
  // not the direction of the swipe.
  swipe(-width * 0.7);
  EXPECT_EQ(pager->contentOffset().x, 2 * width);
  EXPECT_EQ(selectedSegment(*tab), 2);
  EXPECT_EQ(tab->childViewControllers()[2]->view(), gifts) << "returning builds nothing again";
  swipe(-width * 0.7);
  EXPECT_EQ(selectedSegment(*tab), 1);
  EXPECT_EQ(activityRequests(), 1u);
}

TEST_F(WCSuWelfareVCTest, TheRebateButtonOpensCustomerServiceAndBackClosesTheCenter) {
  auto tab = openCenter();
  ASSERT_NE(tab, nullptr);
  driver.tap(driver.findById("WCWelfareVC.fanliBtn"));
  settle();
  // Tabs count from zero, so this is the fifth one.
  EXPECT_EQ(center->selectedIndex(), 4u) << "the customer-service tab";
  EXPECT_TRUE(CXRHelperBtn::shared()->isHidden());

  // Returns to the welfare tab, whose back button is tapped next.
  center->setSelectedIndex(1);
  settle();
  driver.tap(tab->backBtn());
  settle();
  // The button belongs to one tab page, yet it must dismiss the controller that holds the tabs and
  // bring the helper button back.
  EXPECT_EQ(game->presentedViewController(), nullptr) << "the whole user center closes";
  EXPECT_FALSE(CXRHelperBtn::shared()->isHidden());

  // A player who hid the button keeps it hidden.
  channel::ShareVale::sharedInstance().setIsHideSuspend(true);
  // The first center is closed, so `tab` has to be taken afresh from the one opened here. The hide
  // setting was made before this and must still hold after back.
  tab = openCenter();
  ASSERT_NE(tab, nullptr);
  driver.tap(tab->backBtn());
  settle();
  EXPECT_EQ(game->presentedViewController(), nullptr);
  EXPECT_TRUE(CXRHelperBtn::shared()->isHidden());

  // Outside a navigation stack back is logged and does nothing.
  platform::LogCapture logs;
  // Made on its own and put on no stack. The log capture stands before it, so that it is listening
  // when goBack() is called.
  auto alone = std::make_shared<WCSuWelfareVC>();
  alone->loadViewIfNeeded();
  alone->goBack();
  EXPECT_TRUE(logs.contains("no navigation controller"));
}

// Notes the reported indices in order, so a test can tell a selection that was reported from one
// made silently.
class RecordingTabDelegate : public channel::WCTabDelegate {
 public:
  void tab(WCTab&, int index) override { picked.push_back(index); }
  std::vector<int> picked;
};

TEST_F(WCSuWelfareVCTest, TheTabStripColoursTheSelectedItemAndTellsItsDelegateOfTaps) {
  // Five different colours, so that a mix-up between line, item and text cannot pass unseen.
  const platform::Color line = platform::Color::rgba(0.5, 0.5, 0.5), normal = platform::Color::white(),
                        chosen = platform::Color::rgba(0.2, 0.1, 0.8), normalText = platform::Color::black(),
                        chosenText = platform::Color::rgba(1, 1, 0);
  auto strip = std::make_shared<WCTab>(Rect{20, 200, 300, 40}, 2, line);
  EXPECT_TRUE(strip->clipsToBounds());
  EXPECT_EQ(strip->layer().borderWidth, 2);
  EXPECT_EQ(strip->layer().borderColor, line);
  auto listener = std::make_shared<RecordingTabDelegate>();
  strip->delegate = listener;
  // The last argument selects item 1 at the start. That selection is not reported, as the list of
  // picks later holds the tap alone.
  strip->setItemsWithTitle({"一", "二", "三"}, normal, chosen, normalText, chosenText, 15, 1);
  game->view()->addSubview(strip);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto item = strip->itemAt(i);
    ASSERT_NE(item, nullptr);
    // A strip 300 wide shared by three items gives 100 each, starting at 0, 100 and 200.
    EXPECT_EQ(item->frame(), (Rect{100.0 * i, 0, 100, 40}));
    EXPECT_EQ(item->titleLabel()->font().pointSize, 15);
    EXPECT_EQ(item->backgroundColor(), i == 1 ? chosen : normal);
    EXPECT_EQ(item->titleColorForState(platform::ControlState::Normal), i == 1 ? chosenText : normalText);
  }
  // One divider fewer than items. It is 2 wide and centred on the border between two items: the
  // border at 100 gives 99, the one at 200 gives 199.
  ASSERT_EQ(strip->dividers().size(), 2u);
  EXPECT_EQ(strip->dividers()[0]->frame(), (Rect{99, 0, 2, 40}));
  EXPECT_EQ(strip->dividers()[1]->frame(), (Rect{199, 0, 2, 40}));
  EXPECT_EQ(strip->dividers()[1]->backgroundColor(), line);

  driver.tap("三");
  // The item titled 三 has index 2. Both the new and the old item change colour, so no two items
  // look selected.
  EXPECT_EQ(listener->picked, (std::vector<int>{2}));
  EXPECT_EQ(strip->itemAt(2)->backgroundColor(), chosen);
  EXPECT_EQ(strip->itemAt(1)->backgroundColor(), normal);
  strip->setTabStateIndex(0);
  EXPECT_EQ(listener->picked, (std::vector<int>{2})) << "set without telling";
  EXPECT_EQ(strip->itemAt(0)->backgroundColor(), chosen);
  // The text colour has to go back along with the background, or the item left behind would keep
  // the selected text.
  EXPECT_EQ(strip->itemAt(2)->titleColorForState(platform::ControlState::Normal), normalText);

  // New titles replace the old ones.
  strip->setItemsWithTitle({"甲", "乙"}, normal, chosen, normalText, chosenText, 15, 0);
  EXPECT_FALSE(driver.exists("三"));
  // Two items now share the 300, so each is 150 wide. The old items and dividers must be gone and
  // not merely covered, which the checks around this one show.
  EXPECT_EQ(strip->itemAt(1)->frame(), (Rect{150, 0, 150, 40}));
  EXPECT_EQ(strip->dividers().size(), 1u);
}

}  // namespace

// The strategy tab: a centred bar of two over the strategy list and the comments,
// whose page is made only when the player first comes to it.
TEST_F(WCSuWelfareVCTest, TheStrategyTabMakesTheCommentPageOnItsFirstVisit) {
  // The strategy tab has index 3, and the page type has to be named because the helper expects the
  // welfare page by default.
  auto tab = openCenter<channel::WCSuStrategyVC>(3);
  ASSERT_NE(tab, nullptr);
  const double width = tab->view()->bounds().size.width;
  EXPECT_EQ(tab->title(), "攻略");
  // Centred with a fixed width of 240: a view 390 wide puts the left edge at 75.
  EXPECT_EQ(tab->topView()->frame(), (Rect{(width - 240) / 2, 109, 240, 36}));
  ASSERT_EQ(tab->childViewControllers().size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCStrategyVC>(tab->childViewControllers()[0]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<channel::WCPingVC>(tab->childViewControllers()[1]), nullptr);
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, false}));
  // Counts anew at each call, so it can be asked before and after the visit.
  auto comments = [&] { return channel->calls(channel::WCPingVC::kListPath).size(); };
  EXPECT_EQ(comments(), 0u);

  // Segment 0 is already selected, so the pager must not move and the comments must stay unbuilt
  // until the swipe.
  driver.tap(tab->segment(0));
  settle();
  EXPECT_EQ(tab->scrollView()->contentOffset().x, 0) << "the selected segment again does nothing";
  driver.scroll(tab->scrollView(), width * 0.7, 0);
  settle();
  EXPECT_EQ(selectedSegment(*tab), 1) << "the swipe selects 评论";
  EXPECT_EQ(loaded(*tab), (std::vector<bool>{true, true}));
  EXPECT_EQ(comments(), 1u);
  // Leaves the comment page and comes back by tap, after the first visit by swipe. Both ways must
  // reach the same built page, so the count stays at 1.
  driver.tap(tab->segment(0));
  settle();
  driver.tap(tab->segment(1));
  settle();
  EXPECT_EQ(tab->scrollView()->contentOffset().x, width);
  EXPECT_EQ(comments(), 1u) << "the comment page is made once";
  // Returning to the strategy list must not load it again either.
  EXPECT_EQ(channel->calls(channel::WCStrategyVC::kListPath).size(), 1u);
}
