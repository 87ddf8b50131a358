/*
 * Checks how the driver sees and touches a screen. The first test reads the text dump of a loose
 * view tree. The others share a fixture whose button helper notes the title of a tapped button, so
 * they can compare the touches that arrived with the ones the driver refused. Looking up and
 * tapping are held apart on purpose: an element can be found and still not be tappable when
 * something in front takes the touch.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

TEST(UIDescribe, PrintsTheTreeWithTextFrameAndState) {
  corvtest::TestProcess process;
  auto card = std::make_shared<View>(Rect{0, 0, 200, 100});
  card->setAccessibilityIdentifier("card");
  auto label = std::make_shared<Label>(Rect{10, 10, 100, 20});
  label->setText("用户名");
  auto button = std::make_shared<Button>(Rect{10, 40, 80, 30});
  button->setTitle("登录", ControlState::Normal);
  button->setAccessibilityIdentifier("login");
  button->setEnabled(false);
  // The half point in the height shows that fractions are printed, while whole numbers come out
  // without a decimal point.
  auto field = std::make_shared<TextField>(Rect{10, 75, 150, 20.5});
  field->setPlaceholder("密码");
  field->setSecureTextEntry(true);
  // Three characters come out as three bullets, so the dump gives the length of a secure text but
  // not the text.
  field->setText("abc");
  auto cover = std::make_shared<View>(Rect{0, 0, 5, 5});
  cover->setHidden(true);
  // This label has no line in the expected dump: a hidden view is printed, but what is inside it
  // is not.
  cover->addSubview(std::make_shared<Label>());
  auto faded = std::make_shared<View>(Rect{1, 2, 3, 4});
  faded->setAlpha(0.51);
  faded->setTag(10001);
  for (auto& v : std::vector<std::shared_ptr<View>>{label, button, field, cover, faded}) card->addSubview(v);
  EXPECT_EQ(card->describe(),
            "View #card (0 0 200 100)\n"
            "  Label \"用户名\" (10 10 100 20)\n"
            "  Button #login \"登录\" (10 40 80 30) disabled\n"
            "  TextField \"•••\" (10 75 150 20.5) placeholder=\"密码\" secure\n"
            "  View (0 0 5 5) hidden\n"
            "  View (1 2 3 4) alpha=0.51 tag=10001\n");
}

class UIDriving : public uitest::UITest {
 protected:
  // The handler copies the title and holds the fixture, so a tap still records correctly after the
  // helper has returned. The parent keeps the button, which lets callers drop the result.
  std::shared_ptr<Button> button(const std::string& title, Rect frame, View& parent) {
    auto b = std::make_shared<Button>(frame);
    b->setTitle(title, ControlState::Normal);
    b->addTarget([this, title](Control&) { tapped.push_back(title); }, ControlEvent::TouchUpInside);
    parent.addSubview(b);
    return b;
  }
  std::vector<std::string> tapped;
  UIDriver driver;
};

TEST_F(UIDriving, FindsWhatIsOnScreenFrontMostFirst) {
  auto back = button("确定", {20, 100, 100, 40}, *root->view());
  back->setAccessibilityIdentifier("back");
  auto front = button("确定", {20, 300, 100, 40}, *root->view());
  front->setAccessibilityIdentifier("front");
  // It lies on free space inside the screen, so being hidden is the only reason not to find it.
  auto hidden = button("隐藏", {20, 400, 100, 40}, *root->view());
  hidden->setHidden(true);
  EXPECT_EQ(driver.find("确定"), front);
  EXPECT_EQ(driver.findAll(Query::text("确定")).size(), 2u);
  EXPECT_EQ(driver.findById("back"), back);
  EXPECT_EQ(driver.find<Button>(Query::className("Button")), front);
  EXPECT_FALSE(driver.exists("隐藏"));
  try {
    driver.find("隐藏");
    // Reached only when find did not throw. Without it a lookup that wrongly succeeds would pass
    // unnoticed.
    FAIL();
  } catch (const UIDriverError& e) {
    EXPECT_STREQ(e.what(), "no element with text \"隐藏\" is on screen");
  }
  driver.tap("确定");
  EXPECT_EQ(tapped, (std::vector<std::string>{"确定"}));
}

TEST_F(UIDriving, RefusesWhatAPlayerCouldNotTouch) {
  auto hidden = button("隐藏", {20, 400, 100, 40}, *root->view());
  hidden->setHidden(true);
  auto covered = button("下面", {20, 100, 100, 40}, *root->view());
  // A plain view with no handler is enough to block a touch. It also lies over the hidden button,
  // whose error must still say hidden and not covered.
  auto overlay = std::make_shared<View>(root->view()->bounds());
  root->view()->addSubview(overlay);
  // Added after the overlay and so in front of it, which leaves scrolling as the only thing that
  // keeps the third page's button out of reach.
  auto pager = std::make_shared<ScrollView>(Rect{0, 500, 300, 100});
  pager->setContentSize({900, 100});
  root->view()->addSubview(pager);
  auto offPage = button("第三页", {600, 10, 100, 40}, *pager);
  struct Case {
    std::shared_ptr<View> view;
    std::string error;
  };
  const Case cases[] = {
      {hidden, "Button \"隐藏\" is hidden"},
      {covered, "Button \"下面\" is covered by View"},
      {offPage, "Button \"第三页\" is off screen"},
  };
  for (const auto& c : cases) {
    try {
      driver.tap(c.view);
      // Records the failure and goes on, so the remaining cases still run.
      ADD_FAILURE() << c.error;
    } catch (const UIDriverError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
  EXPECT_FALSE(driver.exists("第三页")) << "a page scrolled out of sight is not found";
  overlay->removeFromSuperview();
  // The button sits at 600 in the content, so with this offset it appears at 600 - 600 = 0, the
  // pager's left edge.
  pager->setContentOffset({600, 0});
  driver.tap("第三页");
  driver.tap(covered);
  EXPECT_EQ(tapped, (std::vector<std::string>{"第三页", "下面"}));
}

TEST_F(UIDriving, TypesIntoFieldsFoundByPlaceholder) {
  auto name = std::make_shared<TextField>(Rect{20, 100, 200, 30});
  name->setPlaceholder("请输入用户名");
  root->view()->addSubview(name);
  driver.typeInto(driver.find("请输入用户名"), "player01");
  EXPECT_EQ(name->text(), "player01");
  EXPECT_EQ(driver.find("player01"), name);
  // No field is named: the deletion goes to the one typed into last. Two of the eight characters
  // go, which leaves "player".
  driver.deleteBackward(2);
  EXPECT_EQ(name->text(), "player");
}

TEST_F(UIDriving, TheFrontWindowTakesTouchesAndADriverMaySeeOneWindowOnly) {
  button("主窗口", {20, 100, 100, 40}, *root->view());
  auto other = std::make_shared<Window>();
  auto otherRoot = std::make_shared<ViewController>();
  other->setRootViewController(otherRoot);
  other->setHidden(false);
  // The frame is the same as the main window's button, so both windows compete for one spot.
  button("登录窗口", {20, 100, 100, 40}, *otherRoot->view());
  EXPECT_TRUE(driver.exists("主窗口")) << "the player still sees through where the top window is clear";
  EXPECT_THROW(driver.tap("主窗口"), UIDriverError) << "but the top window takes the touch";
  std::string all = driver.describe();
  EXPECT_LT(all.find("登录窗口"), all.find("主窗口")) << "front-most window first";
  UIDriver mainOnly(window);
  EXPECT_FALSE(mainOnly.exists("登录窗口"));
  // With the other window hidden, nothing lies over that spot. The tap refused earlier must have
  // left no entry, so the list holds this one alone.
  other->setHidden(true);
  mainOnly.tap("主窗口");
  EXPECT_EQ(tapped, (std::vector<std::string>{"主窗口"}));
}

}  // namespace
