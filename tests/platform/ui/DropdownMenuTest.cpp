/*
 * Drives a dropdown menu through opening, choosing and closing, and compares the calls its owner
 * receives. One page object serves as both data source and delegate and writes each delegate call
 * to a log, which the fixture's reader empties as it returns it. Most checks therefore depend on
 * where the log was last read, and on whether the animations were settled before or after that.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/DropdownMenu.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// A filter page as the ledger and comment screens are: options from a list it owns,
// every call noted.
struct FilterPage : DropdownMenuDataSource, DropdownMenuDelegate {
  std::vector<std::string> options{"后台代充", "金币兑换", "渠道代充"};
  std::vector<std::string> calls;

  int numberOfOptionsInDropdownMenu(DropdownMenu&) override { return static_cast<int>(options.size()); }
  std::string titleForOptionAtIndex(DropdownMenu&, int index) override {
    // The index is not checked here, so the menu may only ask for rows below the count it was
    // given.
    return options[static_cast<std::size_t>(index)];
  }
  // As tall as the menu's title, so an option row measures the same 100 by 30 as the menu.
  double heightForOptionAtIndex(DropdownMenu&, int) override { return 30; }
  void didSelectOptionAtIndex(DropdownMenu&, int index, const std::string& title) override {
    calls.push_back("select " + std::to_string(index) + " " + title);
  }
  void dropdownMenuWillShow(DropdownMenu&) override { calls.push_back("will show"); }
  void dropdownMenuDidShow(DropdownMenu&) override { calls.push_back("did show"); }
  void dropdownMenuWillHide(DropdownMenu&) override { calls.push_back("will hide"); }
  void dropdownMenuDidHide(DropdownMenu&) override { calls.push_back("did hide"); }
};

class Dropdown : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The bar clips, as a screen's filter bar does: the list must hang outside it.
    bar = std::make_shared<View>(Rect{0, 80, 375, 40});
    bar->setClipsToBounds(true);
    root->view()->addSubview(bar);
    menu = std::make_shared<DropdownMenu>(Rect{16, 5, 100, 30});
    menu->setTitle("后台代充");
    menu->setTitleEdgeInsets({0, 15, 0, 0});
    menu->setDataSource(page);
    menu->setDelegate(page);
    bar->addSubview(menu);
  }
  // Returns the log and leaves it empty, so each check sees just the calls since the last one.
  // Called as a bare statement, it discards what came before.
  std::vector<std::string> calls() { return std::exchange(page->calls, {}); }
  // An exact comparison with half a turn: an arrow stopped partway does not count as turned.
  bool arrowTurned() const { return menu->rotateIconView()->transform() == Transform::rotation(std::numbers::pi); }

  std::shared_ptr<FilterPage> page = std::make_shared<FilterPage>();
  std::shared_ptr<View> bar;
  std::shared_ptr<DropdownMenu> menu;
  UIDriver driver;
};

TEST_F(Dropdown, ReportsTheChosenOptionAndCloses) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    // The menu is reused from round to round and keeps the last choice as its title, so each round
    // starts from the same text.
    menu->setTitle("后台代充");
    const std::string chosen = page->options[static_cast<std::size_t>(index)];
    driver.tap(menu);
    EXPECT_TRUE(menu->isShown());
    EXPECT_TRUE(arrowTurned()) << "the arrow turns as the list opens";
    // Read before settling: the first call comes with the tap, the second only when the opening
    // animation has run.
    EXPECT_EQ(calls(), std::vector<std::string>{"will show"});
    driver.settle();
    EXPECT_EQ(calls(), std::vector<std::string>{"did show"});
    for (const auto& option : page->options) EXPECT_TRUE(driver.exists(option)) << option;
    auto first = menu->optionButtons().front();
    // In window coordinates: the top is the bar's 80 plus the menu's 5 plus its height of 30, so
    // 115. The left edge is the menu's own 16.
    EXPECT_EQ(first->convertRectToView(first->bounds(), nullptr), (Rect{16, 115, 100, 30}))
        << "the list hangs under the title, outside the clipping bar";

    driver.tap(chosen);
    // The choice is reported before the closing begins, both within the tap. The end of the
    // closing follows after the settle.
    EXPECT_EQ(calls(), (std::vector<std::string>{"select " + std::to_string(index) + " " + chosen, "will hide"}));
    EXPECT_EQ(menu->title(), chosen);
    driver.settle();
    EXPECT_EQ(calls(), std::vector<std::string>{"did hide"});
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(arrowTurned());
    for (const auto& option : page->options) {
      // The chosen text is skipped because the title now carries it and would be found. The count
      // below covers it instead.
      if (option != chosen) {
        EXPECT_FALSE(driver.exists(option)) << option << " is still on screen";
      }
    }
    EXPECT_EQ(driver.findAll(Query::text(chosen)).size(), 1u) << "only the title shows the choice";
  }
}

TEST_F(Dropdown, ClosesWithoutAChoiceOnATapOnItsTitleOrBesideTheList) {
  for (bool onTitle : {true, false}) {
    SCOPED_TRACE(onTitle ? "on the title" : "beside the list");
    driver.tap(menu);
    driver.settle();
    // Throws away the two calls of the opening, so that only the closing is compared.
    calls();
    driver.tap(onTitle ? menu : driver.findById("dropdownMenuCover"));
    driver.settle();
    EXPECT_EQ(calls(), (std::vector<std::string>{"will hide", "did hide"}));
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(arrowTurned());
    EXPECT_EQ(menu->title(), "后台代充");
    EXPECT_FALSE(driver.exists("金币兑换"));
  }
}

TEST_F(Dropdown, AsksForItsOptionsEachTimeItOpens) {
  driver.tap(menu);
  driver.settle();
  driver.tap("渠道代充");
  driver.settle();
  // The spending tab has other sources.
  page->options = {"游戏充值", "代理撤回"};
  menu->setTitle(page->options.front());
  driver.tap(menu);
  driver.settle();
  EXPECT_EQ(menu->optionButtons().size(), 2u);
  EXPECT_FALSE(driver.exists("金币兑换"));
  page->options = {"按时间", "按热度"};
  // The list is open here, and an open list takes new options only through a reload. The row count
  // stays at two, so the titles have to change in place.
  menu->reloadOptionsData();
  calls();
  driver.tap("按热度");
  EXPECT_EQ(calls().front(), "select 1 按热度");
}

TEST_F(Dropdown, ClosesAtOnceWhenItLeavesTheScreen) {
  struct Case {
    const char* name;
    std::function<void(DropdownMenu&)> leave;
  };
  // In the last case the menu itself is not touched: it has to notice that a view above it left
  // the screen.
  const Case cases[] = {
      {"hidden", [](DropdownMenu& m) { m.setHidden(true); }},
      {"removed", [](DropdownMenu& m) { m.removeFromSuperview(); }},
      {"its bar removed", [this](DropdownMenu&) { bar->removeFromSuperview(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driver.tap(menu);
    // There is no settle after the tap, so the menu leaves while its opening animation is still
    // under way.
    calls();
    c.leave(*menu);
    // Both calls must be there already, since no time has passed: leaving closes the list without
    // an animation.
    EXPECT_EQ(calls(), (std::vector<std::string>{"will hide", "did hide"}));
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(driver.exists("金币兑换")) << "the list went with the menu";
    driver.settle();
    EXPECT_TRUE(calls().empty()) << "the open animation's end shows nothing";
    // Undoes all three ways of leaving, whichever was used, so the next case starts with the menu
    // visible in its bar.
    menu->setHidden(false);
    root->view()->addSubview(bar);
    bar->addSubview(menu);
  }
  // Gives up the fixture's own pointers and lets a second pass, so that work still scheduled would
  // run without them.
  menu.reset();
  bar.reset();
  advance(1);
}

}  // namespace
