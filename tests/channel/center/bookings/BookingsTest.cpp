// The booking list and my bookings against the simulated channel server, through the
// headless UI on the virtual clock: both pages share a shape, so one table of pages
// runs paging to the end, failed and incomplete pages, and the box-app row tap.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/bookings/WCSuMyOrderVC.h"
#include "channel/center/bookings/WCSuOrderCell.h"
#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCRefreshViewController;
using channel::WCSuMyOrderVC;
using channel::WCSuOrderCell;
using channel::WCSuOrderVC;
using platform::RefreshState;
using platform::Value;

namespace {

// Only the tags and the discount are chosen per game; the rest derives from the id, so game 1 has
// 1001 players, the figure its row is checked for. With both arguments left out, the game has no
// tags and no badge.
sim::ChannelBookingGame bookable(std::int64_t id, std::vector<std::string> fuli = {}, std::string discount = "") {
  return {.id = id,
          .gamename = "游戏" + std::to_string(id),
          .pic1 = "icon" + std::to_string(id),  // not an address: the placeholder, no download
          .welfare = "送VIP" + std::to_string(id),
          .booking = "预约中",
          .boxDiscount = std::move(discount),
          .downloadnum = 1000 + id,
          .gamesize = "1.2G",
          .fuli = std::move(fuli)};
}

// One of the two pages: how it is opened and which list it asks for.
struct PageKind {
  const char* name;
  const char* path;
  const char* title;
  // Worked out by hand from the games, bookings and page size that prepare() sets; a change there
  // needs a change here.
  std::vector<std::string> firstIds;  // the first page's rows
  std::vector<std::string> allIds;    // every row, paged to the end
};

// Other tests take the booking list as kPages[0], so it has to stay first.
const PageKind kPages[] = {
    {"booking list", WCSuOrderVC::kListPath, "游戏预约", {"1", "2"}, {"1", "2", "3", "4", "5"}},
    {"my bookings", WCSuOrderVC::kMyListPath, "我的预约", {"2", "4"}, {"2", "4", "5"}},
};

class BookingsTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    // Five games on three pages of two; the player booked 2, 4 and 5.
    channel->withState([](sim::ChannelState& state) {
      // Two to a page splits the five games into 1-2, 3-4 and 5, and the three bookings into 2, 4
      // and then 5.
      state.messages().pageSize = 2;
      // The first three games differ on purpose for the row test: game 1 has more tags than a row
      // shows and a badge, game 2 has neither, game 3 has a single tag.
      state.messages().bookable = {bookable(1, {"首充", "礼包", "返利", "VIP", "折扣"}, "0.1折"), bookable(2),
                                   bookable(3, {"首充"}), bookable(4), bookable(5)};
      state.messages().booked[coupontest::kUser] = {2, 4, 5};
    });
  }

  // The booking list, pushed as the mine page does; my bookings through its button.
  std::shared_ptr<WCRefreshViewController> open(const PageKind& kind) {
    // Kept in the fixture because it stays beneath my bookings on the stack, and tests go on using
    // its button after this returns.
    list = std::make_shared<WCSuOrderVC>();
    nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window->setRootViewController(nav);
    nav->pushViewController(list, false);
    settle();
    // This compares addresses, not characters. It works because kPages stores the constant itself;
    // a path spelled out again in the table might not match.
    if (kind.path == WCSuOrderVC::kListPath) return list;
    driver.tap(list->navBtn());
    settle();
    // A fatal assertion cannot be used in a function that returns a value, so a wrong page comes
    // back as null for the caller to check.
    auto mine = std::dynamic_pointer_cast<WCSuMyOrderVC>(nav->viewControllers().back());
    EXPECT_NE(mine, nullptr);
    return mine;
  }

  std::vector<std::string> ids(const WCRefreshViewController& page) const { return wctest::rowTexts(page, "id"); }
  std::shared_ptr<WCSuOrderCell> cell(WCRefreshViewController& page, int row) const {
    return wctest::cellAt<WCSuOrderCell>(page, row);
  }

  std::shared_ptr<WCSuOrderVC> list;
  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(BookingsTest, EachPagePagesToTheEndAndOpensTheBoxAppOnATap) {
  for (const PageKind& kind : kPages) {
    SCOPED_TRACE(kind.name);
    // Each pass ends by emptying the box app's address, so the next one has to start afresh to
    // find it set and to count its requests from none.
    restart();
    auto page = open(kind);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navTitleL->text(), kind.title);
    EXPECT_FALSE(page->showRefreshHeader()) << "no pull-down";
    EXPECT_EQ(page->tableView()->frame().origin.y, 88) << "below the bar of a device with a bottom inset";
    ASSERT_EQ(channel->calls(kind.path).size(), 1u);
    EXPECT_FALSE(channel->calls(kind.path)[0].coded);
    // The whole parameter set is compared, so a parameter added to the request fails here until it
    // is listed.
    EXPECT_EQ(channel->calls(kind.path)[0].params,
              (Value{{"username", "player01"}, {"type", "ios"}, {"cpsId", "77"}, {"pagecode", "1"}}));
    EXPECT_EQ(ids(*page), kind.firstIds);
    EXPECT_EQ(footerState(*page), RefreshState::Idle);

    // The booking list needs both pulls: 3 and 4 come first, then 5. My bookings gets 5 on the
    // first pull, so its second must add nothing.
    pullUp(*page);
    pullUp(*page);
    EXPECT_EQ(ids(*page), kind.allIds);
    EXPECT_EQ(footerState(*page), RefreshState::NoMoreData);
    EXPECT_TRUE(driver.exists(WCRefreshViewController::kNoMoreDataTitle));
    const std::size_t asked = pagecodes(kind.path).size();
    pullUp(*page);
    EXPECT_EQ(pagecodes(kind.path).size(), asked) << "nothing more is asked for";

    platform::InstalledApps::current().install("pexaBox", "com.test.box", [](const std::string&) {});
    // Held by reference, so the size checks below see what each tap adds; the size copied next is
    // the baseline they count from.
    auto& opened = platform::InstalledApps::current().openedURLs();
    const std::size_t before = opened.size();
    driver.tap(cell(*page, 0));
    driver.tap(cell(*page, 1));
    settle();
    ASSERT_EQ(opened.size(), before + 2);
    EXPECT_EQ(opened[before], "pexaBox://tasks");
    EXPECT_EQ(opened[before + 1], "pexaBox://tasks") << "every row opens the same address";

    channel::ShareVale::sharedInstance().setIosWapBoxUrl("");
    driver.tap(cell(*page, 0));
    settle();
    EXPECT_EQ(opened.size(), before + 2) << "no address, nothing opened";
  }
}

TEST_F(BookingsTest, TheListsButtonPushesANewPageOfMyBookingsEachTime) {
  auto page = open(kPages[0]);
  auto item = list->navigationItem().rightBarButtonItem();
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->customView(), nullptr);
  EXPECT_EQ(item->customView()->bounds().size.width, 80);
  EXPECT_EQ(list->navBtn()->currentTitle(), "我的预约");
  driver.tap(list->navBtn());
  settle();
  // Holding the popped page keeps it alive, so the next page cannot be given the same address and
  // the comparison below is a real one.
  auto first = nav->viewControllers().back();
  nav->popViewControllerAnimated(false);
  settle();
  driver.tap(list->navBtn());
  settle();
  EXPECT_NE(nav->viewControllers().back(), first);
  EXPECT_NE(std::dynamic_pointer_cast<WCSuMyOrderVC>(nav->viewControllers().back()), nullptr);
  // One request came from each push, so the second page did not show rows kept from the first.
  EXPECT_EQ(channel->calls(WCSuOrderVC::kMyListPath).size(), 2u) << "each one loads on open";
}

TEST_F(BookingsTest, ARowShowsItsNameWelfareTagsAndBadge) {
  auto page = open(kPages[0]);
  auto withAll = cell(*page, 0);
  EXPECT_EQ(withAll->nameL->text(), "游戏1");
  EXPECT_EQ(withAll->showL->text(), "送VIP1 1.2G 1001人在玩");
  EXPECT_NE(withAll->iconView->image(), nullptr) << "the placeholder for an icon that is no address";
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(withAll->tagLabel(i), nullptr);
    EXPECT_FALSE(withAll->tagLabel(i)->isHidden());
  }
  // The spaces belong to the text: one on each side of a tag, two on each side of the badge.
  EXPECT_EQ(withAll->tagLabel(0)->text(), " 首充 ");
  EXPECT_EQ(withAll->tagLabel(2)->text(), " 返利 ") << "the first three of five";
  EXPECT_FALSE(withAll->tagL->isHidden());
  EXPECT_EQ(withAll->tagL->text(), "  0.1折  ");
  ASSERT_TRUE(withAll->tagL->layer().mask.has_value());
  EXPECT_EQ(withAll->tagL->layer().mask->corners, platform::RectCorner::kTopRight | platform::RectCorner::kBottomLeft);

  // A reused cell forgets the tags and the badge of the game it showed before.
  auto none = cell(*page, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(none->tagLabel(i)->isHidden());
    EXPECT_EQ(none->tagLabel(i)->text(), "");
  }
  EXPECT_TRUE(none->tagL->isHidden());
  EXPECT_EQ(none->tagL->text(), "");
  // Reuse is played by hand: the cell that has just shown game 1's tags and badge is given game 2,
  // so setModel() itself has to hide them.
  withAll->setModel(list->modelAt(1));
  EXPECT_TRUE(withAll->tagL->isHidden());
  EXPECT_TRUE(withAll->tagLabel(0)->isHidden());

  // Row 2 is game 3, which is on the second page, so that page has to be loaded before its cell
  // can be asked for.
  pullUp(*page);
  auto one = cell(*page, 2);
  EXPECT_FALSE(one->tagLabel(0)->isHidden());
  EXPECT_TRUE(one->tagLabel(1)->isHidden());
}

// On either page a next page that fails, lacks its page numbers or repeats the one
// shown adds no rows; the page steps back and the next pull asks for it again.
TEST_F(BookingsTest, AFailedOrIncompleteNextPageAddsNothingAndIsAskedForAgain) {
  // No game in the simulated server has this id, so a 99 among the rows would mean that a refused
  // page was taken in.
  const Value rows = Value::array({Value{{"id", 99}, {"gamename", "多余"}}});
  // Each case fills either the reply or the fault, and the other stays empty. A fault has to be
  // cleared before the retry; a scripted reply does not.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", {}, sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"refused", Value{{"a", 0}, {"b", "用户不存在"}}, {}},
      {"no page fields", Value{{"lists", rows}}, {}},
      {"lists not an array", Value{{"lists", "x"}, {"now_page", 2}, {"total_page", 3}}, {}},
      {"the first page again", Value{{"lists", rows}, {"now_page", 1}, {"total_page", 3}}, {}},
  };
  for (const PageKind& kind : kPages)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      restart();
      auto page = open(kind);
      ASSERT_EQ(ids(*page), kind.firstIds);
      // Set up only after open(), so the first page loads well and the trouble meets the second.
      if (c.reply) channel->script(kind.path, *c.reply, 1);
      if (c.fault) channel->fault(kind.path, *c.fault);
      const std::size_t before = requestsTo(kind.path);
      driver.scrollToEnd(page->tableView());
      // Waits for the request to reach the server, so that the clock below moves while it is under
      // way.
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kind.path) == before + 1; }));
      // Only a fault that delays its answer needs the clock moved; one second beyond the client's
      // own limit ends the request.
      if (c.fault && c.fault->delay > platform::Duration::zero())
        advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
      settle();
      EXPECT_EQ(ids(*page), kind.firstIds);
      EXPECT_EQ(page->page, 1);
      EXPECT_EQ(footerState(*page), RefreshState::Idle) << "more pages stay to load";

      if (c.fault) channel->clearFault(kind.path);
      pullUp(*page);
      // The number was stepped back from 2 to 1 after the failure. Otherwise this pull would ask
      // for 3 and the rows of page two would be skipped.
      EXPECT_EQ(pagecodes(kind.path).back(), "2");
      // Two pages hold four of the booking list's five games, but all three of the player's
      // bookings, hence the smaller of the two numbers.
      EXPECT_EQ(ids(*page).size(), std::min<std::size_t>(4, kind.allIds.size())) << "once, in order";
      EXPECT_EQ(ids(*page)[2], kind.allIds[2]);
    }
}

TEST_F(BookingsTest, AnEmptyOrFailedFirstPageShowsNoRowsAndTheEndOfTheList) {
  // The games go before the page is opened, as opening it sends the first request.
  channel->withState([](sim::ChannelState& state) { state.messages().bookable.clear(); });
  auto page = open(kPages[0]);
  EXPECT_TRUE(page->dataSource.empty());
  EXPECT_EQ(footerState(*page), RefreshState::NoMoreData) << "no pages at all";

  restart();
  channel->fault(WCSuOrderVC::kListPath, sim::RouteFault::dropped());
  auto failed = open(kPages[0]);
  EXPECT_TRUE(failed->dataSource.empty());
  // A first page that fails leaves no footer to pull, unlike the answered but empty list above,
  // whose footer stands at its end.
  EXPECT_FALSE(failed->showRefreshFooter());
}

}  // namespace
