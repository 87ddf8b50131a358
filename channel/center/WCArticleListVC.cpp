/*
 * Fetches an article list page by page from one server path, shows it in a table and opens the
 * tapped article's address. viewDidLoad sets up the table, installs the request that turns a page
 * number into a reply for the base class, and only then starts the first refresh. The rows live in
 * dataSource, which the row count, the placeholder and the tap handling all read.
 */
#include "channel/center/WCArticleListVC.h"

#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace channel {

using platform::Rect;
using platform::Value;

WCArticleListVC::WCArticleListVC(std::string name, std::string listPath, std::string emptyText)
    : name_(std::move(name)), listPath_(std::move(listPath)), emptyText_(std::move(emptyText)) {}

std::shared_ptr<platform::View> WCArticleListVC::tempView() {
  if (tempView_) return tempView_;
  tempView_ = std::make_shared<platform::View>(Rect{0, 0, 200, 120});
  tempView_->setBackgroundColor(platform::Color::clear());
  tempView_->setAccessibilityIdentifier("tempView");
  auto picture = std::make_shared<platform::ImageView>(Rect{40, 0, 120, 95});
  picture->setImage(UIImageWCColor::sdkImageNamed(kEmptyImage));
  auto label = std::make_shared<platform::Label>(Rect{0, 100, 200, 20});
  label->setText(emptyText_);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::Color::darkGray());
  label->setFont(platform::Font::systemFontOfSize(14));
  tempView_->addSubview(picture);
  tempView_->addSubview(label);
  return tempView_;
}

void WCArticleListVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCArticleListVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(platform::Color::clear());
  auto table = tableView();
  table->setBackgroundColor(platform::Color::clear());
  table->setFrame(view()->bounds());
  table->setAccessibilityIdentifier(name_ + ".tableView");
  // The subclass sets up its cells and pull-down header here, before the refresh below starts
  // loading rows into the table.
  configureTable(*table);
  // The request captures a copy of the path and not the controller, so a late reply touches this
  // object only through done. A failed request also calls done, with a failed reply, so the base
  // hears of both outcomes.
  setPageRequest([path = listPath_](std::int32_t pagecode, PageCompletion done) {
    Value parameters = userCenterParameters();
    parameters.set("type", "ios");
    parameters.set("pagecode", pagecode);
    // The article lists answer as the booking lists do ("lists", "now_page", "total_page").
    CXRSdpNetTool::sharedTool().PostWithURLString(
        path, parameters, [done](const Value& reply) { done(PageReply::plainList(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  tableViewDidTriggerHeaderRefresh();
}

void WCArticleListVC::firstPageDidReplaceRows() {
  auto placeholder = tempView();
  if (!dataSource.empty()) {
    placeholder->removeFromSuperview();
    return;
  }
  // A second empty first page finds the placeholder already in place and only centres it again.
  if (placeholder->superview() != view().get()) view()->addSubview(placeholder);
  placeholder->setCenter(tableView()->center());
}

void WCArticleListVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  tableView()->setFrame(view()->bounds());
  // Reads the field and not tempView(), so that a layout pass does not create a placeholder the
  // list may never need.
  if (tempView_) tempView_->setCenter(tableView()->center());
}

const Value* WCArticleListVC::row(const platform::IndexPath& indexPath) const {
  // With three rows, 0 to 2 give a row, while -1 and 3 give null. The pointer leads into
  // dataSource, so use it at once and do not keep it across a refresh.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return nullptr;
  return &dataSource[static_cast<std::size_t>(indexPath.row)];
}

void WCArticleListVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  CORV_ASSERT_MAIN_THREAD();
  const Value* article = row(indexPath);
  if (!article) return;
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog(name_, "no navigation controller to open the article on");
    return;
  }
  nav->pushViewController(WCSuWebVC::page("", (*article)["openurl"].stringValue(), true), true);
}

}  // namespace channel
