/*
 * Loads and shows the bookable games, and supplies the request, table set-up, cells and tap action
 * to both booking lists. viewDidLoad() prepares the table, installs the request and then triggers
 * the first refresh. The request's replies reach the list base as a PageReply, and bookingCell()
 * later reads the rows from the page's dataSource. The statics take the page as an argument and
 * keep no state of their own.
 */
#include "channel/center/bookings/WCSuOrderVC.h"

#include <optional>

#include "channel/core/VorlixLog.h"
#include "channel/center/bookings/WCSuMyOrderVC.h"
#include "channel/center/bookings/WCSuOrderCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/WCBaseVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

}  // namespace

// The returned function owns its copy of the path, so it can be kept and called for page after
// page. User name and channel id are read at each call, so a page asked for after a change of
// account carries the new values.
WCRefreshViewController::PageRequest WCSuOrderVC::bookingRequest(std::string path) {
  return [path = std::move(path)](std::int32_t pagecode, PageCompletion done) {
    ShareVale& share = ShareVale::sharedInstance();
    Value parameters = Value::dictionary();
    setObjectForOPField(parameters, share.userName(), "username");
    parameters.set("type", "ios");
    setObjectForOPField(parameters, share.chanelid(), "cpsId");
    parameters.set("pagecode", pagecode);
    // Both callbacks hold a copy of done, so a reply and a transport error alike end the page
    // request. An error goes on as PageReply::failed() rather than as an empty page.
    CXRSdpNetTool::sharedTool().PostWithURLString(
        path, parameters, [done](const Value& reply) { done(PageReply::plainList(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  };
}

void WCSuOrderVC::prepareTable(WCRefreshViewController& page) {
  auto table = page.tableView();
  table->registerNib(WCSuOrderCell::kReuseIdentifier, WCSuOrderCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  // The table gets a frame at once here; viewDidLayoutSubviews() sets it again when the view's
  // size changes.
  layoutTable(page);
}

void WCSuOrderVC::layoutTable(WCRefreshViewController& page) {
  const double top = WCBaseVC::navigationAreaHeight();
  const Rect bounds = page.view()->bounds();
  // With a navigation area of 64 in a view 667 high, the table starts at 64 and is 603 high. A
  // view shorter than the bar gives height 0, not a negative one.
  page.tableView()->setFrame(Rect{0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)});
}

std::shared_ptr<platform::TableViewCell> WCSuOrderVC::bookingCell(const WCRefreshViewController& page,
                                                                  platform::TableView& table,
                                                                  const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCSuOrderCell>(
      table.dequeueReusableCellWithIdentifier(WCSuOrderCell::kReuseIdentifier, indexPath));
  // The table may ask for a row that dataSource does not hold, or hand back a cell of another
  // class; either gets a plain cell. The check for a negative row stands before the cast to an
  // unsigned type.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= page.dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // The model is parsed from the stored dictionary each time a cell is asked for, so dataSource
  // stays the single copy of the rows.
  cell->setModel(WCSuOrderModel::mj_objectWithKeyValues(page.dataSource[static_cast<std::size_t>(indexPath.row)]));
  return cell;
}

void WCSuOrderVC::openBoxApp() {
  const std::string url = ShareVale::sharedInstance().iosWapBoxUrl().value_or("");
  // The address may be absent or empty, and both end here with a log line and no attempt to open
  // it.
  if (url.empty()) {
    vorlixLog("WCSuOrderVC", "no box app address to open");
    return;
  }
  platform::Application::sharedApplication().openURL(url);
}

std::shared_ptr<platform::Button> WCSuOrderVC::navBtn() {
  if (!navBtn_) {
    navBtn_ = std::make_shared<platform::Button>(Rect{0, 0, 80, 25});
    navBtn_->setTitle(kMyOrderTitle, platform::ControlState::Normal);
    navBtn_->setTitleColor(UIColorXTExtention::colorWithHexString("#333333"), platform::ControlState::Normal);
    navBtn_->titleLabel()->setFont(platform::Font::systemFontOfSize(14, platform::FontWeight::Medium));
    navBtn_->setAccessibilityIdentifier("WCSuOrderVC.navBtn");
    // The button belongs to the page, so its handler holds the page weakly; a shared pointer would
    // tie the two together in a cycle. The handler is added once, when the button is first made.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    navBtn_->addTarget(
        [weak](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCSuOrderVC>(weak.lock())) self->goToMyOrderVc();
        },
        platform::ControlEvent::TouchUpInside);
  }
  return navBtn_;
}

void WCSuOrderVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  CORV_ASSERT_MAIN_THREAD();
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();
  // navBtn() must run on a page already owned by a shared_ptr, or the weak pointer in its handler
  // stays empty and taps do nothing.
  auto button = navBtn();
  // A holder of the button's size, so the bar does not stretch the button.
  auto holder = std::make_shared<platform::View>(button->bounds());
  holder->addSubview(button);
  navigationItem().setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(holder));
  prepareTable(*this);
  tableView()->setAccessibilityIdentifier("WCSuOrderVC.tableView");
  // The request goes in before the refresh is triggered, because the refresh is what asks for the
  // first page.
  setPageRequest(bookingRequest(kListPath));
  tableViewDidTriggerHeaderRefresh();
}

void WCSuOrderVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  layoutTable(*this);
}

void WCSuOrderVC::goToMyOrderVc() {
  CORV_ASSERT_MAIN_THREAD();
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog("WCSuOrderVC", "no navigation controller to push my bookings on");
    return;
  }
  // A new page is made for each push, so it starts with no rows and loads its list afresh.
  nav->pushViewController(std::make_shared<WCSuMyOrderVC>(), true);
}

std::shared_ptr<platform::TableViewCell> WCSuOrderVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) {
  return bookingCell(*this, table, indexPath);
}

}  // namespace channel
