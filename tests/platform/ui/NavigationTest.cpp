/*
 * Drives navigation bars, tab bars, a spinner and page dots, and checks what ends up on screen.
 * The first two tests install a controller as the window's root, change it through its own calls,
 * then look for or tap views by visible text or by button with the fixture's driver. An animated
 * push or a back tap is settled before its result is read, while pushes without animation are
 * checked straight away. The last test reads widget state directly and needs the window only for
 * its tap on the dots.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class UINavigation : public uitest::UITest {
 protected:
  UIDriver driver;
};

TEST_F(UINavigation, TheBarShowsTheTopItemAndItsBackButtonPops) {
  auto first = recorder("N1");
  first->setTitle("我的");
  auto nav = std::make_shared<NavigationController>(first);
  window->setRootViewController(nav);
  EXPECT_EQ(nav->navigationBar().titleLabel()->text(), "我的");
  EXPECT_FALSE(driver.exists("Back")) << "the root has no back button";

  auto second = recorder("N2");
  second->navigationItem().setTitle("抵扣券领取");
  nav->pushViewController(second, true);
  driver.settle();
  EXPECT_TRUE(driver.exists("抵扣券领取"));
  driver.tap("我的");
  driver.settle();
  EXPECT_EQ(nav->topViewController(), first.get()) << "the back button is titled after the item below";

  // The popped controller is pushed again, this time without animation, so the item changes below
  // apply to a bar that already shows it.
  nav->pushViewController(second, false);
  auto titleView = std::make_shared<View>(Rect{0, 0, 120, 30});
  titleView->setTag(10001);
  second->navigationItem().setTitleView(titleView);
  // An ASSERT, because a call through the pointer from the same lookup follows and a null would
  // crash it.
  ASSERT_TRUE(nav->navigationBar().viewWithTag(10001));
  EXPECT_EQ(titleView->center().x, nav->navigationBar().bounds().midX());
  nav->navigationBar().viewWithTag(10001)->removeFromSuperview();
  second->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(std::make_shared<View>()));
  EXPECT_FALSE(driver.exists("我的")) << "an empty left item hides the back button";
  bool tappedMore = false;
  second->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
      "更多", BarButtonItemStyle::Plain, [&](BarButtonItem&) { tappedMore = true; }));
  driver.tap("更多");
  EXPECT_TRUE(tappedMore);
}

TEST_F(UINavigation, TabsSwitchByTapAskTheDelegateAndHideForPushedPages) {
  auto tabs = std::make_shared<TabBarController>();
  auto mine = recorder("Mine");
  mine->setTitle("我的");
  auto mineNav = std::make_shared<NavigationController>(mine);
  mineNav->tabBarItem().setTitle("我的");
  auto welfare = recorder("Welfare");
  welfare->setTitle("福利");
  auto locked = recorder("Locked");
  locked->setTitle("客服");
  // The tab buttons follow this order, which the taps below rely on: 0 is mineNav, 1 is welfare, 2
  // is locked.
  tabs->setViewControllers({mineNav, welfare, locked});
  struct Guard : TabBarControllerDelegate {
    std::vector<std::string> selected;
    bool shouldSelectViewController(TabBarController&, ViewController& c) override { return c.title() != "客服"; }
    void didSelectViewController(TabBarController&, ViewController& c) override { selected.push_back(c.title()); }
  };
  auto guard = std::make_shared<Guard>();
  tabs->setDelegate(guard);
  window->setRootViewController(tabs);
  uitest::take(journal);

  driver.tap(tabs->tabBar().buttons()[1]);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  driver.tap(tabs->tabBar().buttons()[2]);
  EXPECT_EQ(tabs->selectedIndex(), 1u) << "the delegate refused";
  // Making the tabs the root has added no entry, and neither has the refused tap, so one title is
  // expected.
  EXPECT_EQ(guard->selected, (std::vector<std::string>{"福利"}));
  // Returns to the first tab, so the pushes below happen on the visible stack and the later tap on
  // button 0 hits the tab already selected.
  driver.tap(tabs->tabBar().buttons()[0]);

  auto page = recorder("Page");
  page->setHidesBottomBarWhenPushed(true);
  mineNav->pushViewController(page, false);
  EXPECT_TRUE(tabs->tabBar().isHidden());
  EXPECT_EQ(mineNav->view()->frame().height(), window->bounds().height()) << "the page takes the bar's room";
  EXPECT_THROW(driver.tap(tabs->tabBar().buttons()[0]), UIDriverError) << "the hidden bar cannot be tapped";
  mineNav->popViewControllerAnimated(false);
  EXPECT_FALSE(tabs->tabBar().isHidden());
  mineNav->pushViewController(recorder("Other"), false);
  driver.tap(tabs->tabBar().buttons()[0]);
  driver.settle();
  EXPECT_EQ(mineNav->viewControllers().size(), 1u) << "tapping the selected tab pops its stack to the root";
}

TEST_F(UINavigation, SpinnersAndPageDotsKeepTheirState) {
  auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());

  auto dots = std::make_shared<PageControl>(Rect{0, 600, 200, 20});
  dots->setHidesForSinglePage(true);
  dots->setNumberOfPages(1);
  EXPECT_TRUE(dots->isHidden());
  dots->setNumberOfPages(2);
  EXPECT_FALSE(dots->isHidden());
  int changes = 0;
  dots->addTarget([&](Control&) { ++changes; }, ControlEvent::ValueChanged);
  root->view()->addSubview(dots);
  driver.tap(dots);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dots->currentPage(), 1) << "a tap on the right half moves one page on";
  // With two pages the valid indexes are 0 and 1, so asking for 5 leaves the control on page 1,
  // where it already was.
  dots->setCurrentPage(5);
  EXPECT_EQ(dots->currentPage(), 1);
}

}  // namespace
