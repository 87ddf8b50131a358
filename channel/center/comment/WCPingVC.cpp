/*
 * Builds the comment list page from a banner, a title row with a sort menu, a table and an input
 * bar, and feeds it through the paging base. The chosen menu index lives in `flag`, which the page
 * request reads when it runs and which also forms the query given to the base, so the two must
 * change together. Raw rows stay in `dataSource`; modelAt turns them into shared model objects for
 * both the cells and the replies page. Views are made in viewDidLoad and get their frames in
 * viewDidAppear.
 */
#include "channel/center/comment/WCPingVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/center/comment/WCPingCell.h"
#include "channel/center/comment/WCPingTwoVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace channel {

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

}  // namespace

// Needs no page object, so a request's completion can call it after the page has gone. A refusal
// carries the server's own message, while a transport error takes the separate PageReply::failed()
// path.
WCRefreshViewController::PageReply WCPingVC::pageFromReply(const Value& reply) {
  if (!WCReplyEnvelope::formSucceeded(reply)) return PageReply::refused(reply["b"].stringValue());
  const Value& c = reply["c"];
  return PageReply::listed(c["lists"], c, "now_page", "total_page");
}

void WCPingVC::pushWebPage(platform::ViewController* from, const std::string& name, const std::string& path) {
  CORV_ASSERT_MAIN_THREAD();
  auto* nav = from ? from->navigationController() : nullptr;
  if (!nav) {
    vorlixLog("WCPingVC", "no navigation controller to open \"" + name + "\" on");
    return;
  }
  // Base and path are joined with nothing between them; kRulesPath has no leading slash, so the
  // separator has to come from the base.
  nav->pushViewController(WCSuWebVC::page(name, WCApi::sdkApiBase() + path, true), true);
}

void WCPingVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCPingVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  // shared_from_this() needs the page to be owned by a shared_ptr already, so the view must not be
  // loaded from a constructor.
  auto self = shared_from_this();
  view()->setBackgroundColor(Color::clear());

  picView = std::make_shared<platform::ImageView>();
  picView->setImage(UIImageWCColor::sdkImageNamed("wc_tab_ping_topPic.png"));
  picView->setUserInteractionEnabled(true);
  picView->setAccessibilityIdentifier("WCPingVC.picView");
  // The page owns picView, and picView its recognizer, so a shared capture here would form a cycle
  // and keep the page alive.
  std::weak_ptr<platform::ViewController> weak = self;
  picView->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
    if (auto page = std::static_pointer_cast<WCPingVC>(weak.lock())) page->goToRoleVC();
  }));
  view()->addSubview(picView);

  // Must precede the menu title and the first query, which both read it. Index 1 picks "按热度", so
  // menuArr has to keep the order of the "px" values.
  flag = 1;
  menuArr = {"按时间", "按热度"};

  topView = std::make_shared<platform::View>();
  auto title = UIViewExtension::labelWithFontSize(Rect{15, 0, 120, kTopViewHeight}, 15, "WCPingVC.titleL");
  title->setFont(Font::systemFontOfSize(15, platform::FontWeight::Medium));
  title->setText(kTitle);
  topView->addSubview(title);
  menu = std::make_shared<platform::DropdownMenu>(Rect{0, 0, 90, kTopViewHeight});
  menu->setBackgroundColor(Color::clear());
  // The aliasing shared_ptr points at the page's data source base but shares the page's own
  // reference count. A shared_ptr made from the bare pointer would be a second owner and delete
  // the page twice.
  menu->setDataSource(std::shared_ptr<platform::DropdownMenuDataSource>(self, this));
  menu->setDelegate(std::shared_ptr<platform::DropdownMenuDelegate>(self, this));
  menu->setTitle(menuArr[static_cast<std::size_t>(flag)]);
  menu->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
  menu->setRotateIcon(UIImageWCColor::sdkImageNamed("wc_tab_autoArrow.png"));
  menu->setRotateIconSize({15, 15});
  menu->optionFont = Font::systemFontOfSize(12);
  menu->setAccessibilityIdentifier("WCPingVC.menu");
  topView->addSubview(menu);
  view()->addSubview(topView);

  auto table = tableView();
  table->registerNib(WCPingCell::kReuseIdentifier, WCPingCell::kReuseIdentifier);
  table->rowHeight = platform::TableView::automaticDimension;
  table->setBackgroundColor(Color::clear());
  table->setAccessibilityIdentifier("WCPingVC.tableView");

  std::weak_ptr<platform::ViewController> weakPage = self;
  // `flag` is read when a page is asked for, not captured, so each request carries the sort in
  // force at that moment. Once the page is gone the closure returns without calling `done`.
  setPageRequest([weakPage](std::int32_t pagecode, PageCompletion done) {
    auto page = std::static_pointer_cast<WCPingVC>(weakPage.lock());
    if (!page) return;
    Value parameters = userCenterParameters();
    parameters.set("px", page->flag);
    parameters.set("pagecode", pagecode);
    // Both handlers capture only `done`, so a request under way does not keep the page alive
    // through them.
    CXRSdpNetTool::sharedTool().PostWithURLString(
        kListPath, parameters, [done](const Value& reply) { done(pageFromReply(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  setShowRefreshHeader(true);
  // Comes after setPageRequest, because the new query is loaded through that closure. With `flag`
  // at 1 the query is "1".
  queryDidChange(std::to_string(flag));

  inputView = std::make_shared<WCInputView>();
  inputView->setDelegate(std::shared_ptr<WCInputViewDelegate>(self, this));
  view()->addSubview(inputView);
}

// Frames are worked out here from the view's current bounds, and again on each appearance. The
// order matters: the table fills what lies between the title row and the input bar, so both need
// their frames first.
void WCPingVC::viewDidAppear(bool animated) {
  WCRefreshViewController::viewDidAppear(animated);
  const double width = view()->bounds().width(), height = view()->bounds().height();
  const double barHeight = inputView->heightThatFits();
  inputView->setFrame(Rect{0, height - barHeight, width, barHeight});
  picView->setFrame(Rect{0, 0, width, kBannerHeight});
  topView->setFrame(Rect{0, kBannerHeight + 10, width, kTopViewHeight});
  menu->setFrame(Rect{width - 100, 0, 90, kTopViewHeight});
  const double top = topView->frame().maxY();
  // In a view 667 high with a bar of 50, the title row ends at 44 + 10 + 30 = 84 and the bar
  // starts at 617, leaving the table 533. In a very low view the difference would be negative, so
  // it is held at 0.
  tableView()->setFrame(Rect{0, top, width, std::max(0.0, inputView->frame().minY() - top)});
}

// `row` must be below dataSource.size(). The cache is keyed by comment id and not by row, so an
// object survives a reload that moves its comment to another place.
std::shared_ptr<WCPingModel> WCPingVC::modelAt(std::size_t row) {
  const Value& dic = dataSource.at(row);
  const std::string id = dic["id"].stringValue();
  // Rows without an id would all share one cache entry and show the same comment, so they bypass
  // the cache. Each call then makes a new object, and a change made to one is not seen in the
  // next.
  if (id.empty()) return WCPingModel::mj_objectWithKeyValues(dic);
  // A new id gets an empty entry here, and its null model marks the first sight of the comment.
  CachedModel& cached = models_[id];
  if (!cached.model) {
    cached.model = WCPingModel::mj_objectWithKeyValues(dic);
    cached.source = dic;
  } else if (cached.source != dic) {
    // The server sent the comment afresh: its values replace those of the same object.
    cached.model->setKeyValues(dic);
    // Must be updated together with the model. If the old row stayed, the comparison would differ
    // on every later call and write the server's values over a like made since; with equal rows
    // the object is left untouched.
    cached.source = dic;
  }
  return cached.model;
}

std::shared_ptr<platform::TableViewCell> WCPingVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCPingCell>(
      table.dequeueReusableCellWithIdentifier(WCPingCell::kReuseIdentifier, indexPath));
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setModel(modelAt(static_cast<std::size_t>(indexPath.row)));
  cell->myVC = std::static_pointer_cast<platform::ViewController>(shared_from_this());
  return cell;
}

void WCPingVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  CORV_ASSERT_MAIN_THREAD();
  // The sign is tested before the cast, since a negative row turned unsigned becomes a huge
  // number. The check also keeps modelAt's precondition.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return;
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog("WCPingVC", "no navigation controller to open the replies on");
    return;
  }
  auto replies = std::make_shared<WCPingTwoVC>();
  replies->headModel = modelAt(static_cast<std::size_t>(indexPath.row));
  nav->pushViewController(replies, true);
}

void WCPingVC::inputViewDidClickSendButton(WCInputView&) {
  sender_.send(std::static_pointer_cast<platform::ViewController>(shared_from_this()), inputView, std::nullopt);
}

std::string WCPingVC::titleForOptionAtIndex(platform::DropdownMenu&, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < menuArr.size() ? menuArr[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

void WCPingVC::didSelectOptionAtIndex(platform::DropdownMenu&, int index, const std::string&) {
  // The sort in force picked again reloads as a pull-down does: should that page fail,
  // the rows shown are still the sort's own and stay.
  flag = index;
  // `flag` has to be set before this call: the request closure reads it, so the other order could
  // ask for the first page with the old sort. Picking index 0 gives query "0" and "px" 0.
  queryDidChange(std::to_string(flag));
}

}  // namespace channel
