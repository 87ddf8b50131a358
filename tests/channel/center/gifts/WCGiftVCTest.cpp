// The gift page against the simulated channel server, through the headless UI on the
// virtual clock: loading a category, category changes, claiming a pack and copying
// its code, claim answers and failures, a list reply that is not a list, and packs
// below the page's bottom reached by scrolling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/gifts/WCGiftCell.h"
#include "channel/center/gifts/WCGiftVC.h"
#include "channel/center/welfare/WCSuWelfareVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCGiftCell;
using channel::WCGiftVC;
using platform::Value;

namespace {

// Both paths come from the classes under test, so requests are counted on the same routes the page
// uses.
constexpr const char* kGiftList = WCGiftVC::kListPath;
constexpr const char* kClaim = WCGiftCell::kClaimPath;

class GiftTest : public coupontest::CouponTest {
 protected:
  // Category 0 holds packs 1 and 2 (pack 2 already claimed by sub-account 31),
  // category 1 pack 3; pack 4 belongs to another game.
  void prepare() override {
    // The assignment replaces the server's packs as a whole, so the lists below hold these and no
    // others. Pack 1 has gid "0" and is still listed beside pack 2, which carries the game's own
    // id.
    channel->withState([](sim::ChannelState& state) {
      auto& gifts = state.gifts();
      gifts.gifts = {
          {.id = 1,
           .gid = "0",
           .lx = 0,
           .name = "新手礼包",
           .excerpt = "金币×100",
           .endTime = "2027-01-31",
           .cardContext = "设置-兑换码",
           .codePrefix = "XS"},
          {.id = 2,
           .gid = coupontest::kGameId,
           .lx = 0,
           .name = "签到礼包",
           .excerpt = "体力×3",
           .endTime = "2027-02-28",
           .cardContext = "每日可用",
           .codePrefix = "QD"},
          {.id = 3,
           .gid = coupontest::kGameId,
           .lx = 1,
           .name = "VIP礼包",
           .excerpt = "钻石×20",
           .endTime = "2027-03-31",
           .cardContext = "VIP3可用",
           .codePrefix = "VIP"},
          {.id = 4, .gid = "3003", .lx = 0, .name = "别的游戏礼包", .codePrefix = "X"},
      };
      // A claim ties user, sub-account, pack and code together; changing the sub-account therefore
      // changes which rows count as claimed.
      gifts.claims = {{coupontest::kUser, "31", 2, "QD-HELD"}};
    });
  }

  // The page is loaded from its storyboard and made the root controller. Settling then lets the
  // first list request finish, so callers find the rows of category 0 already in place.
  std::shared_ptr<WCGiftVC> open() {
    auto page = std::dynamic_pointer_cast<WCGiftVC>(platform::Storyboard::storyboardWithName(WCGiftVC::kStoryboard)
                                                        ->instantiateViewControllerWithIdentifier(WCGiftVC::kScene));
    EXPECT_NE(page, nullptr);
    window->setRootViewController(page);
    settle();
    return page;
  }

  // The names are kept in row order, so comparing them checks both which packs are listed and how
  // they are sorted.
  std::vector<std::string> names(const WCGiftVC& page) const {
    std::vector<std::string> out;
    for (const auto& row : page.dataSource) out.push_back(row["name"].stringValue());
    return out;
  }

  // Looks the cell up afresh on each call. Tests call it again after a reload, since the row's
  // title and texts may have changed.
  std::shared_ptr<WCGiftCell> cell(WCGiftVC& page, int row) const {
    return std::dynamic_pointer_cast<WCGiftCell>(page.tableView.lock()->cellForRowAtIndexPath({0, row}));
  }

  double tableHeight(WCGiftVC& page) const { return page.tableViewH.lock()->constant(); }

  // Categories are found by tag, counted from kFirstCategoryTag, so index 0 is the first button.
  std::shared_ptr<platform::Button> category(WCGiftVC& page, int index) const {
    return std::dynamic_pointer_cast<platform::Button>(
        page.btnsView.lock()->viewWithTag(WCGiftVC::kFirstCategoryTag + index));
  }

  // One entry per list request, in the order sent, which shows both the category and whether a
  // reload took place.
  std::vector<std::string> categoriesAsked() const {
    std::vector<std::string> out;
    for (const auto& call : channel->calls(kGiftList)) out.push_back(call.params["lx"].stringValue());
    return out;
  }
};

TEST_F(GiftTest, OpensOnTheFirstCategoryWithEachRowInItsClaimState) {
  auto page = open();
  ASSERT_EQ(channel->calls(kGiftList).size(), 1u);
  // The list request goes out uncoded, unlike the claim request, which is checked to be coded.
  EXPECT_FALSE(channel->calls(kGiftList)[0].coded);
  // The whole parameter set is compared, so an extra key fails as well. Ids and category are text
  // here.
  EXPECT_EQ(channel->calls(kGiftList)[0].params, (Value{{"appid", "1001"},
                                                        {"gid", coupontest::kGameId},
                                                        {"username", coupontest::kUser},
                                                        {"xiaohao_id", "31"},
                                                        {"lx", "0"}}));
  EXPECT_EQ(names(*page), (std::vector<std::string>{"新手礼包", "签到礼包"}));
  EXPECT_EQ(tableHeight(*page), 2 * WCGiftVC::kRowHeight) << "as tall as its rows";
  EXPECT_EQ(page->tableView.lock()->frame().size.height, 2 * WCGiftVC::kRowHeight);
  EXPECT_TRUE(category(*page, 0)->isSelected());
  // nowBtn must follow the selection from the start, when no category has been tapped yet.
  EXPECT_EQ(page->nowBtn.lock(), page->oneBtn.lock());

  // An unclaimed row shows the pack's contents and its expiry date. A claimed row uses the same
  // two labels for the code and the note on where to use it.
  auto open = cell(*page, 0);
  EXPECT_EQ(open->nameL->text(), "新手礼包");
  EXPECT_EQ(open->btn->currentTitle(), WCGiftCell::kClaimTitle);
  EXPECT_EQ(open->btn->backgroundColor(), channel::UIColorXTExtention::colorWithHexString("#6137E7"));
  EXPECT_EQ(open->showL->text(), "金币×100");
  EXPECT_EQ(open->timeL->text(), "有效期至：2027-01-31");
  auto held = cell(*page, 1);
  EXPECT_EQ(held->btn->currentTitle(), WCGiftCell::kCopyTitle);
  EXPECT_EQ(held->showL->text(), "礼包码：QD-HELD");
  EXPECT_EQ(held->timeL->text(), "每日可用");

  // The welfare container sets the page's frame after loading it.
  page->view()->setFrame(platform::Rect{375, 0, 300, 500});
  page->view()->layoutIfNeeded();
  // The card keeps 16 points on each side: 300 - 32 = 268. Its height is 44 for the categories
  // plus the two rows.
  EXPECT_EQ(page->giftView.lock()->frame(), (platform::Rect{16, 16, 268, 44 + 2 * WCGiftVC::kRowHeight}));
  // Three categories share the card's width equally, so the third begins at two thirds of 268.
  EXPECT_EQ(category(*page, 2)->frame().origin.x, 2 * 268.0 / 3);
  EXPECT_EQ(page->tableView.lock()->frame().size.width, 268);
}

TEST_F(GiftTest, ACategoryChangeLoadsThatCategoryOnce) {
  auto page = open();
  driver.tap("特权礼包");
  settle();
  // The first entry comes from opening the page, the second from the tap.
  EXPECT_EQ(categoriesAsked(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(names(*page), std::vector<std::string>{"VIP礼包"});
  EXPECT_EQ(tableHeight(*page), WCGiftVC::kRowHeight);
  EXPECT_TRUE(category(*page, 1)->isSelected());
  EXPECT_EQ(category(*page, 1)->backgroundColor(), channel::UIColorXTExtention::colorWithHexString("#6137E7"));
  EXPECT_FALSE(category(*page, 0)->isSelected());
  EXPECT_EQ(category(*page, 0)->backgroundColor(), platform::Color::clear());

  driver.tap("特权礼包");
  settle();
  EXPECT_EQ(categoriesAsked().size(), 2u) << "the selected category again sends nothing";

  // No pack was prepared for this category, so the server answers with an empty list, which is a
  // valid reply and not an error.
  driver.tap("活动礼包");
  settle();
  EXPECT_TRUE(page->dataSource.empty());
  EXPECT_EQ(tableHeight(*page), 0) << "an empty list has a table of height 0";
}

TEST_F(GiftTest, WithoutASubAccountTheKeyIsLeftOut) {
  // Cleared before the page opens because opening sends the first request. A null id must drop the
  // key altogether and not send it empty.
  channel::ShareVale::sharedInstance().setXiaohao_id(Value());
  auto page = open();
  EXPECT_FALSE(channel->calls(kGiftList).at(0).params.contains("xiaohao_id"));
  EXPECT_EQ(cell(*page, 1)->btn->currentTitle(), WCGiftCell::kClaimTitle) << "the claim was sub-account 31's";
  // The row is claimable again, so the tap sends a claim, and that request must leave the key out
  // too.
  driver.tap(cell(*page, 1)->btn);
  settle();
  ASSERT_EQ(channel->calls(kClaim).size(), 1u);
  EXPECT_FALSE(channel->calls(kClaim)[0].params.contains("xiaohao_id"));
}

TEST_F(GiftTest, AClaimReloadsTheListAndTheCodeIsCopied) {
  auto page = open();
  driver.tap(cell(*page, 0)->btn);
  settle();
  ASSERT_EQ(channel->calls(kClaim).size(), 1u);
  const auto claim = channel->calls(kClaim)[0];
  EXPECT_TRUE(claim.coded);
  // Numbers here, while the list request carries the sub-account as the text "31". The comparison
  // is by value and type, so turning either id into text would fail.
  EXPECT_EQ(claim.params, (Value{{"cardid", 1}, {"username", coupontest::kUser}, {"xiaohao_id", 31}}))
      << "the row's id and the sub-account id as they came";
  EXPECT_TRUE(driver.exists("领取成功"));
  EXPECT_EQ(categoriesAsked(), (std::vector<std::string>{"0", "0"})) << "the same category again";
  // Fetched again because the claim has reloaded the list and the first cell's state is out of
  // date.
  auto claimed = cell(*page, 0);
  EXPECT_EQ(claimed->btn->currentTitle(), WCGiftCell::kCopyTitle);
  const std::string code = page->dataSource[0]["code"].stringValue();
  // rfind from position 0 succeeds only at the very start, so this checks the prefix "XS" and pack
  // id 1 without fixing the rest of the code.
  EXPECT_EQ(code.rfind("XS-1-", 0), 0u) << code;
  EXPECT_EQ(claimed->showL->text(), "礼包码：" + code);
  EXPECT_EQ(claimed->timeL->text(), "设置-兑换码");

  // Counted before the tap, so that any request sent by copying shows up as a difference.
  const auto requests = channel->requests().size();
  driver.tap(claimed->btn);
  EXPECT_EQ(platform::Pasteboard::generalPasteboard()->string(), code);
  // Runs the work that is ready without passing the toast's delay. The code is on the pasteboard
  // at once, and the message appears only after the clock moves on.
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_FALSE(driver.exists(WCGiftCell::kCopied)) << "not before 0.1 s";
  advance(WCGiftCell::kCopiedToastDelay);
  EXPECT_TRUE(driver.exists(WCGiftCell::kCopied));
  EXPECT_EQ(channel->requests().size(), requests) << "copying asks the server nothing";
}

// Whatever the claim's answer, its "b" is shown; any non-zero "a" reloads the list. A
// failure, or a body that does not decode, shows "服务器错误" and reloads nothing, and
// once the server is well the same tap claims the pack.
TEST_F(GiftTest, ClaimAnswersAndFailures) {
  // Each case sets either a reply or a fault. The toast and the reload flag are the whole expected
  // outcome, since the rows stay the same two packs either way.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
    bool reloads;
  } cases[] = {
      {"a = 2", Value{{"a", 2}, {"b", "已发放"}}, {}, "已发放", true},
      {"a as text", Value{{"a", "1"}, {"b", "好的"}}, {}, "好的", true},
      {"a = 0", Value{{"a", 0}, {"b", "礼包已领完"}}, {}, "礼包已领完", false},
      {"HTTP 500",
       {},
       sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"),
       WCGiftCell::kServerError,
       false},
      {"dropped connection", {}, sim::RouteFault::dropped(), WCGiftCell::kServerError, false},
      {"body not coded", {}, sim::RouteFault::malformed("<html>oops</html>"), WCGiftCell::kServerError, false},
      {"time-out", {}, sim::RouteFault::hanging(), WCGiftCell::kServerError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over, so the request counts below begin at zero and no claim from an
    // earlier case is left.
    restart();
    auto page = open();
    // The reply or fault is put in place after opening, and on the claim route only, so the page's
    // first list loads normally.
    if (c.reply) channel->script(kClaim, *c.reply, 1);
    if (c.fault) channel->fault(kClaim, *c.fault);
    driver.tap(cell(*page, 0)->btn);
    // A hanging request ends only at the client's time-out. The claim must first have reached the
    // server; then the clock is moved 0.1 s past the limit so that the failure is delivered.
    if (c.fault && c.fault->delay > platform::Duration::zero()) {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kClaim) == 1; }));
      advance(platform::toSeconds(channel::NetWorkManager::kTimeout) + 0.1);
    }
    settle();
    // A failed claim is not sent again by itself.
    EXPECT_EQ(requestsTo(kClaim), 1u);
    EXPECT_TRUE(driver.exists(c.toast));
    // One list request comes from opening the page and a second only if the answer causes a
    // reload.
    EXPECT_EQ(channel->calls(kGiftList).size(), c.reloads ? 2u : 1u);
    EXPECT_EQ(names(*page), (std::vector<std::string>{"新手礼包", "签到礼包"}));
    // The retry below is for failures; a case with a scripted answer is finished here.
    if (!c.fault) continue;

    // The fault has to go before the next tap, or the retry would fail in the same way.
    channel->clearFault(kClaim);
    advance(5);  // the toast goes
    driver.tap(cell(*page, 0)->btn);
    settle();
    EXPECT_TRUE(driver.exists("领取成功"));
    // One from opening and one from the successful retry, so the failed attempt added none.
    EXPECT_EQ(channel->calls(kGiftList).size(), 2u) << "a claim reloads the list";
    EXPECT_EQ(cell(*page, 0)->btn->currentTitle(), WCGiftCell::kCopyTitle) << "the pack is the player's";
  }
}

TEST_F(GiftTest, TheServerClaimsOncePerSubAccount) {
  auto page = open();
  driver.tap(cell(*page, 0)->btn);
  settle();
  // A second claim of the same pack, as a second tap before the reload would send it.
  auto stale = cell(*page, 0);
  // Puts the claimed row back into its unclaimed state. With status false the button claims; left
  // alone it would copy the code and send nothing.
  stale->setDic(Value{{"id", 1}, {"name", "新手礼包"}, {"status", false}});
  driver.tap(stale->btn);
  settle();
  EXPECT_TRUE(driver.exists("您已领取过该礼包"));
  // Opening and the first claim account for both requests. The refusal still shows its message.
  EXPECT_EQ(channel->calls(kGiftList).size(), 2u) << "a refusal reloads nothing";

  // The other sub-account still has it to claim.
  channel::ShareVale::sharedInstance().setXiaohao_id(Value(32));
  // Changing the sub-account leaves the list on screen as it is, and tapping the selected category
  // sends nothing. Going to another category and back makes the page ask again for sub-account 32.
  driver.tap("特权礼包");
  settle();
  driver.tap("新手礼包");
  settle();
  EXPECT_EQ(cell(*page, 0)->btn->currentTitle(), WCGiftCell::kClaimTitle);
}

// Only an array is a list: anything else shows the server's "b", or "服务器错误", over the
// page, and the list, its table and its height stay as they were.
TEST_F(GiftTest, AListReplyThatIsNotAListLeavesTheListAsItWas) {
  // The replies cover an object with and without a usable "b", plain text and a number. The faults
  // cover a bad status, broken JSON and a lost connection.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"refusal with b", Value{{"a", 0}, {"b", "活动未开始"}}, {}, "活动未开始"},
      {"object without b", Value{{"lists", Value::array({Value{{"name", "x"}}})}}, {}, WCGiftVC::kServerError},
      {"object with an empty b", Value{{"b", ""}}, {}, WCGiftVC::kServerError},
      {"text", Value("礼包"), {}, WCGiftVC::kServerError},
      {"number", Value(0), {}, WCGiftVC::kServerError},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"), WCGiftVC::kServerError},
      {"not JSON", {}, sim::RouteFault::malformed("[{\"name\""), WCGiftVC::kServerError},
      {"dropped connection", {}, sim::RouteFault::dropped(), WCGiftVC::kServerError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto page = open();
    // Set after opening, so the page already holds category 0 when the second request gets the bad
    // reply. Before that there would be no list to keep.
    if (c.reply) channel->script(kGiftList, *c.reply, 1);
    if (c.fault) channel->fault(kGiftList, *c.fault);
    driver.tap("特权礼包");
    settle();
    // Two requests: the one from opening and the one that went wrong, with no retry.
    EXPECT_EQ(requestsTo(kGiftList), 2u);
    EXPECT_EQ(names(*page), (std::vector<std::string>{"新手礼包", "签到礼包"}));
    EXPECT_EQ(tableHeight(*page), 2 * WCGiftVC::kRowHeight);
    // The table is asked as well as the data source, so a table that was emptied while the rows
    // stayed would be noticed.
    EXPECT_EQ(page->tableView.lock()->numberOfRowsInSection(0), 2);
    auto toast = driver.find(c.toast);
    ASSERT_TRUE(toast);
    // The toast has to sit inside the page's view; finding its text elsewhere in the window is not
    // enough.
    EXPECT_TRUE(toast->isDescendantOfView(page->view().get())) << "over the page's own view";
  }
}

// A quick category change: the list of the category asked last stays, whatever the
// request it overtook ends in.
TEST_F(GiftTest, AReplyANewerRequestOvertookChangesNothing) {
  auto page = open();
  auto hanging = sim::RouteFault::hanging();
  // Only the next list request hangs. The one after it gets a normal answer and can overtake it.
  hanging.times = 1;
  channel->fault(kGiftList, hanging);
  driver.tap("特权礼包");
  // The second request must have reached the server before the next tap, or the third could be the
  // one that takes the fault.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kGiftList) == 2; }));
  driver.tap("活动礼包");
  // Height 0 shows that the empty event list has arrived. Waiting for just that leaves the earlier
  // request still hanging.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return tableHeight(*page) == 0; }));
  // Just past the time-out, while a toast of its failure would still show.
  advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 0.1);
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_TRUE(page->dataSource.empty());
  EXPECT_FALSE(driver.exists(WCGiftVC::kServerError)) << "the overtaken request's failure is not the page's";
}

// The simulated server's own catalogue, in the user center as the player opens it from
// the helper button: its event category holds more packs than the page shows at once.
class GiftCatalogueTest : public GiftTest {
 protected:
  // Left empty so that GiftTest's four packs and its claim do not replace the server's catalogue.
  void prepare() override {}

  // Follows the player's route: helper button, second tab, third segment, with a settle after each
  // step so that the next screen exists before it is looked up. A controller of the wrong type
  // gives null, which the caller asserts on.
  std::shared_ptr<WCGiftVC> openInCenter() {
    channel::CXRHelperBtn::shared()->doShowHelperVC();
    settle();
    auto center = std::dynamic_pointer_cast<channel::WCSuTabBarVC>(game->presentedViewController());
    if (!center) return nullptr;
    center->setSelectedIndex(1);
    settle();
    driver.tap(driver.findById("WCSuWelfareVC.segment2"));
    settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(center->viewControllers().at(1));
    auto tab = nav ? std::dynamic_pointer_cast<channel::WCSuWelfareVC>(nav->viewControllers().front()) : nullptr;
    return tab ? std::dynamic_pointer_cast<WCGiftVC>(tab->childViewControllers().at(2)) : nullptr;
  }

  // Where the card's top stands within the page the player sees.
  static double cardTop(WCGiftVC& page) {
    // Converting the card's bounds into the page's view takes scrolling into account. The result
    // is 16 at rest and falls as the page scrolls up.
    auto card = page.giftView.lock();
    return card->convertRectToView(card->bounds(), page.view().get()).minY();
  }
};

TEST_F(GiftCatalogueTest, PacksBelowThePagesBottomAreReachedByScrolling) {
  auto page = openInCenter();
  ASSERT_NE(page, nullptr);
  driver.tap("活动礼包");
  settle();
  ASSERT_EQ(page->dataSource.size(), 8u);
  // Taken by value because the claim reloads dataSource, and the row's name and id are needed on
  // both sides of that.
  const Value last = page->dataSource.back();
  EXPECT_LT(driver.findAll(platform::Query::text(WCGiftCell::kClaimTitle)).size(), 8u) << "not all on the page";
  EXPECT_FALSE(driver.exists(last["name"].stringValue()));

  // The player pushes the list up past its end; it comes to rest on its last pack.
  driver.drag(page->tableView.lock(), 0, -1200);
  settle();
  ASSERT_TRUE(driver.exists(last["name"].stringValue()));
  driver.tap(cell(*page, 7)->btn);
  settle();
  ASSERT_EQ(channel->calls(kClaim).size(), 1u);
  // The id sent must be the last row's own, so a scrolled list still matches each tap to the right
  // pack.
  EXPECT_EQ(channel->calls(kClaim)[0].params["cardid"], last["id"]);
  EXPECT_TRUE(driver.exists("领取成功"));
  // The list reloads where the player is: the claimed pack shows its code there.
  const std::string code = page->dataSource.at(7)["code"].stringValue();
  EXPECT_FALSE(code.empty());
  EXPECT_TRUE(driver.exists("礼包码：" + code));
  driver.tap(cell(*page, 7)->btn);
  EXPECT_EQ(platform::Pasteboard::generalPasteboard()->string(), code);

  // Back near the top, a category of two packs leaves the page where it fits whole.
  driver.drag(page->tableView.lock(), 0, 1200);
  settle();
  EXPECT_EQ(cardTop(*page), 16);
  // A short drag leaves the page scrolled by 40, so the card's top is at -24 when the category
  // changes.
  driver.drag(page->tableView.lock(), 0, -40);
  settle();
  EXPECT_EQ(cardTop(*page), 16 - 40);
  driver.tap("新手礼包");
  settle();
  EXPECT_EQ(names(*page), (std::vector<std::string>{"新手礼包", "每日签到礼包"}));
  // Two rows fit without scrolling, so the old offset of 40 would be past the end. It has to
  // return to 0, which puts the card back at 16.
  EXPECT_EQ(cardTop(*page), 16) << "not scrolled past the shorter list's end";
}

TEST(GiftReplyTest, OnlyTheDictionariesOfAnArrayAreRows) {
  // Of the five elements the number, the text and the nested array are dropped, leaving the rows
  // with ids 1 and 2. Stray elements do not turn the reply into an error.
  auto list = WCGiftVC::giftListFromReply(Value::array({Value{{"id", 1}}, 3, "x", Value::array(), Value{{"id", 2}}}));
  EXPECT_TRUE(list.isList);
  EXPECT_EQ(list.rows.size(), 2u);
  // An empty array is still a list, which is what lets an empty category clear the table and not
  // show an error.
  EXPECT_TRUE(WCGiftVC::giftListFromReply(Value::array()).isList);
  auto refused = WCGiftVC::giftListFromReply(Value{{"a", 0}, {"b", 5}});
  EXPECT_FALSE(refused.isList);
  EXPECT_EQ(refused.message, "5") << "a number as its text";
  // A null reply has no "b" to show, so the general server error takes its place.
  EXPECT_EQ(WCGiftVC::giftListFromReply(Value()).message, WCGiftVC::kServerError);
}

}  // namespace
