#include "channel/center/welfare/WCActivityVC.h"

#include "channel/center/WCSuWebVC.h"
#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/welfare/WCActivityCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

constexpr const char* kTag = "WCActivityVC";

}  // namespace

WCRefreshViewController::PageRequest WCActivityVC::articleRequest(std::string path,
                                                                  std::function<void()> afterFirstPage) {
  return [path = std::move(path), afterFirstPage = std::move(afterFirstPage)](std::int32_t pagecode,
                                                                              PageCompletion done) {
    Value parameters = userCenterParameters();
    parameters.set("type", "ios");
    parameters.set("pagecode", pagecode);
    auto arrived = [done, afterFirstPage, first = pagecode == 1](PageReply reply) {
      // Only a page the list takes in whole replaces the rows (the list base's rule).
      const bool replaces = first && reply.outcome == PageReply::Outcome::Success && reply.nowPage && reply.totalPage;
      done(std::move(reply));
      if (replaces && afterFirstPage) afterFirstPage();
    };
    CXRSdpNetTool::sharedTool().PostWithURLString(
        path, parameters, [arrived](const Value& reply) { arrived(WCSuOrderVC::pageFromReply(reply)); },
        [arrived](const platform::HttpError&) { arrived(PageReply::failed()); });
  };
}

std::shared_ptr<platform::View> WCActivityVC::makeTempView(const std::string& text) {
  auto holder = std::make_shared<platform::View>(Rect{0, 0, 200, 120});
  holder->setBackgroundColor(platform::Color::clear());
  holder->setAccessibilityIdentifier("tempView");
  auto picture = std::make_shared<platform::ImageView>(Rect{40, 0, 120, 95});
  picture->setImage(UIImageWCColor::sdkImageNamed(kEmptyImage));
  auto label = std::make_shared<platform::Label>(Rect{0, 100, 200, 20});
  label->setText(text);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::Color::darkGray());
  label->setFont(platform::Font::systemFontOfSize(14));
  holder->addSubview(picture);
  holder->addSubview(label);
  return holder;
}

void WCActivityVC::showTempViewIfEmpty(WCRefreshViewController& page, const std::shared_ptr<platform::View>& tempView) {
  if (!page.dataSource.empty()) {
    tempView->removeFromSuperview();
    return;
  }
  if (tempView->superview() != page.view().get()) page.view()->addSubview(tempView);
  centreTempView(page, *tempView);
}

void WCActivityVC::centreTempView(WCRefreshViewController& page, platform::View& tempView) {
  tempView.setCenter(page.tableView()->center());
}

void WCActivityVC::openArticle(platform::ViewController& page, const Value& row) {
  CORV_ASSERT_MAIN_THREAD();
  auto* nav = page.navigationController();
  if (!nav) {
    platform::log(kTag, "no navigation controller to open the article on");
    return;
  }
  auto board = platform::Storyboard::storyboardWithName(WCSuWebVC::kStoryboard);
  auto web = board ? std::dynamic_pointer_cast<WCSuWebVC>(board->instantiateViewControllerWithIdentifier("WCSuWebVC"))
                   : nullptr;
  if (!web) web = std::make_shared<WCSuWebVC>();
  web->setName("");
  web->setUrl(row["openurl"].stringValue());
  web->setIsShowSuperVc(true);
  nav->pushViewController(web, true);
}

std::shared_ptr<platform::View> WCActivityVC::tempView() {
  if (!tempView_) tempView_ = makeTempView(kEmptyText);
  return tempView_;
}

void WCActivityVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCActivityVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(platform::Color::clear());
  auto table = tableView();
  table->setBackgroundColor(platform::Color::clear());
  table->setFrame(view()->bounds());
  table->setAccessibilityIdentifier("WCActivityVC.tableView");
  table->registerNib(WCActivityCell::kReuseIdentifier, WCActivityCell::kReuseIdentifier);
  table->rowHeight = platform::TableView::automaticDimension;
  table->estimatedRowHeight = kEstimatedRowHeight;
  setShowRefreshHeader(true);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  setPageRequest(articleRequest(kListPath, [weak] {
    if (auto self = std::static_pointer_cast<WCActivityVC>(weak.lock())) showTempViewIfEmpty(*self, self->tempView());
  }));
  tableViewDidTriggerHeaderRefresh();
}

void WCActivityVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  tableView()->setFrame(view()->bounds());
  if (tempView_) centreTempView(*this, *tempView_);
}

std::shared_ptr<platform::TableViewCell> WCActivityVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCActivityCell>(
      table.dequeueReusableCellWithIdentifier(WCActivityCell::kReuseIdentifier, indexPath));
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

void WCActivityVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return;
  openArticle(*this, dataSource[static_cast<std::size_t>(indexPath.row)]);
}

}  // namespace channel
