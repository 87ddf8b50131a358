// WCRefreshViewController: the base of every paged list screen: a plain table the
// screen's rows fill, a pull-down refresh header and a load-more footer attached on
// demand, and one call (tableViewDidFinishTriggerHeader) that ends a load and puts the
// footer in the state the page numbers call for.
//
// A list that gives a page request (setPageRequest) gets the whole paging contract
// from the base: the header (and the first load) asks for page 1 and replaces the
// rows, the footer asks for the next page and appends. A failed, refused or
// incomplete reply adds no rows and leaves the page where it was, so the next pull
// asks for the same page again; a reply that arrives after a newer first-page request,
// a second reply to the same request, or one after the screen is gone, changes nothing.
//
// One request counts at a time: while a first page is out the footer loads nothing
// (its page would be a page of the list the first page replaces), and a first page
// supersedes a next page still out, whose raised page number goes back. A list whose
// query changes (a tab, a filter, a sort) names the query it now shows through
// queryDidChange: its rows stay until that query's first page arrives, and go if that
// page fails or is refused while they are another query's, so the rows shown never
// belong to another query; rows that are the query's own (the player went back to it
// before the other's page came) stay, as on any refresh. The table takes a page's rows in the
// turn they replace or join the data source's (a subclass that changes rows itself
// reloads them at once too): a tap, a scroll's end or a timer tick never finds one
// list drawn over another. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
}

namespace channel {

class WCRefreshViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
 public:
  static constexpr const char* kNoMoreDataTitle = "已全部加载完毕";

  // What a list request came back with, as the screen read it from its reply.
  struct PageReply {
    enum class Outcome { Success, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    // A refusal's message, shown as a toast.
    std::string message;
    // "now_page" and "total_page"; a paged list's reply without them adds nothing.
    std::optional<std::int32_t> nowPage;
    std::optional<std::int32_t> totalPage;
    std::vector<platform::Value> rows;
    // The list has no page after this one, whatever page numbers the reply gives (a
    // list whose replies may leave them out sets it on such a reply). "now_page", where
    // given, still keeps a page already shown from being added twice.
    bool lastPage = false;

    static PageReply success(std::vector<platform::Value> rows, std::optional<std::int32_t> nowPage,
                             std::optional<std::int32_t> totalPage);
    static PageReply refused(std::string message);
    static PageReply failed();
    // A page number a reply gives under `key` as a number or a text of digits; none
    // otherwise, so a reply without it counts as incomplete rather than as page 0.
    static std::optional<std::int32_t> pageNumber(const platform::Value& holder, const char* key);
    // A page of a list reply: the dictionaries of `list`, and the page numbers `holder`
    // gives under the two keys. A `list` that is not an array makes no page (taking its
    // page numbers would skip one).
    static PageReply listed(const platform::Value& list, const platform::Value& holder, const char* nowKey,
                            const char* totalKey);
    // A page of the plain list replies (bookings, articles, servers), which carry no
    // result code: the dictionaries of "lists", and "now_page" and "total_page" beside
    // them (a page without them, or whose "lists" is not an array, adds nothing).
    static PageReply plainList(const platform::Value& reply);
  };
  using PageCompletion = std::function<void(PageReply)>;
  // Sends the list request for `pagecode` and calls the completion once on the main
  // thread. It may outlive the screen, so it should hold nothing of it.
  using PageRequest = std::function<void(std::int32_t pagecode, PageCompletion)>;

  WCRefreshViewController();
  ~WCRefreshViewController() override;

  std::shared_ptr<platform::Label> navTitleL;
  // The rows, as their reply dictionaries; subclasses read their models from them.
  std::vector<platform::Value> dataSource;
  std::int32_t page = 0;
  std::int32_t totalPage = 0;

  std::shared_ptr<platform::TableView> tableView();
  std::shared_ptr<platform::View> defaultFooterView();
  bool showRefreshHeader() const { return showRefreshHeader_; }
  void setShowRefreshHeader(bool show);
  bool showRefreshFooter() const { return showRefreshFooter_; }
  void setShowRefreshFooter(bool show);
  bool isHeaderRefreshing() const;
  bool isFooterRefreshing() const;
  // A first page is still out: the rows shown may be another query's until it comes.
  bool isLoadingFirstPage() const { return pendingFirst_ != 0; }

  // `paged` false: the list has one page and its reply no page numbers (both read as 1).
  void setPageRequest(PageRequest request, bool paged = true);

  void viewDidLoad() override;

  int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::TableView&, int) override { return 0; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

  // Called by the header and the footer; with a page request they load the first and
  // the next page, else they do nothing.
  virtual void tableViewDidTriggerHeaderRefresh();
  virtual void tableViewDidTriggerFooterRefresh();
  void autoTriggerHeaderRefresh();
  // The list now shows the query `query` names (a tab, a filter, a sort; a list names
  // its first query this way too): asks for its first page. The rows shown stay until
  // it arrives; if it fails or is refused they go, with the footer, and the page
  // numbers start over, unless they are that query's own.
  void queryDidChange(std::string query);
  // Ends a load; called on the main thread (a list answered on another thread hops to
  // the main queue first). With `reload` the table takes the rows at once, in the turn
  // they changed, so nothing queued behind it sees the old rows drawn over the new ones;
  // the header and the footer end on the next turn of the main queue, in the state the
  // page numbers call for.
  void tableViewDidFinishTriggerHeader(bool isHeader, bool reload);

 protected:
  // A first page has just replaced the rows (before the load ends).
  virtual void firstPageDidReplaceRows() {}

 private:
  // Rows a next page appended to the table's only section, from `first` on.
  struct Appended {
    int first = 0;
    int count = 0;
  };
  // As tableViewDidFinishTriggerHeader; with `appended`, the table builds only the new
  // rows, so a list paged to its end costs each row once rather than once per page.
  void finishLoad(bool isHeader, bool reload, std::optional<Appended> appended);
  std::weak_ptr<WCRefreshViewController> weakSelf();
  void loadFirstPage();
  void loadNextPage();
  void firstPageArrived(const std::string& query, PageReply reply);
  void nextPageArrived(std::int32_t previousPage, std::int32_t askedPage, PageReply reply);
  bool complete(const PageReply& reply) const;

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> defaultFooterView_;
  bool showRefreshHeader_ = false;
  bool showRefreshFooter_ = false;
  PageRequest request_;
  bool paged_ = true;
  // The requests still waiting for their reply (0: none); a second reply to the same
  // request, or one to a request a newer first page overtook, is dropped.
  std::uint64_t pendingFirst_ = 0;
  std::uint64_t pendingNext_ = 0;
  std::uint64_t serial_ = 0;
  // The page shown before the pending next-page request raised it.
  std::int32_t pageBeforeNext_ = 0;
  // The query the list shows now, and the one its rows are of.
  std::string query_;
  std::string rowsQuery_;
};

}  // namespace channel
