/*
 * Runs the page of one comment and its replies. Loading the view sets up the table and the paged
 * request and starts the first refresh; each appearance then sizes the input bar, the table and
 * the header, in that order, since the table ends where the bar begins. The header and the bar are
 * made on first use. headModel must be set before the view loads, because the request takes its id
 * there.
 */
#include "channel/center/comment/WCPingTwoVC.h"

#include "channel/center/comment/WCPingTwoCell.h"
#include "channel/center/comment/WCPingVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCBaseVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Rect;
using platform::Value;

std::shared_ptr<WCPingTwoHead> WCPingTwoVC::headView() {
  if (!headView_) {
    // The cast gives null when the nib yields no view of this type; the header is then built
    // directly.
    headView_ = std::dynamic_pointer_cast<WCPingTwoHead>(UIViewExtension::ViewFromXib(WCPingTwoHead::kNibName));
    if (!headView_) headView_ = std::make_shared<WCPingTwoHead>();
  }
  return headView_;
}

std::shared_ptr<WCInputView> WCPingTwoVC::inputView() {
  if (!inputView_) {
    inputView_ = std::make_shared<WCInputView>();
    // The pointer shares ownership with the page but points at its delegate base. It needs a page
    // already held by a shared_ptr, so this cannot run in the constructor.
    inputView_->setDelegate(std::shared_ptr<WCInputViewDelegate>(shared_from_this(), this));
  }
  return inputView_;
}

void WCPingTwoVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCPingTwoVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();
  auto table = tableView();
  table->registerNib(WCPingTwoCell::kReuseIdentifier, WCPingTwoCell::kReuseIdentifier);
  table->rowHeight = platform::TableView::automaticDimension;
  table->setAccessibilityIdentifier("WCPingTwoVC.tableView");

  // The id is read once: the page shows one comment for its whole life.
  const std::int64_t commentId = headModel ? headModel->Id : 0;
  // The closure holds the id and not the page, so a late answer does not reach through a dead
  // `this`. Both outcomes call `done`, a failure with PageReply::failed().
  setPageRequest([commentId](std::int32_t pagecode, PageCompletion done) {
    Value parameters = userCenterParameters();
    parameters.set("comments_id", commentId);
    parameters.set("pagecode", pagecode);
    CXRSdpNetTool::sharedTool().PostWithURLString(
        kListPath, parameters, [done](const Value& reply) { done(WCPingVC::pageFromReply(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  // The request is installed first, so the refresh has something to load with.
  tableViewDidTriggerHeaderRefresh();
  view()->addSubview(inputView());
}

void WCPingTwoVC::viewDidAppear(bool animated) {
  WCRefreshViewController::viewDidAppear(animated);
  auto key = platform::Application::sharedApplication().keyWindow();
  // Without a key window the bar is not lifted.
  const bool inset = key && key->safeAreaInsets().bottom > 0;
  const double width = view()->bounds().width(), height = view()->bounds().height();
  auto bar = inputView();
  const double barHeight = bar->heightThatFits();
  // In a view 667 high, a bar of 50 without the lift starts at 617; under a navigation area of 64
  // the table then gets 553.
  bar->setFrame(Rect{0, height - barHeight - (inset ? kBottomLift : 0), width, barHeight});
  const double top = WCBaseVC::navigationAreaHeight();
  tableView()->setFrame(Rect{0, top, width, std::max(0.0, bar->frame().minY() - top)});
  auto head = headView();
  // This runs at each appearance, but headH keeps its result, so the text is not measured again.
  // Without a model the height is 0.
  head->setFrame(Rect{0, 0, width, headModel ? headModel->headH() : 0});
  head->setModel(headModel);
  head->myVC = std::static_pointer_cast<platform::ViewController>(shared_from_this());
  // Handed over last, when the header has its final frame and content.
  tableView()->setTableHeaderView(head);
}

std::shared_ptr<platform::TableViewCell> WCPingTwoVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCPingTwoCell>(
      table.dequeueReusableCellWithIdentifier(WCPingTwoCell::kReuseIdentifier, indexPath));
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // Each call builds a fresh model from the stored dictionary, so changes made to a reply's model
  // would not outlast its row.
  cell->setModel(WCPingModel::mj_objectWithKeyValues(dataSource.at(static_cast<std::size_t>(indexPath.row))));
  cell->myVC = std::static_pointer_cast<platform::ViewController>(shared_from_this());
  return cell;
}

void WCPingTwoVC::inputViewDidClickSendButton(WCInputView&) {
  // The id goes along as pid; without it the text would be posted as a comment of its own, so
  // nothing is sent when there is no comment.
  if (!headModel) return;
  sender_.send(std::static_pointer_cast<platform::ViewController>(shared_from_this()), inputView(), headModel->Id);
}

}  // namespace channel
