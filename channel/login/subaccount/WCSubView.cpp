/*
 * Runs the sub-account step from listing to login: a POST fills dataSource_, the table draws from
 * it, and a tapped row goes to the login log before loginBlock gets it. Both entry points,
 * installLoginStep and goToSuNameVC, set myVC and loginBlock before loadData. Listing and adding
 * draw numbers from one counter, which decides whose list may be shown. Requests and alert actions
 * hold the chooser weakly, so closing it needs no cancelling.
 */
#include "channel/login/subaccount/WCSubView.h"

#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/login/subaccount/WCSubViewCell.h"
#include "channel/login/window/WCLoginSteps.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace channel {

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

// The parameters the list and add calls share.
Value accountParameters() {
  // ShareVale is read at each call, so a request carries the account held at that moment. The
  // caller gets its own dictionary and may add to it, as addSubNameWithName does with "x".
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.gameID(), "c");
  setObjectForOPField(parameters, share.chanelid(), "e");
  setObjectForOPField(parameters, share.appID(), "f");
  parameters.set("t", "ios");
  return parameters;
}

[[maybe_unused]] const bool kWCSubViewNib = registerNibOfClass<WCSubView>(WCSubView::kNibName);

}  // namespace

// The 270 points of height hold the header (14 to 54), the table (64 to 214) and the add button
// (222 to 258). At 55 points a row the table shows two full rows and part of a third; the rest
// scroll.
WCSubView::WCSubView() : platform::View(Rect{0, 0, 300, 270}) {
  setBackgroundColor(Color::white());
  setAccessibilityIdentifier("WCSubView");

  iconView = std::make_shared<platform::ImageView>(Rect{20, 14, 40, 40});
  iconView->setAccessibilityIdentifier("WCSubView.iconView");
  // Half of the 40-point side, which makes the avatar a circle.
  UIViewExtension::setLayerCornerRadius(*iconView, 20);
  nameL = std::make_shared<platform::Label>(Rect{70, 14, 210, 40});
  nameL->setFont(Font::boldSystemFontOfSize(16));
  nameL->setAccessibilityIdentifier("WCSubView.nameL");

  tableView = std::make_shared<platform::TableView>(Rect{0, 64, 300, 150});
  tableView->setAccessibilityIdentifier("WCSubView.tableView");
  tableView->setBackgroundColor(Color::clear());
  tableView->rowHeight = kRowHeight;
  // One string is both the nib's name and the reuse identifier; cellForRowAtIndexPath must dequeue
  // with the same one.
  tableView->registerNib(WCSubViewCell::kReuseIdentifier, WCSubViewCell::kReuseIdentifier);

  addBtn = std::make_shared<platform::Button>(Rect{20, 222, 260, 36});
  addBtn->setTitle(kAddButtonTitle, platform::ControlState::Normal);
  addBtn->setAccessibilityIdentifier("WCSubView.addBtn");

  addSubview(iconView);
  addSubview(nameL);
  addSubview(tableView);
  addSubview(addBtn);
}

// The wiring waits until here because weakSelf needs a shared_ptr that already owns the view,
// which a constructor does not have yet. The button's handler holds the view weakly: the view owns
// the button, so a strong capture would keep both alive for good.
void WCSubView::awakeFromNib() {
  std::weak_ptr<WCSubView> weak = weakSelf();
  tableView->setDataSource(weak);
  tableView->setDelegate(weak);
  addBtn->addTarget(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->addSub();
      },
      platform::ControlEvent::TouchUpInside);
}

std::shared_ptr<WCSubView> WCSubView::subView() {
  return std::dynamic_pointer_cast<WCSubView>(UIViewExtension::ViewFromXib(kNibName));
}

std::weak_ptr<WCSubView> WCSubView::weakSelf() { return std::static_pointer_cast<WCSubView>(shared_from_this()); }

std::shared_ptr<WCSubView> WCSubView::strongSelf() { return std::static_pointer_cast<WCSubView>(shared_from_this()); }

// The real-name status is copied when the chooser is made, so a later change to the window's
// loginData does not reach the pick. This path sets no logoutBlock and leaves ShareVale's
// subUserName and xiaohao_id to others; goToSuNameVC handles those itself.
void WCSubView::installLoginStep(WCLoginSteps& steps) {
  steps.subAccountChooser = [](WCLoginVC& window,
                                                 WCLoginSteps::Chosen chosen) -> std::shared_ptr<platform::View> {
    auto chooser = subView();
    if (!chooser) return nullptr;
    chooser->setMyVC(window.weak_from_this());
    std::string rzStatus = window.loginData ? window.loginData->rzStatus : std::string();
    chooser->loginBlock = [chosen = std::move(chosen), rzStatus = std::move(rzStatus)](const WCSubViewModel& model) {
      if (chosen) chosen(WCSubAccountLogin::of(model, rzStatus));
    };
    chooser->loadData();
    return chooser;
  };
}

std::shared_ptr<WCSubView> WCSubView::goToSuNameVC(std::shared_ptr<WCSubView> chooser,
                                                   const std::shared_ptr<platform::View>& loginView,
                                                   std::weak_ptr<platform::ViewController> myVC, LoginResult loginData,
                                                   std::function<void(const WCSubAccountLogin&)> chosen,
                                                   std::function<void()> loggedOut) {
  CORV_ASSERT_MAIN_THREAD();
  // Checked before the nib is loaded, so a call without a view leaves a passed-in chooser
  // untouched.
  if (!loginView) {
    vorlixLog("sub-account chooser: no login view to show it on");
    return nullptr;
  }
  if (!chooser) chooser = subView();
  if (!chooser) return nullptr;
  chooser->setMyVC(std::move(myVC));
  chooser->loginBlock = [rzStatus = std::move(loginData.rzStatus),
                         chosen = std::move(chosen)](const WCSubViewModel& model) {
    // ShareVale is written before `chosen` runs, so a callback that reads it finds the new pick.
    ShareVale& share = ShareVale::sharedInstance();
    share.setSubUserName(model.username);
    share.setXiaohao_id(model.xiaohao_id);
    if (chosen) chosen(WCSubAccountLogin::of(model, rzStatus));
  };
  // A reused chooser loses its earlier blocks here; an empty loggedOut is fine, since doLogout
  // tests it before calling.
  chooser->logoutBlock = std::move(loggedOut);
  chooser->loadData();
  // The frame takes the view's bounds, not its frame, because a subview is placed in its parent's
  // own coordinates. The view is unhidden last, when the chooser already covers it.
  chooser->setFrame(loginView->bounds());
  loginView->addSubview(chooser);
  loginView->setHidden(false);
  return chooser;
}

// Each request that shows the HUD must hide it in both its success and its failure handler, or it
// would stay over the chooser.
void WCSubView::showHUD() { platform::ProgressHUD::showHUDAddedTo(shared_from_this(), true); }

void WCSubView::hideHUD() { platform::ProgressHUD::hideHUDForView(*this, true); }

void WCSubView::toast(std::optional<std::string> text) { CXRMessage::showMessage(std::move(text), shared_from_this()); }

void WCSubView::present(const std::shared_ptr<platform::ViewController>& alert) {
  // Locked once and held, so the screen cannot go away between the test and the presenting.
  auto vc = myVC();
  if (!vc) {
    vorlixLog("sub-account chooser: no screen to present \"" + alert->title() + "\" on");
    return;
  }
  vc->presentViewController(alert, true);
}

void WCSubView::loadData() {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  nameL->setText(share.userName().value_or(std::string()));
  std::weak_ptr<WCSubView> weak = weakSelf();
  // The number is taken at sending, not at arrival. If the listing is 1 and an add is 2 and the
  // add answers first, listShown_ becomes 2; the listing's reply then finds 1 < 2 and is dropped,
  // so the new sub-account stays visible.
  const std::uint64_t asked = ++listsAsked_;
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kSubAccounts, accountParameters(),
      [weak, asked](const Value& reply) {
        auto self = weak.lock();
        // A reply that does not decode is no answer: as a transport failure, nothing changes.
        if (!self || reply.isNone() || asked < self->listShown_) return;
        // Marked before the content is looked at, so a reply without a list also outranks older
        // requests. An add moves the mark only on status 1.
        self->listShown_ = asked;
        const Value& data = WCReplyEnvelope::codeData(reply);
        std::vector<WCSubViewModel> models = WCSubViewModel::mj_objectArrayWithKeyValuesArray(data);
        // The raw array is tested, not the models: an array of one text passes and gives an empty
        // table. No array, or an empty one, keeps the rows already shown and toasts the server's
        // message.
        if (data.isArray() && !data.empty()) {
          UIImageWCColor::setGameIconWithUrlStr(
              *self->iconView, WCReplyEnvelope::text(reply, "headimage").value_or(std::string()), kPlaceholderImage);
          self->dataSource_ = std::move(models);
          self->tableView->reloadData();
        } else {
          self->iconView->setImage(UIImageWCColor::sdkImageNamed(kPlaceholderImage));
          self->toast(WCReplyEnvelope::text(reply, WCReplyEnvelope::kCodeMessageKey));
        }
      },
      [](const platform::HttpError&) {});
}

void WCSubView::addSub() {
  CORV_ASSERT_MAIN_THREAD();
  auto alert =
      platform::AlertController::alertControllerWithTitle(kAddTitle, "", platform::AlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler(
      [](platform::TextField& field) { field.setPlaceholder(kAddPlaceholder); });
  alert->addAction(platform::AlertAction::actionWithTitle(kCancel, platform::AlertActionStyle::Destructive, nullptr));
  std::weak_ptr<WCSubView> weak = weakSelf();
  // The alert owns this action, so capturing the alert strongly would make a cycle that never
  // frees it.
  std::weak_ptr<platform::AlertController> weakAlert = alert;
  alert->addAction(platform::AlertAction::actionWithTitle(
      kConfirm, platform::AlertActionStyle::Default, [weak, weakAlert](platform::AlertAction&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !shown) return;
        self->endEditing(true);
        std::string name = shown->textFields().empty() ? std::string() : shown->textFields().front()->text();
        // Counted in UTF-16 units, not bytes: three Chinese characters are 9 bytes in UTF-8 but 3
        // units, and pass. An emoji outside the basic plane takes 2 units, so four fit and five,
        // at 10, are refused.
        std::size_t length = platform::lengthInUTF16(name);
        if (length >= 1 && length <= kMaxNameLength)
          self->addSubNameWithName(name);
        else
          self->toast(std::string(kInvalidName));
      }));
  present(alert);
}

// The name is sent as given: the length check sits in addSub, so another caller must do its own.
void WCSubView::addSubNameWithName(const std::string& name) {
  CORV_ASSERT_MAIN_THREAD();
  showHUD();
  Value parameters = accountParameters();
  parameters.set("x", name);
  std::weak_ptr<WCSubView> weak = weakSelf();
  // Shares loadData's counter, because this reply also brings a list.
  const std::uint64_t asked = ++listsAsked_;
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kAddSubAccount, parameters,
      [weak, asked](const Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the early returns below, so that none of them leaves it up.
        self->hideHUD();
        if (reply.isNone()) return;  // did not decode: as a transport failure
        if (WCReplyEnvelope::codeStatus(reply) == 1) {
          // The add succeeded, but a newer request's list is already on screen, so this one is
          // dropped without a toast.
          if (asked < self->listShown_) return;
          self->listShown_ = asked;
          // The reply holds the whole list, so it replaces the rows instead of being appended to
          // them.
          self->dataSource_ = WCSubViewModel::mj_objectArrayWithKeyValuesArray(WCReplyEnvelope::codeData(reply));
          self->tableView->reloadData();
        } else {
          self->toast(WCReplyEnvelope::text(reply, WCReplyEnvelope::kCodeMessageKey));
        }
      },
      [weak](const platform::HttpError&) {
        if (auto self = weak.lock()) self->hideHUD();
      });
}

void WCSubView::checkLoginDataWithModel(const WCSubViewModel& model) {
  CORV_ASSERT_MAIN_THREAD();
  // The sub-account's user name is who the game logs in as: a row without one would log
  // the player in as nobody. It fails as a refused login record does.
  if (model.username.empty()) {
    vorlixLog("sub-account chooser: the picked row names no sub-account: " + model.nickname);
    showAlterWithTitle(kServerError);
    return;
  }
  // Shown only after the empty-name exit above, which sends no request and so would have no reply
  // to hide it.
  showHUD();
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.chanelid(), "cpsId");
  setObjectForOPField(parameters, share.gameID(), "gid");
  // The picked sub-account goes under "xh"; "username" above is the main account.
  parameters.set("xh", model.username);
  setObjectForOPField(parameters, share.phoneType(), "login_device");
  parameters.set("version", WCApi::kSdkVersion);
  // The system's advertising identifier as it reads now, even when tracking is off.
  parameters.set("imeil", platform::DeviceInfo::current().advertisingIdentifier());
  std::weak_ptr<WCSubView> weak = weakSelf();
  // The model is captured by value, so the pick survives a list reload while the report is out.
  // This reply is read with the form helpers for status and message, where the list and add calls
  // use the code ones.
  CXRSdpNetTool::sharedTool().PostWithURLString(
      WCApi::Path::kSubAccountLoginLog, parameters,
      [weak, model](const Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->hideHUD();
        // Any status from 1 up is accepted, so 2 passes here, while the add takes exactly 1.
        if (WCReplyEnvelope::formStatus(reply) >= 1) {
          if (self->loginBlock) self->loginBlock(model);
          return;
        }
        std::optional<std::string> message = WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey);
        // A missing or empty message falls back to the fixed text, so the alert is not blank.
        self->showAlterWithTitle(message && !message->empty() ? *message : std::string(kServerError));
      },
      [weak](const platform::HttpError&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideHUD();
        // A toast rather than the alert, whose button would run doLogout and end the step over a
        // network failure.
        self->toast(std::string(kServerError));
      });
}

// The single button leads to doLogout, so use this only for failures that should end the step;
// toast serves the others.
void WCSubView::showAlterWithTitle(const std::string& message) {
  CORV_ASSERT_MAIN_THREAD();
  auto alert =
      platform::AlertController::alertControllerWithTitle(kAlertTitle, message, platform::AlertControllerStyle::Alert);
  std::weak_ptr<WCSubView> weak = weakSelf();
  alert->addAction(platform::AlertAction::actionWithTitle(kAlertOK, platform::AlertActionStyle::Default,
                                                          [weak](platform::AlertAction&) {
                                                            if (auto self = weak.lock()) self->doLogout();
                                                          }));
  present(alert);
}

void WCSubView::doLogout() {
  CORV_ASSERT_MAIN_THREAD();
  // Leaving the superview may release the last other owner; this reference keeps the chooser, and
  // the logoutBlock stored in it, alive until the method returns.
  auto keep = strongSelf();
  // Emptied so that a chooser handed to goToSuNameVC again does not show the previous rows while
  // its new list loads.
  dataSource_.clear();
  tableView->reloadData();
  removeFromSuperview();
  if (logoutBlock) logoutBlock();
}

int WCSubView::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> WCSubView::cellForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCellWithIdentifier(WCSubViewCell::kReuseIdentifier, indexPath);
  auto row = std::dynamic_pointer_cast<WCSubViewCell>(cell);
  // A negative row becomes a huge unsigned number, so the one comparison below catches both ends.
  // A row out of range gives the cell back unfilled.
  auto index = static_cast<std::size_t>(indexPath.row);
  if (row && index < dataSource_.size()) row->setModel(dataSource_[index]);
  return cell;
}

void WCSubView::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  auto index = static_cast<std::size_t>(indexPath.row);
  if (index >= dataSource_.size()) return;
  // A copy, so the pick does not depend on dataSource_, which a later list reply replaces.
  WCSubViewModel model = dataSource_[index];
  // The nickname is kept at the tap, before the server has answered; goToSuNameVC's loginBlock
  // keeps the user name and id only after acceptance.
  ShareVale::sharedInstance().setXiaohao_nickName(model.nickname);
  checkLoginDataWithModel(model);
}

}  // namespace channel
