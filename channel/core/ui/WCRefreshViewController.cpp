/*
 * Loads a list page by page and keeps the rows, the page numbers and the table in step. A pull or
 * a query change goes to loadFirstPage and the footer to loadNextPage; each stamps its request
 * with a serial, and a reply counts only while that serial is still the pending one. The arrival
 * methods then replace, append or keep the rows and end in finishLoad, which updates the table at
 * once and settles the header and footer a turn later from page and totalPage.
 */
#include "channel/core/ui/WCRefreshViewController.h"

#include "channel/core/ui/CXRMessage.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace channel {

using platform::RefreshFooter;
using platform::RefreshHeader;

WCRefreshViewController::PageReply WCRefreshViewController::PageReply::success(
    std::vector<platform::Value> rows, std::optional<std::int32_t> nowPage, std::optional<std::int32_t> totalPage) {
  PageReply r;
  r.outcome = Outcome::Success;
  r.rows = std::move(rows);
  r.nowPage = nowPage;
  r.totalPage = totalPage;
  return r;
}

WCRefreshViewController::PageReply WCRefreshViewController::PageReply::refused(std::string message) {
  PageReply r;
  r.outcome = Outcome::Refused;
  r.message = std::move(message);
  return r;
}

WCRefreshViewController::PageReply WCRefreshViewController::PageReply::failed() { return PageReply{}; }

// The text "12" gives 12, while "-1", "abc" or a missing key gives nullopt, which complete() turns
// into an incomplete reply for a paged list unless lastPage is set.
std::optional<std::int32_t> WCRefreshViewController::PageReply::pageNumber(const platform::Value& holder,
                                                                           const char* key) {
  const platform::Value& v = holder[key];
  if (v.isNumber()) return static_cast<std::int32_t>(v.intValue());
  if (v.isString() && platform::isDecimalText(v.stringValue(), /*signAllowed=*/false))
    return static_cast<std::int32_t>(v.intValue());
  return std::nullopt;
}

WCRefreshViewController::PageReply WCRefreshViewController::PageReply::listed(const platform::Value& list,
                                                                              const platform::Value& holder,
                                                                              const char* nowKey, const char* totalKey) {
  if (!list.isArray()) return success({}, std::nullopt, std::nullopt);
  std::vector<platform::Value> rows;
  // Entries that are not dictionaries are dropped here, so code reading dataSource meets only
  // dictionaries from this path.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].isDictionary()) rows.push_back(list[i]);
  return success(std::move(rows), pageNumber(holder, nowKey), pageNumber(holder, totalKey));
}

WCRefreshViewController::PageReply WCRefreshViewController::PageReply::plainList(const platform::Value& reply) {
  return listed(reply["lists"], reply, "now_page", "total_page");
}

WCRefreshViewController::WCRefreshViewController() = default;
WCRefreshViewController::~WCRefreshViewController() = default;

std::weak_ptr<WCRefreshViewController> WCRefreshViewController::weakSelf() {
  return std::static_pointer_cast<WCRefreshViewController>(shared_from_this());
}

void WCRefreshViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navTitleL = std::make_shared<platform::Label>();
  navTitleL->setFont(platform::Font::systemFontOfSize(18, platform::FontWeight::Medium));
  navTitleL->setTextColor(platform::Color::black());
  navTitleL->sizeToFit();
  navigationItem().setTitleView(navTitleL);
  page = 0;
  setShowRefreshHeader(false);
  setShowRefreshFooter(false);
  view()->setBackgroundColor(platform::Color::white());
  view()->addSubview(tableView());
}

std::shared_ptr<platform::TableView> WCRefreshViewController::tableView() {
  CORV_ASSERT_MAIN_THREAD();
  if (!tableView_) {
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{}, platform::TableViewStyle::Plain);
    // These pointers share ownership with the controller but point at its data source and delegate
    // bases. shared_from_this needs a shared_ptr owner already in place, so the table must not be
    // asked for in a constructor.
    auto self = shared_from_this();
    tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
    tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
    tableView_->separatorStyle = platform::TableViewCellSeparatorStyle::None;
    tableView_->setTableFooterView(defaultFooterView());
    tableView_->showsVerticalScrollIndicator = false;
  }
  return tableView_;
}

std::shared_ptr<platform::View> WCRefreshViewController::defaultFooterView() {
  if (!defaultFooterView_) defaultFooterView_ = std::make_shared<platform::View>();
  return defaultFooterView_;
}

void WCRefreshViewController::setShowRefreshHeader(bool show) {
  CORV_ASSERT_MAIN_THREAD();
  // Setting the same value again keeps the header that is there, along with any refresh it is
  // showing. The table is made only when a header is wanted; turning it off never creates one.
  if (show == showRefreshHeader_) return;
  showRefreshHeader_ = show;
  if (show) {
    auto weak = weakSelf();
    auto header = RefreshHeader::headerWithRefreshingBlock([weak] {
      if (auto self = weak.lock()) self->tableViewDidTriggerHeaderRefresh();
    });
    header->stateLabel()->setHidden(true);
    header->setAccessibilityIdentifier("refresh_header");
    tableView()->setRefreshHeader(header);
  } else if (tableView_) {
    tableView_->setRefreshHeader(nullptr);
  }
}

void WCRefreshViewController::setShowRefreshFooter(bool show) {
  CORV_ASSERT_MAIN_THREAD();
  if (show == showRefreshFooter_) return;
  showRefreshFooter_ = show;
  if (show) {
    // The controller owns the table and the table its footer, so a strong capture in the footer's
    // block would keep all three alive.
    auto weak = weakSelf();
    auto footer = RefreshFooter::footerWithRefreshingBlock([weak] {
      if (auto self = weak.lock()) self->tableViewDidTriggerFooterRefresh();
    });
    footer->setTitle(kNoMoreDataTitle, platform::RefreshState::NoMoreData);
    footer->setAccessibilityIdentifier("refresh_footer");
    tableView()->setRefreshFooter(footer);
  } else if (tableView_) {
    tableView_->setRefreshFooter(nullptr);
  }
}

bool WCRefreshViewController::isHeaderRefreshing() const {
  // Reads tableView_ directly, since tableView() would create the table just to answer a question.
  if (!showRefreshHeader_ || !tableView_ || !tableView_->refreshHeader()) return false;
  return tableView_->refreshHeader()->isRefreshing();
}

bool WCRefreshViewController::isFooterRefreshing() const {
  if (!showRefreshFooter_ || !tableView_ || !tableView_->refreshFooter()) return false;
  return tableView_->refreshFooter()->isRefreshing();
}

void WCRefreshViewController::setPageRequest(PageRequest request, bool paged) {
  request_ = std::move(request);
  paged_ = paged;
}

std::shared_ptr<platform::TableViewCell> WCRefreshViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  return tableView.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
}

void WCRefreshViewController::tableViewDidTriggerHeaderRefresh() {
  if (request_) loadFirstPage();
}

void WCRefreshViewController::tableViewDidTriggerFooterRefresh() {
  if (request_) loadNextPage();
}

void WCRefreshViewController::autoTriggerHeaderRefresh() {
  if (showRefreshHeader_) tableViewDidTriggerHeaderRefresh();
}

void WCRefreshViewController::queryDidChange(std::string query) {
  CORV_ASSERT_MAIN_THREAD();
  // The name has to be stored before the trigger, because loadFirstPage copies query_ into its
  // completion to label the rows that come back.
  query_ = std::move(query);
  tableViewDidTriggerHeaderRefresh();
}

void WCRefreshViewController::tableViewDidFinishTriggerHeader(bool isHeader, bool reload) {
  finishLoad(isHeader, reload, std::nullopt);
}

void WCRefreshViewController::finishLoad(bool isHeader, bool reload, std::optional<Appended> appended) {
  CORV_ASSERT_MAIN_THREAD();
  // The table takes the rows in the turn they changed: a tap, a scroll's end or a timer
  // tick queued behind this one would otherwise find the old rows drawn over the new
  // list, and a cell asked for by the old row count would read past its end.
  if (reload) {
    auto table = tableView();
    // Inserting works only if the table's row count matches the old end of the list. With 20 rows
    // shown and {20, 10} appended, rows 20 to 29 are inserted; if the table shows another count or
    // has more sections, it reloads in full.
    if (appended && table->numberOfSections() == 1 && table->numberOfRowsInSection(0) == appended->first) {
      std::vector<platform::IndexPath> rows;
      for (int i = 0; i < appended->count; ++i) rows.push_back({0, appended->first + i});
      table->insertRowsAtIndexPaths(rows);
    } else {
      table->reloadData();
    }
  }
  auto weak = weakSelf();
  platform::mainLoop().post([weak, isHeader] {
    auto self = weak.lock();
    if (!self) return;
    auto table = self->tableView();
    auto footer = self->showRefreshFooter_ ? table->refreshFooter() : nullptr;
    // Read when the posted block runs, so it reflects the page numbers of that moment. Page 2 of 3
    // leaves the footer ready for another load; page 3 of 3, or 0 of 0, puts it in its
    // no-more-data state.
    const bool more = self->totalPage > self->page;
    if (isHeader) {
      if (auto header = table->refreshHeader()) header->endRefreshing();
      if (footer) {
        if (more)
          footer->resetNoMoreData();
        else
          footer->endRefreshingWithNoMoreData();
      }
    } else if (footer) {
      if (more)
        footer->endRefreshing();
      else
        footer->endRefreshingWithNoMoreData();
    }
  });
}

// An unpaged list needs only success. A paged one also needs both page numbers or lastPage, which
// is what lets the arrival methods dereference the numbers without a further check.
bool WCRefreshViewController::complete(const PageReply& reply) const {
  return reply.outcome == PageReply::Outcome::Success &&
         (!paged_ || reply.lastPage || (reply.nowPage && reply.totalPage));
}

void WCRefreshViewController::loadFirstPage() {
  if (pendingNext_ != 0) {
    // Its reply will be dropped, so the page it asked for is not shown: should this
    // first page fail, the next pull asks for that page again rather than the one after.
    page = pageBeforeNext_;
    pendingNext_ = 0;
  }
  // Serials start at 1, leaving 0 to mean that nothing is pending. The pending serial is set
  // before the request goes out, so even a completion called straight away is recognised. A newer
  // first page overwrites it, and the older reply then fails the comparison.
  const auto serial = ++serial_;
  pendingFirst_ = serial;
  auto weak = weakSelf();
  request_(1, [weak, serial, query = query_](PageReply reply) {
    auto self = weak.lock();
    if (!self || self->pendingFirst_ != serial) return;
    self->pendingFirst_ = 0;
    self->firstPageArrived(query, std::move(reply));
  });
}

void WCRefreshViewController::firstPageArrived(const std::string& query, PageReply reply) {
  if (!complete(reply)) {
    if (reply.outcome == PageReply::Outcome::Refused && !reply.message.empty())
      CXRMessage::showMessage(reply.message, view());
    // The rows already belong to this query, so they stay and only the refresh ends. The name
    // compared is the one captured with the request, not the present query_.
    if (rowsQuery_ == query) {
      tableViewDidFinishTriggerHeader(true, false);
      return;
    }
    // The rows belong to a query the player left: the list of the one now chosen
    // shows empty rather than under its title, and nothing of it is paged onto them.
    rowsQuery_ = query;
    dataSource.clear();
    page = 0;
    totalPage = 0;
    setShowRefreshFooter(false);
    tableViewDidFinishTriggerHeader(true, true);
    return;
  }
  rowsQuery_ = query;
  dataSource = std::move(reply.rows);
  // Setting both numbers to 1 makes the footer report no more data. Otherwise the reply's numbers
  // apply, for example 1 and 3, which leaves the footer able to load.
  if (!paged_ || reply.lastPage) {
    page = 1;
    totalPage = 1;
  } else {
    page = *reply.nowPage;
    totalPage = *reply.totalPage;
  }
  setShowRefreshFooter(true);
  // An override finds the new rows, page numbers and footer in place, but the table takes the rows
  // only in the next call.
  firstPageDidReplaceRows();
  tableViewDidFinishTriggerHeader(true, true);
}

void WCRefreshViewController::loadNextPage() {
  if (pendingNext_ != 0) return;
  if (pendingFirst_ != 0) {
    // The first page out replaces the rows and the page numbers; the footer that asked
    // stops, and asks again once they are those of the list it then shows.
    tableViewDidFinishTriggerHeader(false, false);
    return;
  }
  const auto serial = ++serial_;
  pendingNext_ = serial;
  const std::int32_t previous = page;
  // With page 2 shown, page becomes 3 while the request is out and previous stays 2. Failure
  // restores 2, and so does loadFirstPage when it overtakes this request.
  const std::int32_t asked = ++page;
  pageBeforeNext_ = previous;
  auto weak = weakSelf();
  request_(asked, [weak, serial, previous, asked](PageReply reply) {
    auto self = weak.lock();
    if (!self || self->pendingNext_ != serial) return;
    self->pendingNext_ = 0;
    self->nextPageArrived(previous, asked, std::move(reply));
  });
}

void WCRefreshViewController::nextPageArrived(std::int32_t previousPage, std::int32_t askedPage, PageReply reply) {
  // A page at or before the one already shown would repeat its rows.
  const bool repeated = paged_ && reply.nowPage && *reply.nowPage <= previousPage;
  // With page 2 shown, a reply naming page 2 is turned away even if it is otherwise complete,
  // while one naming page 3 is appended.
  const bool fresh = complete(reply) && !repeated;
  if (!fresh) {
    // Takes back only the raise this request made; a page number changed meanwhile is left alone.
    if (page == askedPage) page = previousPage;
    if (reply.outcome == PageReply::Outcome::Refused && !reply.message.empty())
      CXRMessage::showMessage(reply.message, view());
    tableViewDidFinishTriggerHeader(false, false);
    return;
  }
  // Both counts must be taken before the loop, since appending changes dataSource.size(), the
  // index of the first new row.
  const Appended appended{static_cast<int>(dataSource.size()), static_cast<int>(reply.rows.size())};
  for (auto& row : reply.rows) dataSource.push_back(std::move(row));
  if (!paged_) {
    page = 1;
  } else if (reply.lastPage) {
    // Equal numbers make totalPage > page false, so finishLoad closes the footer even if the reply
    // gave no page numbers.
    page = askedPage;
    totalPage = askedPage;
  } else {
    page = *reply.nowPage;
  }
  finishLoad(false, true, appended);
}

}  // namespace channel
