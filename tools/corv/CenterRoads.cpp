/*
 * Plays one scripted visit through the user center by driving its views as a player would, and
 * prints a step for each thing seen. The stops run in a fixed order, each starting from the screen
 * the one before it left open, and the first that fails ends the visit. Progress is judged by
 * polling with waitFor, both on what the screen shows and on what the simulated server has
 * recorded. The claim and the comment are checked on both sides, so a screen that merely looks
 * right is not enough.
 */
#include "tools/corv/CenterRoads.h"

#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/WCInputView.h"
#include "channel/center/comment/WCPingVC.h"
#include "channel/center/comment/WCStickerKeyboard.h"
#include "channel/center/comment/WCStickerPageView.h"
#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UIDriver.h"
#include "sim/channel/ChannelSim.h"
#include "sim/world/SimWorld.h"
#include "tools/corv/DemoSteps.h"

namespace corv {

namespace {

using platform::Query;

class Visit {
 public:
  Visit(sim::SimWorld& world, platform::UIDriver& driver) : world_(world), driver_(driver) {}

  // The && chain stops at the first failure, and its order matters: ledger() needs the mine page
  // in front and returns to it, while gift() and comment() start by tapping a tab.
  bool play() { return minePage() && ledger() && gift() && comment() && tab("我的") && step0("back on the mine page"); }

 private:
  // Returns true so that the closing line can end the && chain and is printed only if the tab tap
  // before it succeeded.
  static bool step0(const std::string& text) {
    step(text);
    return true;
  }
  std::string text(const std::string& identifier) const { return labelText(driver_, identifier); }
  bool shown(const std::string& identifier) const { return driver_.exists(Query::identifier(identifier)); }

  // The player taps the user center's tab of that title.
  bool tab(const std::string& title) {
    // The same words can stand elsewhere on a page, so each match is followed up through its
    // superviews and counts only when a TabBar is among them.
    for (const auto& view : driver_.findAll(Query::text(title)))
      for (const platform::View* v = view.get(); v; v = v->superview())
        if (dynamic_cast<const platform::TabBar*>(v)) {
          step("the player taps the " + title + " tab");
          driver_.tap(view);
          driver_.settle();
          return true;
        }
    return fail("no " + title + " tab in the user center");
  }

  bool minePage() {
    // The label can be there before its balance is, so the wait also asks for text; shown() comes
    // first so that the text is read only from a label that exists.
    if (!waitFor([&] { return shown("WCSuUserVC.ptbL") && !text("WCSuUserVC.ptbL").empty(); }))
      return fail("the mine page did not load");
    step("the mine page: " + text("WCSuUserVC.nameL") + ", " + text("WCSuUserVC.xiaohao_nickL") + "; platform coins " +
         text("WCSuUserVC.ptbL") + ", vouchers " + text("WCSuUserVC.djqL") + ", star coins " + text("WCSuUserVC.xinL") +
         "; coupons " + text("WCSuUserVC.couponMoneyL") + " " + text("WCSuUserVC.couponNumL") + "; phone " +
         text("WCSuUserVC.mobileL") + ", real name " + text("WCSuUserVC.rzL"));
    return true;
  }

  // The platform-coin ledger, scrolled to its end page by page.
  bool ledger() {
    step("the player taps 平台币 on the mine page");
    driver_.tap(driver_.findById("WCSuUserVC.ptb"));
    driver_.settle();
    auto table = std::dynamic_pointer_cast<platform::TableView>(driver_.findById("WCSuBillVC.tableView"));
    // The cast gives null if the view is absent or no table, which is tested before the wait uses
    // it.
    if (!table || !waitFor([&] { return table->numberOfRowsInSection(0) > 0; }))
      return fail("the platform-coin ledger did not load");
    // The trail of row counts for the closing step: a ledger of 45 rows that comes 20 at a time
    // would read 20 → 40 → 45.
    std::string pages = std::to_string(table->numberOfRowsInSection(0));
    auto footer = table->refreshFooter();
    // The footer's state ends the loop, not a row count. Without a footer the loop is skipped and
    // the check further down fails the stop.
    while (footer && footer->state() != platform::RefreshState::NoMoreData) {
      const int before = table->numberOfRowsInSection(0);
      driver_.scrollToEnd(table);
      // Either sign will do: the last request may bring no new rows and just turn the footer to
      // NoMoreData, and waiting for rows alone would then time out.
      if (!waitFor([&] {
            return table->numberOfRowsInSection(0) > before || footer->state() == platform::RefreshState::NoMoreData;
          }))
        return fail("the ledger's next page did not come");
      pages += " → " + std::to_string(table->numberOfRowsInSection(0));
    }
    // New rows push the footer down, and a ledger of a single page was never scrolled at all, so
    // one more scroll brings the end title into view before it is looked for.
    if (footer) {
      driver_.scrollToEnd(table);
      driver_.settle();
    }
    if (!footer || !driver_.exists(channel::WCRefreshViewController::kNoMoreDataTitle))
      return fail("the ledger's footer does not say it is at the end");
    step("the platform-coin ledger pages to its end as the player scrolls: " + pages + " rows, then \"" +
         channel::WCRefreshViewController::kNoMoreDataTitle + "\"");
    step("the player goes back to the mine page");
    driver_.tap(driver_.find(Query::text("返回")));
    driver_.settle();
    return waitFor([&] { return shown("WCSuUserVC.ptbL"); }) || fail("the ledger did not close");
  }

  // A gift pack of the first category, claimed; its code then shows and copies.
  bool gift() {
    if (!tab("福利")) return false;
    step("the player taps 礼包 on the welfare tab");
    driver_.tap(driver_.findById("WCSuWelfareVC.segment2"));
    driver_.settle();
    // Searches afresh on each call, because the list reloads after a claim and views found earlier
    // may no longer be the ones on screen.
    auto claim = [&] { return driver_.findAll(Query::text("领取")); };
    if (!waitFor([&] { return !claim().empty(); })) return fail("no gift pack to claim");
    // Taken before the tap, so that a claim already in the server's record is not mistaken for
    // this one.
    const std::size_t before = world_.channel().calls("Card1/receive").size();
    driver_.tap(claim().front());
    if (!waitFor([&] { return world_.channel().calls("Card1/receive").size() > before && driver_.exists("领取成功"); }))
      return fail("the claim was not answered");
    if (!waitFor([&] { return !driver_.findAll(Query::text("复制")).empty(); }))
      return fail("the claimed pack does not show its code");
    std::string code;
    // The code has no identifier to find it by, so the labels are searched for one whose text
    // starts with the prefix; rfind with position 0 looks at the start alone.
    for (const auto& label : driver_.findAll(Query::className("Label"))) {
      auto l = std::dynamic_pointer_cast<platform::Label>(label);
      if (l && l->text().rfind("礼包码：", 0) == 0) code = l->text();
    }
    step("the pack is claimed (\"领取成功\"); the list reloads and the row shows " + code + " with 复制");
    return true;
  }

  // A comment typed with an emoji from the emoji keyboard, posted and confirmed.
  bool comment() {
    if (!tab("攻略")) return false;
    step("the player taps 评论 on the strategy tab");
    driver_.tap(driver_.findById("WCSuStrategyVC.segment1"));
    driver_.settle();
    auto bar = driver_.find<channel::WCInputView>(Query::className("WCInputView"));
    if (!waitFor([&] { return !world_.channel().calls(channel::WCPingVC::kListPath).empty(); }))
      return fail("the comments did not load");
    const std::string words = "终于通关了";
    // typeText names no field, so the tap must come first to choose where the words go.
    driver_.tap(bar->textView());
    driver_.typeText(words);
    driver_.tap(bar->emojiBtn());
    driver_.settle();
    // The emoji keyboard is a row of pages; the focused one is the page in front of the player,
    // and its first face is the one tapped.
    auto page =
        std::dynamic_pointer_cast<channel::WCStickerPageView>(bar->stickerKeyboard()->queuingScrollView()->focusView());
    if (!page || page->emojiButtons().empty()) return fail("the emoji keyboard shows no face");
    driver_.tap(page->emojiButtons().front());
    // Read back from the input before sending, since posting empties it. This text, the emoji
    // included, is what the server's copy is compared with.
    const std::string typed = bar->plainText();
    step("the player types \"" + words + "\", opens the emoji keyboard and adds a face: \"" + typed + "\"");
    driver_.tap(bar->sendBtn());
    if (!waitFor([&] { return driver_.exists("评论成功"); })) return fail("the comment was not confirmed");
    // One exact match among the stored comments is enough; an emoji altered on the way would leave
    // none.
    bool stored = false;
    world_.channel().withState([&](sim::ChannelState& s) {
      for (const auto& c : s.comments().comments) stored = stored || c.content == typed;
    });
    if (!stored) return fail("the server did not keep the comment as typed");
    if (!bar->plainText().empty()) return fail("the input still holds the posted text");
    step("the comment is posted (\"评论成功\"), kept by the server as typed, and the input is empty again");
    return true;
  }

  // Both are borrowed from the caller and must outlive the visit.
  sim::SimWorld& world_;
  platform::UIDriver& driver_;
};

}  // namespace

bool playUserCenterVisit(sim::SimWorld& world, platform::UIDriver& driver) { return Visit(world, driver).play(); }

}  // namespace corv
