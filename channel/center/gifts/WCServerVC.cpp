/*
 * Pages through a server list. A header refresh asks for page 1 and replaces the rows; a footer
 * refresh asks for the page after the current one and appends. Both go through request, are read
 * by pageFromReply and end in tableViewDidFinishTriggerHeader, which reloads the table and sets
 * the footer's state on a later turn of the main loop. The two kinds of request share one counter
 * but keep their own pending number, so a reply that no longer matches is dropped. page and
 * totalPage decide whether the footer offers more.
 */
#include "channel/center/gifts/WCServerVC.h"

#include "channel/center/gifts/WCServerCell.h"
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

const bool kSceneRegistered = platform::Process::addStartupHook(
    "channel.scene.WCServerVC", [](platform::Process&) { WCServerVC::registerScene(); });

// Callers read *nowPage and *totalPage only after this holds, so a reply with rows but no page
// numbers is handled as a failure.
bool complete(const WCServerVC::PageReply& reply) {
  return reply.outcome == WCServerVC::PageReply::Outcome::Success && reply.nowPage && reply.totalPage;
}

}  // namespace

void WCServerVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCServerVC>(); });
}

WCServerVC::PageReply WCServerVC::pageFromReply(const Value& reply) {
  const Value& lists = reply["lists"];
  // Without its rows the reply is not a page: taking its page numbers would skip a page.
  if (!lists.isArray()) return PageReply::success({}, std::nullopt, std::nullopt);
  // Entries that are not dictionaries are left out; a page whose list is empty still counts if it
  // has both numbers.
  std::vector<Value> rows;
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i].isDictionary()) rows.push_back(lists[i]);
  return PageReply::success(std::move(rows), PageReply::pageNumber(reply, "now_page"),
                            PageReply::pageNumber(reply, "total_page"));
}

// shared_from_this() throws unless a shared_ptr already owns the page, so this cannot serve in a
// constructor.
std::weak_ptr<WCServerVC> WCServerVC::weakSelf() { return std::static_pointer_cast<WCServerVC>(shared_from_this()); }

void WCServerVC::viewDidLoad() {
  ViewController::viewDidLoad();
  (void)kSceneRegistered;
  _initUI();
}

void WCServerVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(Color::clear());
  auto table = std::make_shared<platform::TableView>(view()->bounds(), platform::TableViewStyle::Plain);
  auto self = shared_from_this();
  table->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
  table->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
  table->separatorStyle = platform::TableViewCellSeparatorStyle::None;
  table->setBackgroundColor(Color::clear());
  table->setTableFooterView(std::make_shared<platform::View>());
  table->setAccessibilityIdentifier("WCServerVC.tableView");
  table->registerNib(WCServerCell::kReuseIdentifier, WCServerCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  view()->addSubview(table);
  tableView = table;
  // The first load takes the same path as a refresh, once the table can receive its rows.
  tableViewDidTriggerHeaderRefresh();
}

void WCServerVC::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  const Rect bounds = view()->bounds();
  if (auto table = tableView.lock()) table->setFrame(bounds);
  // The container gives the page its frame after loading it: the header follows its width.
  if (headView_) {
    headView_->setFrame(Rect{0, 0, bounds.size.width, kHeadHeight});
    // The labels keep their height and position and take the full width, so the centred text stays
    // in the middle.
    for (const auto& label : headView_->subviews()) {
      Rect frame = label->frame();
      frame.size.width = bounds.size.width;
      label->setFrame(frame);
    }
  }
}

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
    text->setNumberOfLines(0);
    headView_->addSubview(title);
    headView_->addSubview(text);
  }
  return headView_;
}

void WCServerVC::setShowRefreshFooter(bool show) {
  CORV_ASSERT_MAIN_THREAD();
  // Without this, each first page would swap the footer for a new one.
  if (show == showRefreshFooter_) return;
  showRefreshFooter_ = show;
  auto table = tableView.lock();
  if (!table) return;
  if (!show) return table->setRefreshFooter(nullptr);
  auto weak = weakSelf();
  // The footer belongs to the table, which belongs to the page, so its block holds the page
  // weakly.
  auto footer = platform::RefreshFooter::footerWithRefreshingBlock([weak] {
    if (auto page = weak.lock()) page->tableViewDidTriggerFooterRefresh();
  });
  footer->setTitle(kNoMoreDataTitle, platform::RefreshState::NoMoreData);
  footer->setAccessibilityIdentifier("refresh_footer");
  table->setRefreshFooter(footer);
}

// done gets null for a transport failure. A non-null pointer refers to the callback's own argument
// and must not be kept after done returns.
void WCServerVC::request(std::int32_t pagecode, std::function<void(const Value*)> done) {
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, ShareVale::sharedInstance().gameID(), "gid");
  parameters.set("pagecode", pagecode);
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kListPath, parameters, [done](const Value& reply) { done(&reply); },
      [done](const platform::HttpError&) { done(nullptr); });
}

void WCServerVC::tableViewDidTriggerHeaderRefresh() {
  CORV_ASSERT_MAIN_THREAD();
  const auto serial = ++serial_;
  // Replaces the number of an earlier refresh: if 7 is waiting and 8 starts, reply 7 no longer
  // matches and is ignored.
  pendingFirst_ = serial;
  pendingNext_ = 0;  // its reply would be dropped: the new first page starts over
  auto weak = weakSelf();
  request(1, [weak, serial](const Value* reply) {
    auto self = weak.lock();
    if (!self || self->pendingFirst_ != serial) return;
    self->pendingFirst_ = 0;
    self->firstPageArrived(reply);
  });
}

void WCServerVC::firstPageArrived(const Value* reply) {
  const PageReply next = reply ? pageFromReply(*reply) : PageReply::failed();
  // A failed refresh keeps the old rows, header and page numbers. The null reply also leaves here,
  // which makes *reply below valid.
  if (!complete(next)) return tableViewDidFinishTriggerHeader(true, false);
  dataSource = next.rows;
  if (auto table = tableView.lock()) table->setTableHeaderView(autoOpens(*reply) ? headView() : nullptr);
  page = *next.nowPage;
  totalPage = *next.totalPage;
  setShowRefreshFooter(true);
  tableViewDidFinishTriggerHeader(true, true);
}

void WCServerVC::tableViewDidTriggerFooterRefresh() {
  CORV_ASSERT_MAIN_THREAD();
  // One next page at a time; a second pull while it is awaited would ask for a page too far ahead.
  if (pendingNext_ != 0) return;
  const auto serial = ++serial_;
  pendingNext_ = serial;
  const std::int32_t previous = page;
  // page moves ahead at once and previous is kept for undoing it: from page 2, 3 is asked and a
  // failure returns to 2.
  const std::int32_t asked = ++page;
  auto weak = weakSelf();
  request(asked, [weak, serial, previous, asked](const Value* reply) {
    auto self = weak.lock();
    if (!self || self->pendingNext_ != serial) return;
    self->pendingNext_ = 0;
    self->nextPageArrived(previous, asked, reply);
  });
}

void WCServerVC::nextPageArrived(std::int32_t previousPage, std::int32_t askedPage, const Value* reply) {
  PageReply next = reply ? pageFromReply(*reply) : PageReply::failed();
  // A page at or before the one already shown would repeat its rows.
  if (!complete(next) || *next.nowPage <= previousPage) {
    // A first page may have arrived while this one was awaited. If it set page to 1 while 3 was
    // asked, the 1 must stand.
    if (page == askedPage) page = previousPage;
    return tableViewDidFinishTriggerHeader(false, false);
  }
  for (auto& row : next.rows) dataSource.push_back(std::move(row));
  // The server's number is taken, not the one asked for; it is larger than previousPage here.
  page = *next.nowPage;
  tableViewDidFinishTriggerHeader(false, true);
}

void WCServerVC::tableViewDidFinishTriggerHeader(bool isHeader, bool reload) {
  auto weak = weakSelf();
  // Posted, so the table and footer change after the current callback has returned; the page may
  // be gone by then.
  platform::mainLoop().post([weak, isHeader, reload] {
    auto self = weak.lock();
    auto table = self ? self->tableView.lock() : nullptr;
    if (!table) return;
    if (reload) table->reloadData();
    auto footer = self->showRefreshFooter_ ? table->refreshFooter() : nullptr;
    if (!footer) return;
    // With 3 pages in all, page 2 leaves more and page 3 ends the footer. A refresh also has to
    // lift a no-more state left by the previous list.
    const bool more = self->totalPage > self->page;
    if (isHeader && more)
      footer->resetNoMoreData();
    else if (more)
      footer->endRefreshing();
    else
      footer->endRefreshingWithNoMoreData();
  });
}

std::shared_ptr<platform::TableViewCell> WCServerVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCServerCell>(
      table.dequeueReusableCellWithIdentifier(WCServerCell::kReuseIdentifier, indexPath));
  // The row is checked against the present list, as an index can be out of date when the list has
  // just been replaced.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

}  // namespace channel
