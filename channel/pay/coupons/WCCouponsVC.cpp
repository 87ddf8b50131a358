/*
 * Presents a panel of coupons over the current screen and returns the picked one through a block.
 * presentFrom sets the amount and the block before presenting, because loading the view sends the
 * request: loadView builds the panel, then viewDidLoad places it, connects the table and calls
 * loadCoupons. The reply fills dataSource, from which the table's rows are made, and a row's
 * button leads to picked. The buttons, the cells and the reply all hold the controller weakly, so
 * none of them keeps a closed chooser alive.
 */
#include "channel/pay/coupons/WCCouponsVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/pay/coupons/WCCouponsCell.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kPanelWidth = 360;

// The hook makes the scene known to the storyboard at startup, so that presentFrom can instantiate
// it by name.
const bool kWCCouponsVCScene = platform::Process::addStartupHook("channel.scene.WCCouponsVC", [](platform::Process&) {
  platform::Storyboard::registerScene(WCCouponsVC::kStoryboard, WCCouponsVC::kScene,
                                      [] { return std::make_shared<WCCouponsVC>(); });
});

// The leading margin leaves room for the sensor housing of a phone held sideways.
double leadingMargin() {
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto key = platform::Application::sharedApplication().keyWindow();
  const bool sideways = screen.size.width > screen.size.height;
  const bool modernSystem = Value(platform::DeviceInfo::current().systemVersion()).intValue() >= 11;
  // The wide margin needs all the conditions together: a screen wider than high, system 11 or
  // later, and a key window with a bottom safe-area inset. A phone of 812 × 375 with an inset of
  // 21 gets 40; the same phone upright gets 10.
  return sideways && modernSystem && key && key->safeAreaInsets().bottom > 0 ? 40 : 10;
}

std::shared_ptr<platform::Button> couponsButton(Rect frame, const char* title, const char* id) {
  auto b = std::make_shared<platform::Button>(frame);
  b->setTitle(title, platform::ControlState::Normal);
  b->setTitleColor(Color::darkGray(), platform::ControlState::Normal);
  b->setAccessibilityIdentifier(id);
  return b;
}

}  // namespace

std::shared_ptr<WCCouponsVC> WCCouponsVC::presentFrom(const std::shared_ptr<platform::ViewController>& presenter,
                                                      std::string money, CouponsBlock couponsBlock) {
  CORV_ASSERT_MAIN_THREAD();
  auto storyboard = platform::Storyboard::storyboardWithName(kStoryboard);
  auto chooser = std::dynamic_pointer_cast<WCCouponsVC>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier(kScene) : nullptr);
  // A missing storyboard, or a scene of another type, still gives a working chooser, because
  // loadView makes every view in code.
  if (!chooser) chooser = std::make_shared<WCCouponsVC>();
  chooser->money = std::move(money);
  chooser->couponsBlock = std::move(couponsBlock);
  chooser->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
  if (!presenter) {
    if (!CXRWindowManager::presentFromTopWindow(chooser, true)) return nullptr;
    return chooser;
  }
  // Asks for the view only if it is loaded, so the check does not itself load the presenter's
  // view. A presenter outside any window is turned down before the attempt.
  auto view = presenter->viewIfLoaded();
  if (!view || !view->window()) {
    vorlixLog("coupon chooser: the screen to present it from is not on screen");
    return nullptr;
  }
  presenter->presentViewController(chooser, true);
  // The presenter may not have taken the chooser, so success is read from the chooser itself; the
  // caller gets null if it was not presented.
  return chooser->presentingViewController() ? chooser : nullptr;
}

void WCCouponsVC::loadView() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCCouponsVCScene;
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto root = std::make_shared<platform::View>(screen);
  root->setBackgroundColor(Color{0, 0, 0, 0.4});
  // Keeps at least 10 free on each side at the initial position: a screen 375 wide gives 355, one
  // 812 wide gives the full 360.
  const double width = std::min(kPanelWidth, screen.size.width - 20);
  auto panel = std::make_shared<platform::View>(Rect{10, 40, width, screen.size.height - 80});
  panel->setBackgroundColor(Color::white(0.96, 1));
  panel->setAccessibilityIdentifier("WCCouponsVC.couponsView");
  auto title = std::make_shared<platform::Label>(Rect{0, 0, width, 44});
  title->setText(kTitle);
  title->setTextAlignment(platform::TextAlignment::Center);
  cancelBtn = couponsButton(Rect{width - 60, 7, 50, 30}, kCancelTitle, "WCCouponsVC.cancel");
  boxBtn = couponsButton(Rect{10, panel->frame().size.height - 44, width - 20, 34}, kBoxTitle, "WCCouponsVC.box");
  // The controller owns these buttons, so a strong capture in their actions would form a cycle and
  // neither would be released.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  cancelBtn->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCCouponsVC>(weak.lock())) self->doCancel();
      },
      platform::ControlEvent::TouchUpInside);
  boxBtn->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCCouponsVC>(weak.lock())) self->goToGameBox();
      },
      platform::ControlEvent::TouchUpInside);
  panel->addSubview(title);
  panel->addSubview(cancelBtn);
  panel->addSubview(boxBtn);
  root->addSubview(panel);
  auto leading = platform::LayoutConstraint::constraintWithItem(panel, platform::LayoutAttribute::Leading,
                                                                platform::LayoutRelation::Equal, root,
                                                                platform::LayoutAttribute::Leading, 1, 10);
  leading->setActive(true);
  left = leading;
  // This outlet is weak; the panel stays alive as a subview of root, which setView hands to the
  // controller below.
  couponsView = panel;
  // The table starts under the title and ends 4 above the box button. On a screen 667 high the
  // panel is 587 high, the table runs from 44 to 539 and the button starts at 543.
  tableView = std::make_shared<platform::TableView>(Rect{0, 44, width, panel->frame().size.height - 92});
  tableView->setAccessibilityIdentifier("WCCouponsVC.tableView");
  setView(root);
}

void WCCouponsVC::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto panel = couponsView.lock()) panel->addSubview(tableView);
  if (auto leading = left.lock()) {
    leading->setConstant(leadingMargin());
    if (auto panel = couponsView.lock()) {
      // The frame is moved along with the constraint's constant, so the panel's position and the
      // constraint agree from the start.
      Rect frame = panel->frame();
      frame.origin.x = leading->constant();
      panel->setFrame(frame);
    }
  }
  auto self = std::static_pointer_cast<WCCouponsVC>(shared_from_this());
  // These pointers share ownership with the controller but point at its interface bases, which is
  // the type the table expects.
  tableView->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
  tableView->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
  tableView->rowHeight = kRowHeight;
  tableView->registerNib(WCCouponsCell::kReuseIdentifier, WCCouponsCell::kReuseIdentifier);
  platform::EdgeInsets inset = tableView->contentInset();
  // Lets the last row scroll up to 50 above the table's lower edge.
  inset.bottom = 50;
  tableView->setContentInset(inset);
  loadCoupons();
}

void WCCouponsVC::loadCoupons() {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.appID(), "b");
  setObjectForOPField(parameters, share.gameID(), "e");
  setObjectForOPField(parameters, share.chanelid(), "f");
  parameters.set("mm", money);
  // The key is left out altogether when there is no sub-account, instead of being sent empty.
  const std::string subAccount = share.xiaohao_id().stringValue();
  if (!subAccount.empty()) parameters.set("xiaohao_id", subAccount);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kOrderCoupons, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCCouponsVC>(weak.lock());
        if (!self || !WCReplyEnvelope::codeSucceeded(reply)) return;
        // Appends to the list. That suffices because viewDidLoad is the one place that calls
        // loadCoupons; a second load would add its coupons after the first ones.
        for (auto& model : couponsFromReply(reply)) self->dataSource.push_back(std::move(model));
        self->tableView->reloadData();
      },
      [](const platform::HttpError&) {});
}

std::vector<WCCouponsModel> WCCouponsVC::couponsFromReply(const Value& reply) {
  std::vector<WCCouponsModel> models;
  if (!WCReplyEnvelope::codeSucceeded(reply)) return models;
  const Value& data = WCReplyEnvelope::codeData(reply);
  if (!data.isArray()) return models;
  // Keeps the server's order and skips entries that are not dictionaries: an array of a
  // dictionary, a null and another dictionary gives two models.
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data[i].isDictionary()) models.push_back(WCCouponsModel::initWithDictionary(data[i]));
  return models;
}

std::shared_ptr<platform::TableViewCell> WCCouponsVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCCouponsCell>(
      table.dequeueReusableCellWithIdentifier(WCCouponsCell::kReuseIdentifier, indexPath));
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // at() throws on a row beyond the list. The row count comes from the same vector, so every
  // change to dataSource must be followed by reloadData.
  cell->setModel(dataSource.at(static_cast<std::size_t>(indexPath.row)));
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // Set on every request for a cell, since a reused one still carries its former block. The weak
  // capture avoids a cycle from controller to table to cell and back.
  cell->couponsBlock = [weak](const WCCouponsModel& model) {
    if (auto self = std::static_pointer_cast<WCCouponsVC>(weak.lock())) self->picked(model);
  };
  return cell;
}

void WCCouponsVC::picked(const WCCouponsModel& model) {
  // Without a block a tap leaves the chooser open, to be closed by the cancel or box button.
  if (!couponsBlock) return;
  couponsBlock(model);
  dismissViewControllerAnimated(true);
}

void WCCouponsVC::doCancel() { dismissViewControllerAnimated(true); }

void WCCouponsVC::goToGameBox() {
  platform::Application::sharedApplication().openURL(ShareVale::sharedInstance().iosWapBoxUrl().value_or(""));
  // Closes the chooser whatever came of opening the address. Since the list is loaded once,
  // coupons gained in the box appear when a new chooser is opened.
  dismissViewControllerAnimated(true);
}

}  // namespace channel
