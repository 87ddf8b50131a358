/*
 * Runs a voucher list on top of a refreshing list base: it supplies the request for the rows, lays
 * out the table above two bottom buttons, and posts claims. _initUI builds the controls, hands
 * requestVoucherList to the base and then triggers the first refresh. The rows stay as raw
 * dictionaries in dataSource, and modelAt makes a fresh model from one each time it is asked. A
 * claim therefore changes the dictionary and reloads the row, and the cell and height callbacks
 * pick up the new state from there.
 */
#include "channel/pay/coupons/WCSuCouponVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/WCBaseVC.h"
#include "channel/pay/coupons/WCSuCouponCell.h"
#include "channel/pay/coupons/WCSuMyCouponVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kBottomBarHeight = 50;

// Adds the hook during static initialisation, and the process start then runs it to register the
// scene before the storyboard is asked for it.
const bool kWCSuCouponVCScene = platform::Process::addStartupHook(
    "channel.scene.WCSuCouponVC", [](platform::Process&) { WCSuCouponVC::registerScene(); });

// The sub-account the vouchers are claimed for, as the server gave its id.
void setSubAccount(Value& parameters) {
  // With no id the field is left out of the request altogether, not sent empty.
  const std::string id = ShareVale::sharedInstance().xiaohao_id().stringValue();
  if (!id.empty()) parameters.set("xiaohao_id", id);
}

// The voucher list of the game for the current sub-account: one page.
void requestVoucherList(std::int32_t, WCRefreshViewController::PageCompletion done) {
  using PageReply = WCRefreshViewController::PageReply;
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  parameters.set("type", "ios");
  setObjectForOPField(parameters, share.chanelid(), "cpsId");
  setObjectForOPField(parameters, share.gameID(), "gid");
  setSubAccount(parameters);
  // Each outcome calls done, with the parsed reply or with a failure, so the list base hears about
  // the end of the request. The page number is ignored because the list is a single page.
  CXRSdpNetTool::sharedTool().PostWithURLString(
      WCApi::Path::kCouponList, parameters,
      [done](const Value& reply) { done(WCSuCouponVC::voucherListFromReply(reply)); },
      [done](const platform::HttpError&) { done(PageReply::failed()); });
}

}  // namespace

WCRefreshViewController::PageReply WCSuCouponVC::voucherListFromReply(const Value& reply) {
  // The message is optional but a refusal takes a plain string, so a missing text becomes an empty
  // one.
  if (!WCReplyEnvelope::formSucceeded(reply))
    return PageReply::refused(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey).value_or(""));
  std::vector<Value> rows;
  // The rows sit one level down, under "data" inside the envelope's own data. If that is not an
  // array the result is a success with no rows, not a refusal.
  const Value& data = WCReplyEnvelope::formData(reply)["data"];
  if (data.isArray())
    for (std::size_t i = 0; i < data.size(); ++i)
      if (data[i].isDictionary()) rows.push_back(data[i]);
  return PageReply::success(std::move(rows), std::nullopt, std::nullopt);
}

void WCSuCouponVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuCouponVC>(); });
}

std::shared_ptr<platform::Button> WCSuCouponVC::navBtn() {
  // Built on the first call and kept, so later calls return the same button and its handler is
  // added once.
  if (!navBtn_) {
    navBtn_ = std::make_shared<platform::Button>(Rect{0, 0, 80, 25});
    navBtn_->setTitle(kMyCouponsTitle, platform::ControlState::Normal);
    navBtn_->setTitleColor(Color::darkGray(), platform::ControlState::Normal);
    navBtn_->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
    navBtn_->setAccessibilityIdentifier("WCSuCouponVC.navBtn");
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    navBtn_->addTarget(
        [weak](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock())) self->goToMyCouponVC();
        },
        platform::ControlEvent::TouchUpInside);
  }
  return navBtn_;
}

void WCSuCouponVC::viewDidLoad() {
  // The base goes first, since _initUI uses the table and the title label, which this class does
  // not create.
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCSuCouponVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCSuCouponVCScene;
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();
  navigationItem().setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(navBtn()));

  auto table = tableView();
  table->setBackgroundColor(Color::white(245.0 / 255, 1));
  table->registerNib(WCSuCouponCell::kReuseIdentifier, WCSuCouponCell::kReuseIdentifier);
  table->setAccessibilityIdentifier("WCSuCouponVC.tableView");

  // The screen owns the buttons and the buttons keep their handlers, so a strong capture would
  // keep the screen alive for good. The static cast back is sound because the pointer was taken
  // from this object.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // Makes a button in the shared style and ties it to a member function given by pointer. The
  // frame starts out empty and is set by the layout method.
  auto bottomButton = [&](const char* title, const char* id, void (WCSuCouponVC::*action)()) {
    auto b = std::make_shared<platform::Button>(Rect{});
    b->setTitle(title, platform::ControlState::Normal);
    b->setTitleColor(Color::white(), platform::ControlState::Normal);
    b->setBackgroundColor(Color::rgba(0x49 / 255.0, 0x58 / 255.0, 0xA7 / 255.0));
    b->setAccessibilityIdentifier(id);
    b->addTarget(
        [weak, action](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock())) ((*self).*action)();
        },
        platform::ControlEvent::TouchUpInside);
    view()->addSubview(b);
    return b;
  };
  claimAllBtn = bottomButton(kClaimAllTitle, "WCSuCouponVC.claimAll", &WCSuCouponVC::getAllCoupons);
  boxBtn = bottomButton(kBoxTitle, "WCSuCouponVC.box", &WCSuCouponVC::goToBox);
  // Called directly so that the new buttons and the table get their frames at once, without
  // waiting for the next layout pass.
  viewWillLayoutSubviews();

  // The request has to be in place before the refresh below, which uses it to load the rows.
  setPageRequest(&requestVoucherList, false);
  tableViewDidTriggerHeaderRefresh();
}

void WCSuCouponVC::viewWillLayoutSubviews() {
  const Rect bounds = view()->bounds();
  const double top = WCBaseVC::navigationAreaHeight();
  const double bottom = bounds.size.height - kBottomBarHeight;
  // In a view 800 high with a navigation area of 64, bottom is 750 and the table gets 686. The
  // lower limit of 0 stops a very short view from giving a negative height.
  tableView()->setFrame(Rect{0, top, bounds.size.width, std::max(0.0, bottom - top)});
  const double half = bounds.size.width / 2;
  // Layout can run before _initUI has made the buttons, hence the null checks. The right button
  // takes whatever width the left one leaves, so the two meet without a gap.
  if (claimAllBtn) claimAllBtn->setFrame(Rect{0, bottom, half, kBottomBarHeight});
  if (boxBtn) boxBtn->setFrame(Rect{half, bottom, bounds.size.width - half, kBottomBarHeight});
}

std::shared_ptr<platform::TableViewCell> WCSuCouponVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCSuCouponCell>(
      table.dequeueReusableCellWithIdentifier(WCSuCouponCell::kReuseIdentifier, indexPath));
  // If the cell is not of the expected class, a plain one is returned so that the table still gets
  // a cell.
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  const WCSuCouponModel model = modelAt(static_cast<std::size_t>(indexPath.row));
  // Set on both paths because cells are reused: one hidden for a claimed voucher must show again
  // for an unclaimed one.
  cell->setHidden(model.isGet());
  if (!model.isGet()) cell->setModel(model);
  return cell;
}

double WCSuCouponVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  // Must follow the same isGet test as the cell. A claimed row is hidden there and gets no height
  // here, so it leaves no blank gap in the table.
  return modelAt(static_cast<std::size_t>(indexPath.row)).isGet() ? 0 : kRowHeight;
}

void WCSuCouponVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  claimCoupon(static_cast<std::size_t>(indexPath.row));
}

void WCSuCouponVC::toast(std::optional<std::string> text) { CXRMessage::showMessage(std::move(text), view()); }

void WCSuCouponVC::claimCoupon(std::size_t row) {
  CORV_ASSERT_MAIN_THREAD();
  // Ignores a row that is no longer in the list, where modelAt would throw.
  if (row >= dataSource.size()) return;
  const WCSuCouponModel model = modelAt(row);
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  parameters.set("cid", model.cidText());
  setObjectForOPField(parameters, share.userName(), "username");
  setSubAccount(parameters);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The reply handler keeps the voucher's id and not the row number. A voucher tapped at row 3
  // that has moved to row 1 by the time of the reply is marked at row 1.
  const Value cid = model.cid;
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kClaimCoupon, parameters,
      [weak, cid](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock());
        if (!self) return;
        // A body that does not decode tells nothing of the claim: as a transport failure.
        if (reply.isNone()) return self->toast(kServerError);
        if (!WCReplyEnvelope::formSucceeded(reply))
          return self->toast(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey));
        self->toast(kClaimed);
        // The list may have changed while the claim was out: the row is found by its voucher.
        for (std::size_t i = 0; i < self->dataSource.size(); ++i) {
          // The loop does not stop at the first match, so each row with this voucher's id is
          // marked. If the voucher has left the list, nothing changes beyond the message.
          if (self->modelAt(i).cid != cid) continue;
          // Written into the stored dictionary, since modelAt returns a temporary and a change
          // made there would be lost. The reload then asks again for the cell and its height.
          self->dataSource[i].set("is_get", "1");
          self->tableView()->reloadRowsAtIndexPaths({platform::IndexPath::forRow(static_cast<int>(i), 0)},
                                                    platform::TableViewRowAnimation::None);
        }
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock())) self->toast(kServerError);
      });
}

void WCSuCouponVC::getAllCoupons() {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.gameID(), "gid");
  setObjectForOPField(parameters, share.userName(), "username");
  setSubAccount(parameters);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kClaimAllCoupons, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock());
        if (!self) return;
        // Tested ahead of the success check, so an undecodable body shows the server error and not
        // a refusal without a proper text.
        if (reply.isNone()) return self->toast(kServerError);
        if (!WCReplyEnvelope::formSucceeded(reply))
          return self->toast(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey));
        self->toast(kClaimed);
        // Emptied together with the reload, so the row count and the table stay in step. A refusal
        // or failure returns earlier and keeps the rows.
        self->dataSource.clear();
        self->tableView()->reloadData();
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuCouponVC>(weak.lock())) self->toast(kServerError);
      });
}

void WCSuCouponVC::goToBox() {
  platform::Application::sharedApplication().openURL(ShareVale::sharedInstance().iosWapBoxUrl().value_or(""));
}

void WCSuCouponVC::goToMyCouponVC() {
  CORV_ASSERT_MAIN_THREAD();
  // Null when the screen is not inside a navigation controller. The tap is then logged and has no
  // other effect.
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog("coupon centre: no navigation controller to push my coupons on");
    return;
  }
  nav->pushViewController(std::make_shared<WCSuMyCouponVC>(), true);
}

}  // namespace channel
