/*
 * Exercises alerts presented from the fixture's root controller: when a handler runs relative to
 * the dismissal, which actions and text fields an alert accepts, and what disabling an action
 * does. Simulated typing and tapping go through a UIDriver. Results of a tap are checked only
 * after settle(), because a handler runs once the alert has gone and not inside the tap.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

using UIAlerts = uitest::UITest;

TEST_F(UIAlerts, TappingAnActionDismissesTheAlertThenRunsItsHandler) {
  std::vector<std::string> order;
  auto alert = AlertController::alertControllerWithTitle("添加新小号", "", AlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler([](TextField& f) { f.setPlaceholder("名称不能超过8个字符"); });
  // The alert holds its actions and an action holds its handler, so capturing the shared pointer
  // there would keep all of them alive in a cycle.
  std::weak_ptr<AlertController> weakAlert = alert;
  alert->addAction(AlertAction::actionWithTitle("取消", AlertActionStyle::Destructive,
                                                [&](AlertAction&) { order.push_back("cancel"); }));
  alert->addAction(AlertAction::actionWithTitle("确认", AlertActionStyle::Default, [&, weakAlert](AlertAction&) {
    auto a = weakAlert.lock();
    // One entry carries both the typed text and the presenter's state, so a single comparison
    // shows that the field outlives the dismissal and that the handler ran after it.
    order.push_back("confirm " + a->textFields().front()->text() + (a->presentingViewController() ? " shown" : " gone"));
  }));
  root->presentViewController(alert, true);
  UIDriver driver;
  driver.settle();
  EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared) << "an alert leaves its presenter on screen";
  EXPECT_TRUE(alert->textFields().front()->isFirstResponder()) << "the first field takes the keyboard";
  driver.typeText("小号一");
  driver.tap("确认");
  EXPECT_TRUE(order.empty()) << "the handler waits for the dismissal";
  driver.settle();
  EXPECT_EQ(order, (std::vector<std::string>{"confirm 小号一 gone"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(UIAlerts, ButtonsFollowTheSystemOrderAndOneCancelOnly) {
  LogCapture logs;
  auto alert = AlertController::alertControllerWithTitle("提示", "渠道禁止登录", AlertControllerStyle::Alert);
  alert->addAction(AlertAction::actionWithTitle("确定", AlertActionStyle::Default));
  alert->addAction(AlertAction::actionWithTitle("取消", AlertActionStyle::Cancel));
  // The second cancel action is refused with a log line and no exception: three are added, two
  // remain.
  alert->addAction(AlertAction::actionWithTitle("再次取消", AlertActionStyle::Cancel));
  EXPECT_EQ(alert->actions().size(), 2u);
  EXPECT_TRUE(logs.contains("can only have one action with a style of UIAlertActionStyleCancel"));
  root->presentViewController(alert, false);
  // actions() keeps the order of adding, so index 0 is the default action even though its button
  // is placed to the right.
  auto ok = alert->buttonForAction(*alert->actions()[0]);
  auto cancel = alert->buttonForAction(*alert->actions()[1]);
  EXPECT_LT(cancel->frame().minX(), ok->frame().minX()) << "with two buttons the cancel one comes first";

  auto sheet = AlertController::alertControllerWithTitle("", "", AlertControllerStyle::ActionSheet);
  sheet->addTextFieldWithConfigurationHandler();
  EXPECT_TRUE(sheet->textFields().empty());
}

TEST_F(UIAlerts, ADisabledActionCannotBeTapped) {
  bool ran = false;
  auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
  auto action = AlertAction::actionWithTitle("OK", AlertActionStyle::Default, [&](AlertAction&) { ran = true; });
  alert->addAction(action);
  root->presentViewController(alert, false);
  // Disabled after presentation, so the button already on screen has to follow the change.
  action->setEnabled(false);
  UIDriver driver;
  EXPECT_THROW(driver.tap("OK"), UIDriverError);
  // This call bypasses the driver's own refusal and shows that the alert ignores a disabled action
  // too; settling gives a deferred handler its chance to run before the check.
  alert->tapAction(action);
  driver.settle();
  EXPECT_FALSE(ran);
}

}  // namespace
