/*
 * Shows the servers in a table whose rows come from the page request set in _initUI. The base
 * calls that request with a page number, and the reply goes back to it through the completion as a
 * plain list. The first page's reply also leaves a flag, which firstPageDidReplaceRows turns into
 * a header above the list or removes. The request must be in place before the first load is
 * started, and the layout pass keeps table and header at the page's width.
 */
#include "channel/center/welfare/WCServerVC.h"

#include "channel/center/welfare/WCServerCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/Storyboard.h"

namespace channel {

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// Runs at process start-up, so the scene is registered before a storyboard is asked for it.
const bool kWCServerVCScene = platform::Process::addStartupHook(
    "channel.scene.WCServerVC", [](platform::Process&) { WCServerVC::registerScene(); });

}  // namespace

void WCServerVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCServerVC>(); });
}

void WCServerVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  (void)kWCServerVCScene;
  _initUI();
}

void WCServerVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(Color::clear());
  auto table = tableView();
  table->setFrame(view()->bounds());
  table->setBackgroundColor(Color::clear());
  table->setAccessibilityIdentifier("WCServerVC.tableView");
  table->registerNib(WCServerCell::kReuseIdentifier, WCServerCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  // The request is handed to this controller's own base, so a strong reference in it could keep
  // the page alive through itself.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  setPageRequest([weak](std::int32_t pagecode, PageCompletion done) {
    Value parameters = Value::dictionary();
    setObjectForOPField(parameters, ShareVale::sharedInstance().gameID(), "gid");
    // The page number comes from the list base, and 1 is the first page.
    parameters.set("pagecode", pagecode);
    CXRSdpNetTool::sharedTool().PostWithURLString(
        kListPath, parameters,
        [weak, pagecode, done](const Value& reply) {
          // Read when this reply turns out to replace the rows (firstPageDidReplaceRows).
          if (auto self = std::static_pointer_cast<WCServerVC>(weak.lock()); self && pagecode == 1)
            self->firstPageAuto_ = autoOpens(reply);
          // The flag is set before the completion runs, because taking in the rows can lead to
          // firstPageDidReplaceRows, which reads it. Later pages leave it alone, and the
          // completion is called even when the page itself is gone.
          done(PageReply::plainList(reply));
        },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  // Starts the first load from code and needs the request set above.
  tableViewDidTriggerHeaderRefresh();
}

void WCServerVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  const Rect bounds = view()->bounds();
  tableView()->setFrame(bounds);
  // The container gives the page its frame after loading it: the header follows its width.
  if (headView_) {
    // Width follows the page while the height stays kHeadHeight; both labels are stretched too, so
    // that their centred text stays in the middle.
    headView_->setFrame(Rect{0, 0, bounds.size.width, kHeadHeight});
    for (const auto& label : headView_->subviews()) {
      Rect frame = label->frame();
      frame.size.width = bounds.size.width;
      label->setFrame(frame);
    }
  }
}

// The width at creation may still be provisional; viewDidLayoutSubviews corrects it once the
// header exists.
std::shared_ptr<platform::View> WCServerVC::headView() {
  if (!headView_) {
    const double width = view()->bounds().size.width;
    headView_ = std::make_shared<platform::View>(Rect{0, 0, width, kHeadHeight});
    headView_->setAccessibilityIdentifier("WCServerVC.headView");
    auto title = std::make_shared<platform::Label>(Rect{0, 10, width, 16});
    title->setText(kHeadTitle);
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setTextColor(Color::black());
    title->setFont(platform::Font::systemFontOfSize(15, platform::FontWeight::Medium));
    auto text = std::make_shared<platform::Label>(Rect{0, 36, width, 40});
    text->setText(kHeadText);
    text->setTextAlignment(platform::TextAlignment::Center);
    text->setTextColor(Color::darkGray());
    text->setFont(platform::Font::systemFontOfSize(14));
    // Zero means no line limit, so the text wraps within its 40 points of height.
    text->setNumberOfLines(0);
    headView_->addSubview(title);
    headView_->addSubview(text);
  }
  return headView_;
}

// A null view takes the header away again when a newly loaded first page no longer has the flag.
void WCServerVC::firstPageDidReplaceRows() { tableView()->setTableHeaderView(firstPageAuto_ ? headView() : nullptr); }

std::shared_ptr<platform::TableViewCell> WCServerVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCServerCell>(
      table.dequeueReusableCellWithIdentifier(WCServerCell::kReuseIdentifier, indexPath));
  // With 20 servers, row 19 is filled and row 20 gets the plain cell instead of reading past the
  // end.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

}  // namespace channel
