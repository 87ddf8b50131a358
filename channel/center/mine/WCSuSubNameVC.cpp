/*
 * Builds the page in code and keeps its list in step with the server. viewDidLoad lays out the
 * views, then _initUI fills them and sends the first listing; a confirmed add or rename sends
 * another listing instead of editing the rows in place. The table draws from dataSource, whose
 * models are shared with the cells, so a row expanded in its cell also changes the height the page
 * reports. Both dialogs go through askForName, which checks the name before either request is
 * built.
 */
#include "channel/center/mine/WCSuSubNameVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/center/mine/WCSuSuNameCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCBaseVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;
using platform::Value;

namespace {

// The channels are fractions of 255: 0x61 is 97, which makes red about 0.38.
const Color kPurple = Color::rgba(0x61 / 255.0, 0x37 / 255.0, 0xE7 / 255.0);

// Runs while this file's statics are initialised, so the scene gets registered without other code
// having to know the page. viewDidLoad mentions the constant just to count as a use of it.
const bool kWCSuSubNameVCScene = platform::Process::addStartupHook(
    "channel.scene.WCSuSubNameVC", [](platform::Process&) { WCSuSubNameVC::registerScene(); });

}  // namespace

void WCSuSubNameVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuSubNameVC>(); });
}

void WCSuSubNameVC::viewDidLoad() {
  (void)kWCSuSubNameVCScene;
  // buildScene has to run first: _initUI reaches the views through the weak pointers set there,
  // and would silently skip the icon, the name and the nib registration if they were still empty.
  buildScene();
  _initUI();
}

// The scene as the storyboard draws it: the account's head, the list, add and logout.
void WCSuSubNameVC::buildScene() {
  auto root = view();
  root->setBackgroundColor(Color::white());
  const Rect bounds = root->bounds();
  const double top = WCBaseVC::navigationAreaHeight();
  // The page owns its view tree and the tree owns the buttons, so a button action holding the page
  // strongly would form a cycle that keeps both alive.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();

  auto icon = std::make_shared<platform::ImageView>(Rect{15, top + 12, 50, 50});
  icon->setAccessibilityIdentifier("WCSuSubNameVC.iconView");
  // Half of the 50-point side, which turns the square into a circle.
  UIViewExtension::setLayerCornerRadius(*icon, 25);
  // The root view is what keeps the subviews alive, since the page's own pointers to them are
  // weak; a view stored there but not added would expire at the end of this method.
  root->addSubview(icon);
  iconView = icon;
  auto name =
      UIViewExtension::labelWithFontSize(Rect{75, top + 26, bounds.size.width - 190, 22}, 16, "WCSuSubNameVC.nameL");
  root->addSubview(name);
  nameL = name;

  // Makes a button and leaves adding it to the caller, because the add button goes on the root
  // view and the logout into the bar's holder. The action is a member pointer, called just if the
  // page still exists at the tap.
  auto button = [&](Rect frame, const std::string& title, const std::string& identifier,
                    void (WCSuSubNameVC::*action)()) {
    auto made = std::make_shared<platform::Button>(frame);
    made->setTitle(title, ControlState::Normal);
    made->setTitleColor(kPurple, ControlState::Normal);
    made->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
    made->setAccessibilityIdentifier(identifier);
    made->addTarget(
        [weak, action](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock())) (self.get()->*action)();
        },
        platform::ControlEvent::TouchUpInside);
    return made;
  };
  // Add beside the account; the logout in the bar, clear of the tab bar below.
  root->addSubview(button(Rect{bounds.size.width - 105, top + 22, 90, 30}, kAddTitle, "WCSuSubNameVC.addBtn",
                          &WCSuSubNameVC::addSubName));
  auto logout =
      button(Rect{0, 0, 70, 25}, WCSuLogoutStarter::kLogoutTitle, "WCSuSubNameVC.logoutBtn", &WCSuSubNameVC::doLogout);
  auto holder = std::make_shared<platform::View>(logout->bounds());
  holder->addSubview(logout);
  navigationItem().setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(holder));

  const double listTop = top + 74;
  // The table takes what is left under the head: with a navigation area of 64 and a view 600 high,
  // listTop is 138 and the table gets 462. A view shorter than listTop gives height 0 instead of a
  // negative one.
  auto table = std::make_shared<platform::TableView>(
      Rect{15, listTop, bounds.size.width - 30, std::max(0.0, bounds.size.height - listTop)});
  table->setAccessibilityIdentifier("WCSuSubNameVC.tableView");
  table->setBackgroundColor(Color::clear());
  // The data source and delegate are separate bases of the page, so the aliasing constructor makes
  // pointers to those subobjects that share the page's reference count. Handed over weakly, they
  // expire with the page and don't let the table keep it alive.
  auto self = std::static_pointer_cast<WCSuSubNameVC>(shared_from_this());
  table->setDataSource(std::weak_ptr<platform::TableViewDataSource>(
      std::shared_ptr<platform::TableViewDataSource>(self, static_cast<platform::TableViewDataSource*>(this))));
  table->setDelegate(std::weak_ptr<platform::TableViewDelegate>(
      std::shared_ptr<platform::TableViewDelegate>(self, static_cast<platform::TableViewDelegate*>(this))));
  root->addSubview(table);
  tableView = table;
}

void WCSuSubNameVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  setTitle(kTitle);
  // iconUrl is read here and nowhere else in the page, so the opener must set it before the view
  // loads; a later change has no effect on the icon.
  if (auto icon = iconView.lock()) UIImageWCColor::setGameIconWithUrlStr(*icon, iconUrl, "wc_noPic.png");
  if (auto name = nameL.lock()) name->setText(ShareVale::sharedInstance().userName().value_or(""));
  // The nib has to be registered before a row is dequeued, hence before loadData, whose reply
  // reloads the table.
  if (auto table = tableView.lock())
    table->registerNib(WCSuSuNameCell::kReuseIdentifier, WCSuSuNameCell::kReuseIdentifier);
  loadData();
}

void WCSuSubNameVC::toast(const std::string& text) { CXRMessage::showMessage(text, view()); }

void WCSuSubNameVC::loadData() {
  CORV_ASSERT_MAIN_THREAD();
  Value parameters = userCenterParameters();
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // Numbers the request so that replies can be put in order. If listing 2 is answered first,
  // listingShown_ becomes 2, and the late answer to listing 1 is dropped because 1 is less than 2.
  const std::uint64_t listing = ++listingsSent_;
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kMySubAccounts, parameters,
      [weak, listing](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock());
        if (!self || listing < self->listingShown_) return;
        if (reply.isNone()) return self->toast(kServerError);  // did not decode: as a transport failure
        if (!WCReplyEnvelope::formSucceeded(reply)) return;
        // The mark moves on a confirmed listing alone, so a newer request that was refused or
        // failed does not block an older one that still arrives with good data.
        self->listingShown_ = listing;
        // The rows are replaced as a whole by new models whose isShow is false, so a listing
        // collapses the rows the user had expanded. A confirmed reply without an array under "c"
        // empties the list.
        self->dataSource.clear();
        for (auto& model : WCSuSubNameModel::mj_objectArrayWithKeyValuesArray(reply["c"]))
          self->dataSource.push_back(std::make_shared<WCSuSubNameModel>(std::move(model)));
        if (auto table = self->tableView.lock()) table->reloadData();
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock())) self->toast(kServerError);
      });
}

// The page does not log out by itself: it calls the block its opener set with setLogoutBlock, and
// without one the tap does nothing.
void WCSuSubNameVC::doLogout() {
  if (logoutBlock_) logoutBlock_();
}

void WCSuSubNameVC::askForName(const std::string& title, std::function<void(const std::string& name)> confirmed) {
  CORV_ASSERT_MAIN_THREAD();
  if (!isViewLoaded() || !view()->window()) {
    vorlixLog("WCSuSubNameVC", "no window to present \"" + title + "\" on");
    return;
  }
  auto alert = platform::AlertController::alertControllerWithTitle(title, "", platform::AlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler([](platform::TextField& field) { field.setPlaceholder(kPlaceholder); });
  alert->addAction(platform::AlertAction::actionWithTitle(kCancel, platform::AlertActionStyle::Destructive));
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The alert owns its actions, so the handler must hold the alert weakly; a strong capture would
  // keep the alert alive through its own action.
  std::weak_ptr<platform::AlertController> weakAlert = alert;
  alert->addAction(platform::AlertAction::actionWithTitle(
      kConfirm, platform::AlertActionStyle::Default,
      [weak, weakAlert, confirmed = std::move(confirmed)](platform::AlertAction&) {
        auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock());
        auto shown = weakAlert.lock();
        if (!self) return;
        self->view()->endEditing(true);
        // An alert that is gone or has no field counts as an empty name, which the length check
        // below refuses.
        const std::string name =
            shown && !shown->textFields().empty() ? shown->textFields().front()->text() : std::string();
        // UTF-16 units are not bytes: eight common Chinese characters are 8 units and pass, though
        // they take 24 bytes in UTF-8, while an emoji outside the basic plane takes 2 units, so
        // five of them are refused. Nothing is trimmed, so spaces count too.
        const std::size_t length = platform::lengthInUTF16(name);
        if (length < 1 || length > kMaxNameLength) return self->toast(kInvalidName);
        confirmed(name);
      }));
  presentViewController(alert, true);
}

void WCSuSubNameVC::addSubName() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  askForName(kAddTitle, [weak](const std::string& name) {
    if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock())) self->addSubNameWithName(name);
  });
}

// Sends the name as given. The length check lives in askForName, so a caller that comes here
// directly has to make it first.
void WCSuSubNameVC::addSubNameWithName(const std::string& name) {
  CORV_ASSERT_MAIN_THREAD();
  platform::ProgressHUD::showHUDAddedTo(view(), true);
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "z");
  setObjectForOPField(parameters, share.gameID(), "c");
  setObjectForOPField(parameters, share.chanelid(), "e");
  setObjectForOPField(parameters, share.appID(), "f");
  parameters.set("x", name);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kAddSubAccount, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock());
        if (!self) return;
        // Taken down before any of the returns below, and again in the failure branch, since the
        // HUD put up ahead of the request would otherwise stay over the page.
        platform::ProgressHUD::hideHUDForView(*self->view(), true);
        if (reply.isNone()) return;  // did not decode: as a transport failure
        // The add is judged by codeSucceeded, while the listing and the rename go by
        // formSucceeded; the two reply forms use different keys, so the checks can't be swapped.
        if (WCReplyEnvelope::codeSucceeded(reply)) return self->loadData();
        self->toast("小号" + reply[WCReplyEnvelope::kCodeMessageKey].stringValue());
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock()))
          platform::ProgressHUD::hideHUDForView(*self->view(), true);
      });
}

void WCSuSubNameVC::showEditSubnameAlterWithModel(const std::shared_ptr<WCSuSubNameModel>& model) {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The dialog captures the model and not the row number, so a listing that replaces dataSource
  // while the dialog is open cannot turn the rename towards another sub-account.
  askForName(kEditTitle, [weak, model](const std::string& name) {
    if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock())) self->doEditSubNameWithModel(model, name);
  });
}

void WCSuSubNameVC::doEditSubNameWithModel(const std::shared_ptr<WCSuSubNameModel>& model,
                                           const std::string& nickname) {
  CORV_ASSERT_MAIN_THREAD();
  if (!model) return;
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.gameID(), "gid");
  setObjectForOPField(parameters, share.appID(), "appid");
  // The username says which sub-account is meant, and the nickname is its new text. The model
  // keeps its old nickname until the listing after a confirmed rename brings new models.
  parameters.set("xiaohao", model->username);
  parameters.set("nickname", nickname);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kEditSubAccount, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock());
        if (!self) return;
        if (reply.isNone()) return self->toast(kServerError);  // did not decode: as a transport failure
        if (WCReplyEnvelope::formSucceeded(reply)) return self->loadData();
        self->toast(reply[WCReplyEnvelope::kFormMessageKey].stringValue());
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuSubNameVC>(weak.lock())) self->toast(kServerError);
      });
}

std::shared_ptr<platform::TableViewCell> WCSuSubNameVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                              const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCSuSuNameCell>(
      table.dequeueReusableCellWithIdentifier(WCSuSuNameCell::kReuseIdentifier, indexPath));
  // A negative row would wrap to a huge unsigned number here, so the sign is tested on the
  // original value beside the upper bound.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (!cell || indexPath.row < 0 || row >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // Cells are reused, so the path has to be set anew each time: the cell passes it back through
  // doRefreshBlock, and a stale one would reload a different row.
  cell->indexPath = indexPath;
  cell->setModel(dataSource[row]);
  // The table holds its cells, so the block inside a cell holds the table weakly to avoid a cycle.
  std::weak_ptr<platform::TableView> weakTable = tableView;
  cell->doRefreshBlock = [weakTable](const platform::IndexPath& path) {
    // Only the row's height changes; it switches at once.
    if (auto t = weakTable.lock()) t->reloadRowsAtIndexPaths({path}, platform::TableViewRowAnimation::None);
  };
  return cell;
}

// The height comes from the model, so isShow must be changed before doRefreshBlock reloads the
// row. An expanded row then gets 96 in place of 66, and those 30 points match the cell's bottom
// constants, 40 against 10. A row outside the data gets the plain height.
double WCSuSubNameVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  const bool expanded = indexPath.row >= 0 && row < dataSource.size() && dataSource[row]->isShow;
  return expanded ? kExpandedRowHeight : kRowHeight;
}

void WCSuSubNameVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (indexPath.row < 0 || row >= dataSource.size()) return;
  showEditSubnameAlterWithModel(dataSource[row]);
}

}  // namespace channel
