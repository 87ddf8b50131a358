// The message center against the simulated channel server, through the headless UI on
// the virtual clock: paging to the end, opening a message, the read marks that only
// the server's confirmation sets, and refused or failed pages and marks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/WCSuWebVC.h"
#include "channel/center/messages/WCUserMsgCell.h"
#include "channel/center/messages/WCUserMsgVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "sim/harness/RouteFault.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCUserMsgCell;
using channel::WCUserMsgVC;
using platform::RefreshState;
using platform::Value;

namespace {

// The list request and the read mark are told apart by these two paths: the tests script replies,
// set faults and count requests per path, so breaking one leaves the other working.
constexpr const char* kMessageList = WCUserMsgVC::kListPath;
constexpr const char* kRead = WCUserMsgVC::kReadPath;

// Tests set scripts and faults on the simulated channel first, then act on the page. A reply or
// fault meant for the first page has to be in place before open(), which does not return until
// that page has been dealt with.
class MessagesTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    // Five messages on three pages of two; 2 and 4 are read already.
    channel->withState([](sim::ChannelState& state) {
      state.messages().pageSize = 2;
      auto& mine = state.messages().messages[coupontest::kUser];
      for (std::int64_t id = 1; id <= 5; ++id)
        mine.push_back({.id = id,
                        .title = "消息" + std::to_string(id),
                        .content = "内容" + std::to_string(id),
                        .addtime = "2026-12-0" + std::to_string(id),
                        .url = "http://pages.test/msg/" + std::to_string(id),
                        .read = id % 2 == 0});
      // A message of another account. The paging test expects exactly ids 1 to 5, so a list that
      // mixed accounts would fail there.
      state.messages().messages["someone"] = {{.id = 9, .title = "别人的"}};
    });
  }

  // Puts a new page in the window and settles, so the first list request has been answered on
  // return. With navigation, `nav` is replaced as well, and a second call in one test gives a
  // fresh page against the same server state. Without it the page is the window's root and has no
  // navigation controller to push onto.
  std::shared_ptr<WCUserMsgVC> open(bool withNavigation = true) {
    auto page = std::make_shared<WCUserMsgVC>();
    if (withNavigation) {
      nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
      window->setRootViewController(nav);
      nav->pushViewController(page, false);
    } else {
      window->setRootViewController(page);
    }
    settle();
    return page;
  }

  std::vector<std::string> ids(const WCUserMsgVC& page) const { return wctest::rowTexts(page, "id"); }
  std::shared_ptr<WCUserMsgCell> cell(WCUserMsgVC& page, int row) const {
    return wctest::cellAt<WCUserMsgCell>(page, row);
  }

  // The dot means unread. The row must have a cell, because the result of cell() is used without a
  // null check.
  bool dotShown(WCUserMsgVC& page, int row) const { return !cell(page, row)->pointView->isHidden(); }

  // The page numbers asked for, in the order the channel recorded the calls, so a repeated or
  // skipped page shows up as well as a wrong count.
  std::vector<std::string> pagecodes() const {
    std::vector<std::string> out;
    for (const auto& call : channel->calls(kMessageList)) out.push_back(call.params["pagecode"].stringValue());
    return out;
  }

  // Taps the row and goes back to the list, as a player reading it would.
  void readRow(WCUserMsgVC& page, int row) {
    driver.tap(cell(page, row));
    settle();
    // Pops only when something was pushed over the list; popping with the list itself on top would
    // take away the page under test. The settle before this lets the answer to the mark arrive
    // while the message is open.
    if (nav && nav->topViewController() != &page) nav->popViewControllerAnimated(false);
    settle();
  }

  // Asks the simulated server's own record, not the page, so it shows whether the mark was really
  // stored. The id must be one of the player's messages, as the lookup is dereferenced directly.
  bool serverRead(std::int64_t id) {
    bool read = false;
    channel->withState([&](sim::ChannelState& s) { read = s.messages().message(coupontest::kUser, id)->read; });
    return read;
  }

  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(MessagesTest, PagesToTheEndAndShowsEachMessage) {
  auto page = open();
  EXPECT_EQ(page->navTitleL->text(), "消息中心");
  EXPECT_FALSE(page->showRefreshHeader()) << "no pull-down on this page";
  ASSERT_GT(window->safeAreaInsets().bottom, 0) << "the test device has a bottom inset";
  EXPECT_EQ(page->tableView()->frame().origin.y, 88);
  ASSERT_EQ(channel->calls(kMessageList).size(), 1u);
  EXPECT_FALSE(channel->calls(kMessageList)[0].coded);
  // The whole dictionary is compared, so an extra parameter fails as well as a missing one.
  EXPECT_EQ(channel->calls(kMessageList)[0].params,
            (Value{{"username", "player01"}, {"channel", "77"}, {"pagecode", "1"}}));
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
  auto first = cell(*page, 0);
  EXPECT_EQ(first->nameL->text(), "消息1");
  EXPECT_EQ(first->timeL->text(), "2026-12-01");
  EXPECT_EQ(first->showL->text(), "内容1");
  EXPECT_TRUE(dotShown(*page, 0)) << "unread";
  EXPECT_FALSE(dotShown(*page, 1)) << "read";
  EXPECT_EQ(footerState(*page), RefreshState::Idle);

  // The first pull brings 3 and 4, the second brings 5 alone. That is page 3 of 3, so the footer
  // changes from Idle to NoMoreData.
  pullUp(*page);
  pullUp(*page);
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(pagecodes(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(footerState(*page), RefreshState::NoMoreData);
  EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));
  pullUp(*page);
  EXPECT_EQ(pagecodes().size(), 3u) << "nothing more is asked for";
}

TEST_F(MessagesTest, OpeningAMessageMarksItReadOnceTheServerConfirms) {
  auto page = open();
  int refreshed = 0;

  // A read message opens and sends no mark.
  driver.tap(cell(*page, 1));
  settle();
  auto* web = dynamic_cast<channel::WCSuWebVC*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->name(), "消息2");
  EXPECT_EQ(web->url(), "http://pages.test/msg/2");
  EXPECT_TRUE(web->isShowSuperVc());
  EXPECT_TRUE(channel->calls(kRead).empty());
  nav->popViewControllerAnimated(false);
  settle();

  // An unread one opens at once; with no refresh block set the row still updates. The
  // server holds its answer until the mark has arrived, so the tap cannot hear it first.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  // One answer is held, so the mark for message 3 further down is answered without a release.
  held.times = 1;
  channel->fault(kRead, held);
  driver.tap(cell(*page, 0));
  // Waits for the held request instead of settling: the dot has to be looked at after the mark has
  // reached the server and before its answer.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  EXPECT_TRUE(dotShown(*page, 0)) << "not before the server confirms";
  channel->releaseHeld();
  settle();
  EXPECT_EQ(dynamic_cast<channel::WCSuWebVC*>(nav->topViewController())->name(), "消息1");
  ASSERT_EQ(channel->calls(kRead).size(), 1u);
  EXPECT_EQ(channel->calls(kRead)[0].params, (Value{{"id", "1"}, {"username", "player01"}}));
  EXPECT_FALSE(dotShown(*page, 0));
  // The row data is checked besides the cell's dot, and the server's record after it, so all three
  // must agree that message 1 is read.
  EXPECT_EQ(page->dataSource[0]["status"].stringValue(), "1");
  EXPECT_TRUE(serverRead(1));
  nav->popViewControllerAnimated(false);
  settle();

  // The block is set after message 1 was marked, so the count starts with message 3 and ends at 1,
  // while the server has seen two marks.
  page->setRefreshBlock([&] { ++refreshed; });
  // Row 2 is message 3, which is on the second page and has no row until this pull.
  pullUp(*page);
  readRow(*page, 2);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(dotShown(*page, 2));
  readRow(*page, 2);
  EXPECT_EQ(channel->calls(kRead).size(), 2u) << "a read message is not marked again";
  EXPECT_EQ(refreshed, 1);

  // Reopening loads the marks afresh from the server.
  auto again = open();
  EXPECT_FALSE(dotShown(*again, 0));
  EXPECT_TRUE(serverRead(3));
  EXPECT_FALSE(serverRead(5));
}

// A refused or failed mark leaves the dot and the opener alone; the next tap marks again.
TEST_F(MessagesTest, AMarkThatIsRefusedOrFailsLeavesTheDotForTheNextTap) {
  // Each case fills either `reply`, a body the server sends back, or `fault`, a failure of the
  // request itself.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "消息不存在"}}, {}},
      {"no result code", Value{{"b", "ok"}}, {}},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", {}, sim::RouteFault::malformed("{\"a\":")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"time-out", {}, sim::RouteFault::hanging()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ended with message 1 read, so it needs a new server state in which that
    // message is unread.
    restart();
    auto page = open();
    int refreshed = 0;
    page->setRefreshBlock([&] { ++refreshed; });
    // The script serves one request, so the second tap gets the server's normal answer. A fault is
    // lifted explicitly before that tap.
    if (c.reply) channel->script(kRead, *c.reply, 1);
    if (c.fault) channel->fault(kRead, *c.fault);
    // A delayed fault ends through the client's time-out, so the virtual clock is moved one second
    // past it. The request must be out first, or the time would pass before its wait began.
    if (c.fault && c.fault->delay > platform::Duration::zero()) {
      driver.tap(cell(*page, 0));
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kRead) == 1; }));
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
      settle();
      if (nav->topViewController() != page.get()) nav->popViewControllerAnimated(false);
      settle();
    } else {
      readRow(*page, 0);
    }
    EXPECT_TRUE(dotShown(*page, 0));
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(driver.exists("消息不存在")) << "a failed mark shows nothing";

    if (c.fault) channel->clearFault(kRead);
    // The same row is tapped again. The count goes from 0 to 1, which shows that the failed mark
    // did not call the block and the confirmed one did.
    readRow(*page, 0);
    EXPECT_FALSE(dotShown(*page, 0));
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(serverRead(1));
  }
}

TEST_F(MessagesTest, ARefusedFirstPageShowsItsMessageAndNoRows) {
  channel->script(kMessageList, Value{{"a", 0}, {"b", "用户不存在"}}, 1);
  auto page = open();
  EXPECT_TRUE(driver.exists("用户不存在"));
  EXPECT_TRUE(page->dataSource.empty());
  EXPECT_FALSE(page->showRefreshFooter());
  // The page counter steps back from 1 to 0, by the same rule that leaves it at 1 when the second
  // page fails.
  EXPECT_EQ(page->page, 0);

  // The one scripted reply is used up, so this refusal comes from the simulated server itself. The
  // name is changed before open() because the page sends its request while opening.
  channel::ShareVale::sharedInstance().setUserName("nobody");
  auto other = open();
  EXPECT_TRUE(other->dataSource.empty()) << "the server refuses an unknown account";
}

// A next page that fails, is refused, lacks its page numbers or repeats the one shown
// adds no rows; the page steps back, so the next pull asks for the same page again.
TEST_F(MessagesTest, AFailedRefusedOrIncompleteNextPageAddsNothingAndIsAskedForAgain) {
  // A stray row with an id the server does not hold: if a bad reply were accepted, 99 would appear
  // among the ids. Each scripted reply has a single defect and is otherwise complete, so that
  // defect alone must make the page reject it. The rows are directly under `c`, with `nowpage` and
  // `allnum` beside it.
  const Value rows = Value::array({Value{{"id", 99}, {"title", "多余"}}});
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"malformed body", {}, sim::RouteFault::malformed("{\"c\":[")},
      {"refused", Value{{"a", 0}, {"b", "稍后再试"}, {"c", rows}, {"nowpage", 2}, {"allnum", 3}}, {}},
      {"no current page", Value{{"a", 1}, {"c", rows}, {"allnum", 3}}, {}},
      {"no rows", Value{{"a", 1}, {"nowpage", 2}, {"allnum", 3}}, {}},
      {"rows not an array", Value{{"a", 1}, {"c", "x"}, {"nowpage", 2}, {"allnum", 3}}, {}},
      {"the first page again", Value{{"a", 1}, {"c", rows}, {"nowpage", 1}, {"allnum", 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto page = open();
    ASSERT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
    if (c.reply) channel->script(kMessageList, *c.reply, 1);
    if (c.fault) channel->fault(kMessageList, *c.fault);
    driver.scrollToEnd(page->tableView());
    // The count of 2 includes the request made on opening, so this waits for the second page's
    // request to be out before the clock is moved or the answer awaited.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kMessageList) == 2; }));
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
    // The page went to 2 for the request and back to 1 on failure. Had it stayed at 2, the next
    // pull would ask for page 3 and messages 3 and 4 would be missing.
    EXPECT_EQ(page->page, 1);
    EXPECT_EQ(footerState(*page), RefreshState::Idle) << "more pages stay to load";

    if (c.fault) channel->clearFault(kMessageList);
    pullUp(*page);
    EXPECT_EQ(pagecodes().back(), "2");
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4"})) << "once, in order";
  }
}

TEST_F(MessagesTest, WithNoNavigationControllerATapIsLoggedAndDoesNothing) {
  auto page = open(false);
  ASSERT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
  platform::LogCapture logs;
  // Calls the selection handler directly on row 0, which is unread, so an empty list of marks
  // shows that the handler gives up before sending one. The log capture has to exist before this
  // call to see its line.
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
  settle();
  EXPECT_TRUE(logs.contains("no navigation controller"));
  EXPECT_TRUE(channel->calls(kRead).empty());
  EXPECT_TRUE(dotShown(*page, 0));
}

}  // namespace
