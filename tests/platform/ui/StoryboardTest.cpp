/*
 * Checks that storyboards and nibs work as named factories: code registers a function under a
 * name, and a later lookup by that name runs it to build controllers, views or cells. Registration
 * has to come before the lookup. Unknown names give null or an empty list, and for storyboards,
 * scenes and nibs loaded by name the tests also expect a log message, which a log capture set up
 * first collects.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

struct NoticeScene : ViewController {
  std::string shown;
  void viewDidLoad() override { shown = "loaded"; }
};

// A view whose nib connects its outlet, then wakes it.
struct PanelView : View {
  std::shared_ptr<Label> nameL;
  bool awake = false;
  void awakeFromNib() override { awake = nameL != nullptr; }
};

TEST(UIStoryboards, ScenesAreFactoriesByStoryboardAndIdentifier) {
  corvtest::TestProcess process;
  LogCapture logs;
  Storyboard::registerScene("WCUserShow", "WCNoticeVC", [] { return std::make_shared<NoticeScene>(); });
  // The last argument marks this scene as the initial one, which is how
  // instantiateInitialViewController finds it below.
  Storyboard::registerScene("WCUserShow", "WCLoginVC", [] { return std::make_shared<ViewController>(); }, true);
  auto board = Storyboard::storyboardWithName("WCUserShow");
  ASSERT_TRUE(board);
  auto a = board->instantiateViewControllerWithIdentifier("WCNoticeVC");
  auto b = board->instantiateViewControllerWithIdentifier("WCNoticeVC");
  ASSERT_TRUE(std::dynamic_pointer_cast<NoticeScene>(a));
  EXPECT_NE(a, b) << "each instantiation makes a new controller";
  EXPECT_EQ(a->storyboardIdentifier, "WCNoticeVC");
  // Making the controller must not build its view yet.
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_EQ(board->instantiateInitialViewController()->storyboardIdentifier, "WCLoginVC");
  EXPECT_EQ(board->instantiateViewControllerWithIdentifier("Missing"), nullptr);
  EXPECT_TRUE(logs.contains("Storyboard (WCUserShow) doesn't contain a view controller with identifier 'Missing'"));
  EXPECT_EQ(Storyboard::storyboardWithName("WCPayVC"), nullptr);
  EXPECT_TRUE(logs.contains("Could not find a storyboard named 'WCPayVC'"));
}

TEST(UIStoryboards, NibsBuildViewsForOwnersControllersAndCells) {
  corvtest::TestProcess process;
  LogCapture logs;
  Responder* seenOwner = nullptr;
  // Returns two top-level objects, a plain view first and the panel last. The label is a subview
  // of the panel, so it does not count as a third. The outlet is set before returning, so it is in
  // place when the panel is woken.
  Nib::registerNib("WCPwdLoginView", [&](Responder* owner) {
    seenOwner = owner;
    auto panel = std::make_shared<PanelView>();
    panel->nameL = std::make_shared<Label>();
    panel->addSubview(panel->nameL);
    return std::vector<std::shared_ptr<View>>{std::make_shared<View>(), panel};
  });
  auto objects = Nib::loadNibNamed("WCPwdLoginView");
  ASSERT_EQ(objects.size(), 2u);
  auto panel = std::dynamic_pointer_cast<PanelView>(objects.back());
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->awake);
  EXPECT_TRUE(Nib::loadNibNamed("Missing").empty());
  EXPECT_TRUE(logs.contains("Could not load NIB in bundle with name 'Missing'"));

  // The name given to the controller is the nib's name. Asking for view() runs the factory again,
  // this time with the controller as owner.
  auto controller = std::make_shared<ViewController>("WCPwdLoginView");
  EXPECT_EQ(controller->view()->className(), "View") << "the first top-level view becomes the controller's view";
  EXPECT_EQ(seenOwner, controller.get());

  Nib::registerNib("WCSubViewCell", [](Responder*) {
    return std::vector<std::shared_ptr<View>>{std::make_shared<TableViewCell>()};
  });
  TableView table;
  // The first string names the nib and the second the reuse identifier, here the same. The factory
  // makes the cell without an identifier, so the one checked below has to come from the table.
  table.registerNib("WCSubViewCell", "WCSubViewCell");
  auto cell = table.dequeueReusableCellWithIdentifier("WCSubViewCell");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "WCSubViewCell");
  EXPECT_EQ(table.dequeueReusableCellWithIdentifier("unregistered"), nullptr);
}

}  // namespace
