/*
 * Checks how shared appearance objects, a bar's appearance and an item's own attributes combine
 * into the colours and fonts that are shown. Appearance objects supply starting values to what is
 * created after they are set, so the order of creation and setting matters in these tests.
 * Settings made on an item itself take precedence. Assertions look both at the value stored for a
 * control state and at the label, which shows the value in effect.
 */
#include <gtest/gtest.h>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class UIAppearance : public uitest::UITest {};

// Gives access to the button that displays an item. The cast to a reference throws std::bad_cast
// when the bar view is not a Button, so it does not suit items built around some other custom
// view. The item must outlive the returned reference.
Button& buttonOf(BarButtonItem& item) { return dynamic_cast<Button&>(*item.barView()); }

TEST_F(UIAppearance, BarButtonItemsMadeAfterTheAppearanceIsSetStartFromIt) {
  // Must be created before the appearance calls below; it serves as the item that they should not
  // reach.
  auto before = std::make_shared<BarButtonItem>("Before", BarButtonItemStyle::Plain, nullptr);
  auto background = std::make_shared<Image>(Size{1, 1}, 1, Color::white());
  BarButtonItem::appearance().setTitleTextAttributes({Color::black(), Font::systemFontOfSize(15)},
                                                     ControlState::Normal);
  // The font is left out on purpose: the highlighted state must later report none, and not borrow
  // the 15 point font of the normal state.
  BarButtonItem::appearance().setTitleTextAttributes({Color::gray(), std::nullopt}, ControlState::Highlighted);
  BarButtonItem::appearance().setBackgroundImage(background, ControlState::Normal);

  auto after = std::make_shared<BarButtonItem>("After", BarButtonItemStyle::Plain, nullptr);
  Button& shown = buttonOf(*after);
  EXPECT_EQ(shown.titleColorForState(ControlState::Normal), Color::black());
  EXPECT_EQ(shown.titleColorForState(ControlState::Highlighted), Color::gray());
  EXPECT_EQ(shown.titleLabel()->font(), Font::systemFontOfSize(15));
  // The stored colour for a state and the label's colour are checked separately, since the label
  // could lag behind the table it is filled from.
  EXPECT_EQ(shown.titleLabel()->textColor(), Color::black());
  EXPECT_EQ(shown.backgroundImageForState(ControlState::Normal), background);
  EXPECT_EQ(after->titleTextAttributesForState(ControlState::Highlighted).font, std::nullopt)
      << "a state keeps only what was set for it";

  EXPECT_NE(buttonOf(*before).titleColorForState(ControlState::Normal), Color::black())
      << "an item made earlier keeps its own look";

  // An item's own setting wins, also once it is on screen.
  after->setTitleTextAttributes({Color::rgba(1, 0, 0), std::nullopt}, ControlState::Normal);
  EXPECT_EQ(shown.titleColorForState(ControlState::Normal), Color::rgba(1, 0, 0));
  EXPECT_EQ(shown.titleLabel()->textColor(), Color::rgba(1, 0, 0));
  // Writing to the item must not flow back into the shared object, or the next item created would
  // turn red as well.
  EXPECT_EQ(BarButtonItem::appearance().titleTextAttributes(ControlState::Normal).foregroundColor, Color::black());

  // A tint changes a system button's default title colour at once.
  auto tinted = std::make_shared<BarButtonItem>("Tinted", BarButtonItemStyle::Plain, nullptr);
  // The appearance set earlier gave this item a black title, which would win over the tint. Empty
  // attributes clear it, so the title falls back to the default colour that the tint controls.
  tinted->setTitleTextAttributes({}, ControlState::Normal);
  tinted->setTintColor(Color::rgba(0, 1, 0));
  EXPECT_EQ(buttonOf(*tinted).titleLabel()->textColor(), Color::rgba(0, 1, 0));

  auto custom = std::make_shared<View>(Rect{0, 0, 70, 30});
  auto item = std::make_shared<BarButtonItem>(custom);
  EXPECT_EQ(item->barView(), custom) << "a custom view is shown as it is";
}

// Shows that appearance settings last for one run only. It owns a TestProcess because it does not
// use the fixture, and it asks for the appearance object again after the relaunch instead of
// keeping a reference across it.
TEST(UIAppearanceProcess, EachRunOfTheAppSetsItsAppearanceAgain) {
  corvtest::TestProcess process;
  BarButtonItem::appearance().setTitleTextAttributes({Color::black(), std::nullopt}, ControlState::Normal);
  process.relaunch();
  EXPECT_EQ(BarButtonItem::appearance().titleTextAttributes(ControlState::Normal), TitleTextAttributes{});
}

TEST_F(UIAppearance, TabBarsShowTheirStandardAppearanceAndItemAttributes) {
  // The components are bytes scaled to the range 0 to 1: 0x49 is 73, and 73 / 255 is about 0.286;
  // the others come to about 0.533 and 0.992.
  const Color blue = Color::rgba(0x49 / 255.0, 0x88 / 255.0, 0xFD / 255.0);
  // Set before the controller exists, because its bar takes its starting values from here.
  TabBar::appearance().unselectedItemTintColor = Color::darkGray();
  auto tabs = std::make_shared<TabBarController>();
  auto one = std::make_shared<ViewController>();
  auto two = std::make_shared<ViewController>();
  one->tabBarItem().setTitle("我的");
  two->tabBarItem().setTitle("福利");
  tabs->setViewControllers({one, two});
  EXPECT_EQ(tabs->tabBar().buttons()[1]->titleColorForState(ControlState::Normal), Color::darkGray())
      << "the bar started from the appearance object";

  auto shadow = std::make_shared<Image>(Size{1, 1}, 1, Color::white(250.0 / 255, 1));
  TabBarAppearance look = TabBarAppearance::withOpaqueBackground();
  look.shadowImage = shadow;
  // Only the selected state is given a colour, so the unselected button must keep the dark gray
  // from the appearance object when this look is applied.
  look.items.setTitleTextAttributes({blue, std::nullopt}, ControlState::Selected);
  tabs->tabBar().setStandardAppearance(look);
  tabs->tabBar().setScrollEdgeAppearance(look);

  const auto& buttons = tabs->tabBar().buttons();
  // Stops the test here if a button is missing, as the indexing below would run out of bounds.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->titleColorForState(ControlState::Selected), blue);
  EXPECT_EQ(buttons[0]->titleLabel()->textColor(), blue) << "the first tab is selected";
  EXPECT_EQ(buttons[1]->titleColorForState(ControlState::Normal), Color::darkGray());
  EXPECT_EQ(tabs->tabBar().shownShadowImage(), shadow);
  EXPECT_EQ(tabs->tabBar().backgroundColor(), Color::white());
  EXPECT_TRUE(tabs->tabBar().scrollEdgeAppearance());

  // An item's own attributes win over the bar's appearance.
  two->tabBarItem().setTitleTextAttributes({Color::black(), Font::boldSystemFontOfSize(10)}, ControlState::Selected);
  // The label shows the selected attributes only while its tab is selected, so the selection has
  // to move before black can be told from the bar's blue.
  tabs->setSelectedIndex(1);
  EXPECT_EQ(buttons[1]->titleLabel()->textColor(), Color::black());
}

TEST_F(UIAppearance, TabBarItemsMadeAfterTheAppearanceIsSetStartFromIt) {
  auto early = std::make_shared<ViewController>();
  TabBarItem::appearance().setTitleTextAttributes({Color::rgba(1, 0, 0), std::nullopt}, ControlState::Selected);
  auto late = std::make_shared<ViewController>();
  EXPECT_EQ(late->tabBarItem().titleTextAttributesForState(ControlState::Selected).foregroundColor,
            Color::rgba(1, 0, 0));
  // This item is first read after the appearance was set and still lacks the colour, so the
  // starting values are fixed when the controller is made and not on first access.
  EXPECT_EQ(early->tabBarItem().titleTextAttributesForState(ControlState::Selected).foregroundColor, std::nullopt);

  auto tabs = std::make_shared<TabBarController>();
  late->tabBarItem().setTitle("late");
  early->tabBarItem().setTitle("early");
  tabs->setViewControllers({late, early});
  EXPECT_EQ(tabs->tabBar().buttons()[0]->titleColorForState(ControlState::Selected), Color::rgba(1, 0, 0));
  // With neither own nor inherited attributes for the state, the button falls back to the bar's
  // selected title colour.
  EXPECT_EQ(tabs->tabBar().buttons()[1]->titleColorForState(ControlState::Selected), tabs->tabBar().selectedTitleColor);
}

}  // namespace

namespace {

// The title is set and the controller presented first, so the attributes have to reach a label
// that already exists.
TEST_F(UIAppearance, NavigationBarTitlesTakeTheirTextAttributesAtOnce) {
  auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
  nav->topViewController()->navigationItem().setTitle("攻略");
  root->presentViewController(nav, false, {});
  auto& bar = nav->navigationBar();
  bar.setTitleTextAttributes({Color::rgba(0.2, 0.2, 0.2), Font::boldSystemFontOfSize(20)});
  EXPECT_EQ(bar.titleLabel()->textColor(), Color::rgba(0.2, 0.2, 0.2));
  EXPECT_EQ(bar.titleLabel()->font(), Font::boldSystemFontOfSize(20));
  EXPECT_EQ(bar.titleLabel()->text(), "攻略");
  // An empty set replaces the previous attributes and is not merged into them, otherwise the 0.2
  // gray would remain.
  bar.setTitleTextAttributes({});
  EXPECT_EQ(bar.titleLabel()->textColor(), bar.titleColor) << "unset attributes fall back to the bar's colour";
}

}  // namespace
