// The comment list and the replies against the simulated channel server, through the
// headless UI on the virtual clock: loading by heat and by time, paging to the end,
// refresh (and a pull-down racing a next page), a sort whose first page fails, badges
// and likes, posting with emoji (the text stays until the server confirms it), the
// replies page with its header, and the pages behind the badges.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/WCSuWebVC.h"
#include "channel/center/comment/WCPingCell.h"
#include "channel/center/comment/WCPingTwoCell.h"
#include "channel/center/comment/WCPingTwoVC.h"
#include "channel/center/comment/WCPingVC.h"
#include "channel/center/comment/WCStickerPageView.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/core/ServerFaults.h"

using channel::WCInputView;
using channel::WCPingCell;
using channel::WCPingTwoCell;
using channel::WCPingTwoVC;
using channel::WCPingVC;
using platform::RefreshState;
using platform::Value;

namespace {

constexpr const char* kCommentList = WCPingVC::kListPath;
constexpr const char* kCommit = channel::WCPingSender::kCommitPath;
constexpr const char* kGood = channel::WCPingCommentViews::kLikePath;
constexpr const char* kReplies = WCPingTwoVC::kListPath;
const std::string kKeyboardFace = "\U0001F620";

// The sample: 1 "画面很精致…" (2 likes, by player01 too, level 2, both badges, one
// reply), 2 "新手引导有点长😅" (1 like, no badges), 3 "每天签到奖励不错" (player01's
// own, level 1, title badge only), and comments 5 to 8 of other players without likes.
class PingTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    channel->withState([this](sim::ChannelState& state) {
      const std::int64_t now =
          std::chrono::duration_cast<std::chrono::seconds>(serverClock.now().time_since_epoch()).count();
      state.comments().pageSize = 3;
      state.comments().addSample(coupontest::kGameId, coupontest::kUser, now);
      for (int i = 5; i <= 8; ++i)
        state.comments().add({.gid = coupontest::kGameId,
                              .userName = "moon_k",
                              .content = "老评论" + std::to_string(i),
                              .time = now - 100 * 3600 + i});
    });
  }

  // The page as the strategy container shows it: below the segment, above the tab bar.
  std::shared_ptr<WCPingVC> open(bool withNavigation = true) {
    auto page = std::make_shared<WCPingVC>();
    auto host = std::make_shared<platform::ViewController>();
    if (withNavigation) {
      nav = std::make_shared<platform::NavigationController>(host);
      window->setRootViewController(nav);
    } else {
      window->setRootViewController(host);
    }
    settle();
    wctest::mountBelowSegment(*host, page);
    settle();
    return page;
  }

  std::vector<std::string> contents(const channel::WCRefreshViewController& page) const {
    return wctest::rowTexts(page, "content");
  }
  std::shared_ptr<WCPingCell> cell(WCPingVC& page, int row) const { return wctest::cellAt<WCPingCell>(page, row); }
  std::vector<Value> calls(const char* path) const {
    std::vector<Value> out;
    for (const auto& call : channel->calls(path)) out.push_back(call.params);
    return out;
  }
  static std::string imageName(const std::shared_ptr<platform::Image>& image) {
    const std::string name = image ? image->name() : "";
    return name.substr(name.rfind('/') + 1);
  }
  std::int64_t serverLikes(std::int64_t id) {
    std::int64_t n = 0;
    channel->withState([&](sim::ChannelState& s) { n = s.comments().goodCount(id); });
    return n;
  }
  std::vector<std::string> serverComments() {
    std::vector<std::string> out;
    channel->withState([&](sim::ChannelState& s) {
      for (const auto& c : s.comments().comments) out.push_back(c.content);
    });
    return out;
  }
  // Types into the page's bar, with the emoji keyboard's first face after the text.
  void type(const std::shared_ptr<WCInputView>& bar, const std::string& text, bool face = false) {
    driver.tap(bar->textView());
    settle();
    driver.typeText(text);
    if (face) {
      driver.tap(bar->emojiBtn());
      auto page = std::dynamic_pointer_cast<channel::WCStickerPageView>(
          bar->stickerKeyboard()->queuingScrollView()->focusView());
      page->emojiButtons().at(0)->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
    }
  }

  // The pages go before the app that holds their notifications.
  void relaunch() {
    nav.reset();
    restart();
  }

  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(PingTest, LoadsByHeatPagesToTheEndAndSortsByTime) {
  auto page = open();
  EXPECT_EQ(page->flag, 1);
  EXPECT_EQ(page->menu->title(), "按热度");
  EXPECT_TRUE(driver.exists(WCPingVC::kTitle));
  EXPECT_TRUE(page->showRefreshHeader());
  ASSERT_EQ(calls(kCommentList).size(), 1u);
  EXPECT_FALSE(channel->calls(kCommentList)[0].coded);
  EXPECT_EQ(calls(kCommentList)[0], (Value{{"appid", "1001"},
                                           {"gid", "2001"},
                                           {"username", "player01"},
                                           {"cpsId", "77"},
                                           {"px", "1"},
                                           {"pagecode", "1"}}));
  EXPECT_EQ(contents(*page),
            (std::vector<std::string>{"画面很精致，剧情也用心，推荐！", "新手引导有点长😅", "每天签到奖励不错"}));
  EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::Idle);
  // The layout: banner, title bar 10 pt below it, the table down to the bar.
  EXPECT_EQ(page->picView->frame().height(), 44);
  EXPECT_EQ(page->topView->frame().minY(), 54);
  EXPECT_EQ(page->tableView()->frame().minY(), 84);
  EXPECT_EQ(page->tableView()->frame().maxY(), page->inputView->frame().minY());
  EXPECT_EQ(page->inputView->frame().maxY(), page->view()->bounds().height());

  pullUp(*page);
  pullUp(*page);
  EXPECT_EQ(contents(*page).size(), 7u);
  EXPECT_EQ(contents(*page).back(), "老评论5");
  EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::NoMoreData);
  pullUp(*page);
  EXPECT_EQ(calls(kCommentList).size(), 3u) << "nothing more is asked for";

  driver.tap(page->menu);
  settle();
  EXPECT_EQ(page->menu->optionButtons().size(), 2u);
  EXPECT_EQ(page->menu->optionButtons()[0]->frame().height(), WCPingVC::kOptionHeight);
  driver.tap("按时间");
  settle();
  EXPECT_EQ(page->flag, 0);
  EXPECT_EQ(page->menu->title(), "按时间");
  EXPECT_EQ(calls(kCommentList).back()["px"].stringValue(), "0");
  EXPECT_EQ(calls(kCommentList).back()["pagecode"].stringValue(), "1");
  EXPECT_EQ(contents(*page),
            (std::vector<std::string>{"每天签到奖励不错", "新手引导有点长😅", "画面很精致，剧情也用心，推荐！"}));
  EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::Idle) << "three pages again";

  // A pull-down loads page 1 afresh, with a comment posted meanwhile.
  channel->withState([](sim::ChannelState& s) {
    s.comments().add({.gid = coupontest::kGameId, .userName = "moon_k", .content = "刚刚", .time = s.now() + 10});
  });
  page->tableView()->refreshHeader()->beginRefreshing();
  settle();
  EXPECT_EQ(contents(*page).front(), "刚刚");
  EXPECT_EQ(contents(*page).size(), 3u);
}

TEST_F(PingTest, CellsShowTheBadgesAndTheirLikes) {
  auto page = open();
  auto top = cell(*page, 0);
  EXPECT_EQ(top->nameL->text(), "林间风");
  EXPECT_EQ(top->showL->text(), "画面很精致，剧情也用心，推荐！");
  EXPECT_FALSE(top->timeL->text().empty());
  EXPECT_EQ(top->iconView->imageURL(), channel->webBase() + "/avatars/fan_lin.png");
  EXPECT_EQ(top->numberL->text(), "2");
  EXPECT_EQ(imageName(top->goodIcon->image()), "wc_tab_ping_good1.png") << "liked already";
  EXPECT_FALSE(top->goodBtn->isEnabled());
  EXPECT_FALSE(top->goldView->isHidden());
  EXPECT_EQ(top->goldL->text(), "奖励50金币");
  EXPECT_EQ(top->goldL->textColor(), channel::UIColorXTExtention::colorWithHexString("#e6a04d"));
  EXPECT_EQ(imageName(top->goldPicView->image()), "wc_tab_ping_gold2.png");
  EXPECT_FALSE(top->goldL->transform().isIdentity()) << "the reward stamp is slanted";
  EXPECT_FALSE(top->vipPic->isHidden());
  EXPECT_EQ(top->vipPic->imageURL(), channel->webBase() + "/badges/vip3.png");
  EXPECT_FALSE(top->payPic->isHidden());
  EXPECT_EQ(top->payPicLeft->constant(), 60) << "after the VIP badge";

  auto plain = cell(*page, 1);
  EXPECT_TRUE(plain->goldView->isHidden()) << "level 0";
  EXPECT_TRUE(plain->vipPic->isHidden());
  EXPECT_TRUE(plain->payPic->isHidden());
  EXPECT_EQ(imageName(plain->goodIcon->image()), "wc_tab_ping_good0.png");
  EXPECT_TRUE(plain->goodBtn->isEnabled());

  auto own = cell(*page, 2);
  EXPECT_EQ(own->goldL->textColor(), channel::UIColorXTExtention::colorWithHexString("#6137E7")) << "level 1";
  EXPECT_FALSE(own->payPic->isHidden());
  EXPECT_EQ(own->payPicLeft->constant(), 5) << "no VIP badge before it";
  EXPECT_GT(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), 82) << "the row fits its text";
}

TEST_F(PingTest, ALikeCountsOnceTheServerConfirmsIt) {
  auto page = open();
  const std::int64_t id = page->modelAt(1)->Id;
  driver.tap(cell(*page, 1)->goodBtn);
  settle();
  ASSERT_EQ(calls(kGood).size(), 1u);
  EXPECT_EQ(calls(kGood)[0], (Value{{"username", "player01"}, {"appid", "1001"}, {"comments_id", std::to_string(id)}}));
  auto liked = cell(*page, 1);
  EXPECT_EQ(liked->numberL->text(), "2");
  EXPECT_FALSE(liked->goodBtn->isEnabled());
  EXPECT_EQ(imageName(liked->goodIcon->image()), "wc_tab_ping_good1.png");
  EXPECT_EQ(serverLikes(id), 2);
  EXPECT_EQ(calls(kCommentList).size(), 1u) << "without a reload";

  // Refused or failed likes change nothing and show nothing.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "您已经点过赞了"}}, {}},
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "oops")},
      {"malformed body", {}, sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) channel->script(kGood, *c.reply, 1);
    if (c.fault) channel->fault(kGood, *c.fault);
    const std::size_t before = requestsTo(kGood);
    driver.tap(cell(*page, 2)->goodBtn);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kGood) == before + 1; }));
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    if (c.fault) channel->clearFault(kGood);
    EXPECT_EQ(cell(*page, 2)->numberL->text(), "0");
    EXPECT_TRUE(cell(*page, 2)->goodBtn->isEnabled());
    EXPECT_FALSE(driver.exists("您已经点过赞了"));
  }
}

// The answer to a like goes to the comment it was sent for, even when the cell has been
// drawn for another row by then, and does nothing once the page is gone.
TEST_F(PingTest, ALikesAnswerReachesItsOwnCommentOrNothing) {
  auto page = open();
  auto first = cell(*page, 1);
  const auto model = first->model();
  first->doGoodBtnClick();
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kGood) == 1; }));
  first->setModel(page->modelAt(2));  // reused for another row before the answer
  settle();
  EXPECT_EQ(model->good, 2);
  EXPECT_EQ(model->isgood, 1);
  EXPECT_EQ(first->numberL->text(), "0") << "the row it shows now is untouched";
  EXPECT_EQ(page->modelAt(2)->good, 0);
  page->tableView()->reloadData();
  EXPECT_EQ(cell(*page, 1)->numberL->text(), "2") << "drawn again, the liked row shows it";

  cell(*page, 2)->doGoodBtnClick();
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kGood) == 2; }));
  window->setRootViewController(game);
  page.reset();
  nav.reset();
  settle();
  EXPECT_EQ(calls(kGood).size(), 2u) << "answered after the page went, without a crash";
}

TEST_F(PingTest, APostedCommentLeavesTheBarOnlyOnceTheServerConfirmsIt) {
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
    bool cleared;
  } cases[] = {
      {"confirmed", {}, {}, "评论成功", true},
      {"refused", Value{{"a", 0}, {"b", "评论太频繁"}}, {}, "评论太频繁", false},
      {"no result code", Value{{"b", "稍后再试"}}, {}, "稍后再试", false},
      {"time-out", {}, sim::RouteFault::hanging(), "服务器错误", false},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "oops"), "服务器错误", false},
      {"malformed body", {}, sim::RouteFault::malformed("{\"a\":"), "服务器错误", false},
      {"dropped connection", {}, sim::RouteFault::dropped(), "服务器错误", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaunch();
    auto page = open();
    if (c.reply) channel->script(kCommit, *c.reply, 1);
    if (c.fault) channel->fault(kCommit, *c.fault);
    type(page->inputView, "好玩", true);
    driver.tap(page->inputView->sendBtn());
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kCommit) == 1; }));
    // Just past the time-out, while its toast is still up.
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 0.1);
    settle();
    ASSERT_EQ(requestsTo(kCommit), 1u);
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_EQ(page->inputView->plainText(), c.cleared ? "" : "好玩" + kKeyboardFace);
    EXPECT_EQ(page->inputView->isFirstResponder(), !c.cleared) << "the keyboard goes with a confirmed post only";
    EXPECT_EQ(calls(kCommentList).size(), 1u) << "the list is not reloaded";
    if (c.cleared) {
      EXPECT_EQ(calls(kCommit)[0], (Value{{"gid", "2001"},
                                          {"username", "player01"},
                                          {"appid", "1001"},
                                          {"content", "好玩" + kKeyboardFace},
                                          {"cpsId", "77"}}));
      EXPECT_EQ(serverComments().back(), "好玩" + kKeyboardFace);
    }
  }
}

TEST_F(PingTest, AnEmptyBarPostsAndTypingOnDuringAPostIsKept) {
  auto page = open();
  driver.tap(page->inputView->sendBtn());
  settle();
  ASSERT_EQ(calls(kCommit).size(), 1u);
  EXPECT_EQ(calls(kCommit)[0]["content"].stringValue(), "");
  EXPECT_TRUE(driver.exists("评论内容不能为空")) << "the server's message";

  // One post at a time, and what is typed while it is out stays. The server holds the
  // post until the typing is done, so its answer cannot come between the taps.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  channel->fault(kCommit, held);
  type(page->inputView, "第一句");
  driver.tap(page->inputView->sendBtn());
  driver.tap(page->inputView->sendBtn());
  driver.typeText("，第二句");
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  channel->releaseHeld();
  settle();
  EXPECT_EQ(requestsTo(kCommit), 2u) << "the second tap waits for the first post";
  EXPECT_EQ(serverComments().back(), "第一句");
  EXPECT_EQ(page->inputView->plainText(), "第一句，第二句");

  // An answer after the page is gone does nothing.
  driver.tap(page->inputView->sendBtn());
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kCommit) == 3; }));
  window->setRootViewController(game);
  page.reset();
  nav.reset();
  settle();
  EXPECT_FALSE(driver.exists("评论成功"));
}

TEST_F(PingTest, ARefusedOrFailedPageKeepsTheRowsAndTheNextPullAsksAgain) {
  channel->script(kCommentList, Value{{"a", 0}, {"b", "评论已关闭"}}, 1);
  auto page = open();
  EXPECT_TRUE(driver.exists("评论已关闭"));
  EXPECT_TRUE(page->dataSource.empty());
  EXPECT_FALSE(page->showRefreshFooter());

  page->tableView()->refreshHeader()->beginRefreshing();
  settle();
  ASSERT_EQ(contents(*page).size(), 3u);
  channel->fault(kCommentList, sim::RouteFault::withStatus(502, "bad gateway"));
  pullUp(*page);
  EXPECT_EQ(contents(*page).size(), 3u);
  EXPECT_EQ(page->page, 1) << "steps back";
  page->tableView()->refreshHeader()->beginRefreshing();
  settle();
  EXPECT_EQ(contents(*page).size(), 3u) << "a failed first page keeps the rows";
  EXPECT_FALSE(page->isHeaderRefreshing());
  channel->clearFault(kCommentList);
  channel->script(kCommentList, Value{{"a", 1}, {"c", Value{{"lists", "x"}, {"now_page", 2}, {"total_page", 3}}}}, 1);
  pullUp(*page);
  EXPECT_EQ(contents(*page).size(), 3u) << "rows that are no list add nothing";
  pullUp(*page);
  EXPECT_EQ(calls(kCommentList).back()["pagecode"].stringValue(), "2");
  EXPECT_EQ(contents(*page).size(), 6u);
}

// At page 2 of 3 the player pulls down and reaches the end before the answer: no next
// page is asked for while the first page is out, and paging then starts over from it.
TEST_F(PingTest, NoNextPageIsAskedForWhileAPullDownIsOut) {
  auto page = open();
  pullUp(*page);
  ASSERT_EQ(contents(*page).size(), 6u);
  page->tableView()->refreshHeader()->beginRefreshing();
  driver.scrollToEnd(page->tableView());
  settle();
  EXPECT_EQ(pagecodes(kCommentList), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_EQ(contents(*page),
            (std::vector<std::string>{"画面很精致，剧情也用心，推荐！", "新手引导有点长😅", "每天签到奖励不错"}));
  EXPECT_EQ(page->page, 1);
  EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::Idle);

  pullUp(*page);
  pullUp(*page);
  EXPECT_EQ(pagecodes(kCommentList), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
  EXPECT_EQ(contents(*page).size(), 7u) << "every comment, once";
  EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::NoMoreData);
}

// A pull-down supersedes a next page still out: that page's answer, coming after the
// pull-down's, changes nothing, whether it brings page 3 or fails; should the pull-down
// itself fail, the page raised for the superseded request goes back, so the next pull
// asks for page 3 again rather than skipping it.
TEST_F(PingTest, APullDownSupersedesANextPageWhoseLateAnswerChangesNothing) {
  struct Case {
    const char* name;
    sim::RouteFault held;  // the next page's answer
    bool pullDownFails;
    std::size_t rowsAfter;
    std::int32_t pageAfter;
    const char* nextAsked;
    std::size_t rowsThen;
  } cases[] = {
      {"page 3 comes late", sim::RouteFault::heldUntilReleased(), false, 3, 1, "2", 6},
      {"page 3 times out, the pull-down fails", sim::RouteFault::hanging(), true, 6, 2, "3", 7},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaunch();
    auto page = open();
    pullUp(*page);
    ASSERT_EQ(contents(*page).size(), 6u);
    c.held.times = 1;
    channel->fault(kCommentList, c.held);
    driver.scrollToEnd(page->tableView());
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kCommentList) == 3; }));
    if (c.pullDownFails) {
      sim::RouteFault dropped = sim::RouteFault::dropped();
      dropped.times = 1;
      channel->fault(kCommentList, dropped);
    }
    // The player goes back to the top and pulls down there.
    driver.scroll(page->tableView(), 0, -page->tableView()->contentOffset().y);
    page->tableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !page->isHeaderRefreshing(); }));
    EXPECT_EQ(contents(*page).size(), c.rowsAfter);
    // Now the superseded page answers.
    if (c.held.held) channel->releaseHeld();
    if (c.held.delay > platform::seconds(1)) advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    // The superseded page's end changes nothing. Where the pull-down failed, the list
    // keeps page 2 with the footer in view; the footer may then ask for page 3 again by
    // itself, as it does for any player who reaches it, which is not the late answer.
    const bool footerAskedAgain = c.pullDownFails && page->page == 3;
    if (!footerAskedAgain) {
      EXPECT_EQ(contents(*page).size(), c.rowsAfter) << ::testing::PrintToString(pagecodes(kCommentList));
      EXPECT_EQ(page->page, c.pageAfter);
      EXPECT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::Idle);
      pullUp(*page);
      EXPECT_EQ(pagecodes(kCommentList).back(), c.nextAsked);
    }
    EXPECT_EQ(contents(*page).size(), c.rowsThen) << "every comment once";
    std::vector<std::string> shown = contents(*page);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "no comment twice";
  }
}

// A sort whose first page is refused or fails shows an empty list under its title
// (with the refusal's message), without a footer, so scrolling pages nothing of it onto
// the other order's rows; a pull-down lists it.
TEST_F(PingTest, ASortWhoseFirstPageFailsShowsAnEmptyList) {
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "排序暂不可用"}}, {}, "排序暂不可用"},
      {"dropped connection", {}, sim::RouteFault::dropped(), nullptr},
      {"malformed body", {}, sim::RouteFault::malformed("x12_34_5"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaunch();
    auto page = open();
    ASSERT_EQ(page->tableView()->refreshFooter()->state(), RefreshState::Idle) << "more pages by heat";
    if (c.reply) channel->script(kCommentList, *c.reply, 1);
    if (c.fault) channel->fault(kCommentList, *c.fault);
    driver.tap(page->menu);
    settle();
    driver.tap("按时间");
    settle();
    EXPECT_EQ(page->menu->title(), "按时间");
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_FALSE(driver.exists("画面很精致，剧情也用心，推荐！"));
    EXPECT_FALSE(page->showRefreshFooter());
    if (c.toast) {
      EXPECT_TRUE(driver.exists(c.toast));
    }

    if (c.fault) channel->clearFault(kCommentList);
    const auto asked = requestsTo(kCommentList);
    driver.scrollToEnd(page->tableView());
    settle();
    EXPECT_EQ(requestsTo(kCommentList), asked) << "scrolling asks for nothing";
    page->tableView()->refreshHeader()->beginRefreshing();
    settle();
    EXPECT_EQ(calls(kCommentList).back()["px"].stringValue(), "0");
    EXPECT_EQ(contents(*page),
              (std::vector<std::string>{"每天签到奖励不错", "新手引导有点长😅", "画面很精致，剧情也用心，推荐！"}));
    EXPECT_TRUE(page->showRefreshFooter());
  }
}

// Picking the sort already in force is no new query: it reloads the first page as a
// pull-down does, so when that page fails or is refused the rows on screen stay, and
// once the server is well the same pick lists the page afresh.
TEST_F(PingTest, RePickingTheSortInForceKeepsTheRowsWhenItsPageFails) {
  struct Case {
    const char* name;
    const char* sort;  // picked first (heat is in force from the start), then again
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"heat, refused", nullptr, Value{{"a", 0}, {"b", "排序暂不可用"}}, {}, "排序暂不可用"},
      {"heat, dropped connection", nullptr, {}, sim::RouteFault::dropped(), nullptr},
      {"time, dropped connection", "按时间", {}, sim::RouteFault::dropped(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaunch();
    auto page = open();
    const char* sort = c.sort ? c.sort : "按热度";
    if (c.sort) {
      driver.tap(page->menu);
      settle();
      driver.tap(c.sort);
      settle();
    }
    const auto shown = contents(*page);
    ASSERT_EQ(shown.size(), 3u);
    const auto footer = page->tableView()->refreshFooter()->state();
    const auto asked = requestsTo(kCommentList);
    if (c.reply) channel->script(kCommentList, *c.reply, 1);
    if (c.fault) channel->fault(kCommentList, *c.fault);
    driver.tap(page->menu);
    settle();
    driver.tap(sort);
    settle();
    EXPECT_EQ(requestsTo(kCommentList), asked + 1) << "it reloads as a pull-down does";
    EXPECT_EQ(calls(kCommentList).back()["pagecode"].stringValue(), "1");
    EXPECT_EQ(contents(*page), shown) << "the rows stay";
    EXPECT_TRUE(driver.exists(shown.front()));
    auto footerNow = page->tableView()->refreshFooter();
    ASSERT_TRUE(footerNow) << "the footer stays";
    EXPECT_EQ(footerNow->state(), footer);
    if (c.toast) {
      EXPECT_TRUE(driver.exists(c.toast));
    }

    if (c.fault) channel->clearFault(kCommentList);
    pullUp(*page);
    EXPECT_EQ(calls(kCommentList).back()["pagecode"].stringValue(), "2") << "paging goes on from the rows shown";
    EXPECT_EQ(contents(*page).size(), 6u);
  }
}

// The player picks another sort and goes back to the one shown before its answer: the
// rows on screen are that sort's own, so when its page fails or is refused they stay,
// and the other sort's late answer changes nothing.
TEST_F(PingTest, GoingBackToTheSortShownKeepsItsRowsWhenItsPageFails) {
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "排序暂不可用"}}, {}},
      {"dropped connection", {}, sim::RouteFault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaunch();
    auto page = open();
    const auto shown = contents(*page);
    ASSERT_EQ(shown.size(), 3u);
    const auto asked = requestsTo(kCommentList);
    sim::RouteFault late = sim::RouteFault::delayed(std::chrono::milliseconds(300));
    late.times = 1;
    channel->fault(kCommentList, late);
    driver.tap(page->menu);
    driver.settle();
    driver.tap("按时间");
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kCommentList) == asked + 1; }));
    if (c.reply) channel->script(kCommentList, *c.reply, 1);
    if (c.fault) {
      sim::RouteFault once = *c.fault;
      once.times = 1;
      channel->fault(kCommentList, once);
    }
    driver.tap(page->menu);
    driver.settle();
    driver.tap("按热度");
    settle();
    EXPECT_EQ(requestsTo(kCommentList), asked + 2);
    EXPECT_EQ(contents(*page), shown) << "the rows are the heat sort's own; the time sort's late answer changes nothing";
    EXPECT_TRUE(page->showRefreshFooter());
    pullUp(*page);
    EXPECT_EQ(calls(kCommentList).back()["pagecode"].stringValue(), "2") << "paging goes on from the rows shown";
    EXPECT_EQ(calls(kCommentList).back()["px"].stringValue(), "1");
    EXPECT_EQ(contents(*page).size(), 6u);
  }
}

TEST_F(PingTest, TheBannerTheTitleBadgeAndARowOpenTheirPages) {
  auto page = open();
  driver.tap(page->picView);
  settle();
  auto* web = dynamic_cast<channel::WCSuWebVC*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->name(), "评论规则");
  EXPECT_EQ(web->url(), channel->apiURL("Agreement/yz"));
  EXPECT_TRUE(web->isShowSuperVc());
  nav->popViewControllerAnimated(false);
  settle();

  driver.tap(cell(*page, 0)->payPic);
  settle();
  web = dynamic_cast<channel::WCSuWebVC*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->name(), "用户头衔等级说明");
  EXPECT_EQ(web->url(), channel->apiURL("Agreement/tx"));
  nav->popViewControllerAnimated(false);
  settle();

  driver.tap(cell(*page, 1));
  settle();
  auto* replies = dynamic_cast<WCPingTwoVC*>(nav->topViewController());
  ASSERT_NE(replies, nullptr);
  EXPECT_EQ(replies->headModel, page->modelAt(1)) << "the row's own object";
}

TEST_F(PingTest, WithNoNavigationControllerTapsAreLoggedAndDoNothing) {
  auto page = open(false);
  platform::LogCapture logs;
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
  page->goToRoleVC();
  settle();
  EXPECT_TRUE(logs.contains("no navigation controller"));
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

class PingRepliesTest : public PingTest {
 protected:
  std::shared_ptr<WCPingTwoVC> openReplies(WCPingVC& list, int row) {
    driver.tap(cell(list, row));
    settle();
    auto replies = std::dynamic_pointer_cast<WCPingTwoVC>(nav->topViewController()->shared_from_this());
    return replies;
  }
};

TEST_F(PingRepliesTest, ShowsTheCommentOnTopAndItsRepliesPageByPage) {
  channel->withState([](sim::ChannelState& s) {
    for (int i = 1; i <= 3; ++i)
      s.comments().add({.gid = coupontest::kGameId,
                        .pid = 1,
                        .userName = "player01",
                        .content = "回复" + std::to_string(i),
                        .time = s.now() + i});
  });
  auto list = open();
  auto replies = openReplies(*list, 0);
  ASSERT_NE(replies, nullptr);
  EXPECT_EQ(replies->navTitleL->text(), "评论");
  ASSERT_EQ(calls(kReplies).size(), 1u);
  EXPECT_EQ(calls(kReplies)[0], (Value{{"appid", "1001"},
                                       {"gid", "2001"},
                                       {"username", "player01"},
                                       {"cpsId", "77"},
                                       {"comments_id", "1"},
                                       {"pagecode", "1"}}));
  EXPECT_EQ(contents(*replies), (std::vector<std::string>{"同感，配乐也好听", "回复1", "回复2"}));
  auto head = replies->headView();
  EXPECT_EQ(replies->tableView()->tableHeaderView(), head);
  EXPECT_EQ(head->showL->text(), "画面很精致，剧情也用心，推荐！");
  EXPECT_EQ(head->goodL->text(), "2");
  EXPECT_DOUBLE_EQ(head->frame().height(), replies->headModel->headH());
  EXPECT_GT(replies->headModel->headH(), 147.5);
  auto reply = wctest::cellAt<WCPingTwoCell>(*replies, 0);
  EXPECT_EQ(reply->nameL->text(), "月下客");
  EXPECT_TRUE(reply->payPic->isHidden());
  EXPECT_EQ(reply->iconView->imageURL(), channel->webBase() + "/avatars/moon_k.png");
  ASSERT_GT(window->safeAreaInsets().bottom, 0);
  EXPECT_EQ(replies->inputView()->frame().maxY(), replies->view()->bounds().height() - 34);
  EXPECT_EQ(replies->tableView()->frame().minY(), 88);

  pullUp(*replies);
  EXPECT_EQ(contents(*replies).back(), "回复3");
  EXPECT_EQ(replies->tableView()->refreshFooter()->state(), RefreshState::NoMoreData);

  // A comment without replies shows its header alone.
  nav->popViewControllerAnimated(false);
  settle();
  auto none = openReplies(*list, 1);
  EXPECT_TRUE(none->dataSource.empty());
  EXPECT_EQ(none->headView()->showL->text(), "新手引导有点长😅");
}

// The replies' first page (as the page opens) and next page against every way the
// server can fail: the comment stays on top, the replies already shown stay, nothing is
// said (a transport failure only ends the refresh), and once the server is well the
// same page comes once: on the next pull, or for a first page on opening it again.
TEST_F(PingRepliesTest, ARepliesPageTheServerFailsKeepsWhatIsShownAndComesOnTheNextPull) {
  const std::vector<std::string> firstPage{"同感，配乐也好听", "回复1", "回复2"};
  for (bool nextPage : {false, true}) {
    for (const chtest::ServerFault& f : chtest::kServerFaults) {
      SCOPED_TRACE(std::string(nextPage ? "next page" : "first page") + " / " + f.name);
      relaunch();
      channel->withState([](sim::ChannelState& s) {
        for (int i = 1; i <= 3; ++i)
          s.comments().add({.gid = coupontest::kGameId,
                            .pid = 1,
                            .userName = "player01",
                            .content = "回复" + std::to_string(i),
                            .time = s.now() + i});
      });
      auto list = open();
      if (!nextPage) channel->fault(kReplies, f.fault);
      driver.tap(cell(*list, 0));
      std::shared_ptr<WCPingTwoVC> replies;
      if (nextPage) {
        settle();
        replies = std::dynamic_pointer_cast<WCPingTwoVC>(nav->topViewController()->shared_from_this());
        ASSERT_EQ(contents(*replies), firstPage);
        channel->fault(kReplies, f.fault);
        driver.scrollToEnd(replies->tableView());
      }
      const std::size_t sent = nextPage ? 2 : 1;
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kReplies) == sent; }));
      if (f.timesOut) advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
      settle();
      if (!nextPage) replies = std::dynamic_pointer_cast<WCPingTwoVC>(nav->topViewController()->shared_from_this());
      ASSERT_NE(replies, nullptr);
      EXPECT_EQ(replies->headView()->showL->text(), "画面很精致，剧情也用心，推荐！");
      EXPECT_EQ(contents(*replies), nextPage ? firstPage : std::vector<std::string>{});
      EXPECT_FALSE(driver.exists("服务器错误"));

      channel->clearFault(kReplies);
      if (nextPage) {
        pullUp(*replies);
        EXPECT_EQ(calls(kReplies).back()["pagecode"].stringValue(), "2");
        EXPECT_EQ(contents(*replies), (std::vector<std::string>{"同感，配乐也好听", "回复1", "回复2", "回复3"}))
            << "once, in order";
      } else {
        // The page has no pull-down: the player goes back and opens the comment again.
        nav->popViewControllerAnimated(false);
        settle();
        auto again = openReplies(*list, 0);
        EXPECT_EQ(calls(kReplies).back()["pagecode"].stringValue(), "1");
        EXPECT_EQ(contents(*again), firstPage);
      }
    }
  }
}

TEST_F(PingRepliesTest, AReplyCarriesTheCommentsIdAndALikeInTheHeaderShowsInTheList) {
  auto list = open();
  auto replies = openReplies(*list, 1);
  type(replies->inputView(), "同意");
  replies->inputView()->textView()->insertText("\n");
  settle();
  ASSERT_EQ(calls(kCommit).size(), 1u);
  EXPECT_EQ(calls(kCommit)[0], (Value{{"gid", "2001"},
                                      {"username", "player01"},
                                      {"appid", "1001"},
                                      {"content", "同意"},
                                      {"pid", std::to_string(replies->headModel->Id)},
                                      {"cpsId", "77"}}));
  EXPECT_TRUE(driver.exists("回复成功"));
  EXPECT_EQ(replies->inputView()->plainText(), "");
  EXPECT_TRUE(replies->dataSource.empty()) << "not reloaded until the next refresh";
  EXPECT_EQ(calls(kReplies).size(), 1u);

  // A failed reply keeps its text.
  channel->fault(kCommit, sim::RouteFault::dropped());
  type(replies->inputView(), "再说一句");
  driver.tap(replies->inputView()->sendBtn());
  settle();
  EXPECT_TRUE(driver.exists("服务器错误"));
  EXPECT_EQ(replies->inputView()->plainText(), "再说一句");
  replies->inputView()->resignFirstResponder();
  settle();

  driver.tap(replies->headView()->goodBtn);
  settle();
  EXPECT_EQ(replies->headView()->goodL->text(), "2");
  EXPECT_FALSE(replies->headView()->goodBtn->isEnabled());
  nav->popViewControllerAnimated(false);
  settle();
  list->tableView()->reloadData();  // as scrolling the row back into view draws it again
  EXPECT_EQ(cell(*list, 1)->numberL->text(), "2") << "the list row is the same comment";
  EXPECT_FALSE(cell(*list, 1)->goodBtn->isEnabled());
}

}  // namespace
