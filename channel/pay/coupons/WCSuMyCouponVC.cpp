/*
 * Shows the coupon list under a strip of three tab buttons. Loading the view builds the strip, the
 * moving bar and the table, then asks for the first tab; a later tap goes through btnClick, which
 * moves the selection and asks again. requestTab gives the list base a closure that posts one page
 * request, and pageFromReply turns each answer into rows and page numbers. status names the chosen
 * tab and rowsStatus_ the tab the shown rows belong to, so the two differ while a new tab's first
 * page is under way.
 */
#include "channel/pay/coupons/WCSuMyCouponVC.h"

#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/WCBaseVC.h"
#include "channel/pay/coupons/WCSuMyCouponCell.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kStripHeight = 45;
constexpr const char* kTabColor = "#959697";
constexpr const char* kMyCouponChosenColor = "#4958A7";

}  // namespace

// With now_page 1 and total_page 3 the page is not marked last here; with either number missing
// from a reply that has "lists", it is.
WCRefreshViewController::PageReply WCSuMyCouponVC::pageFromReply(const Value& reply) {
  std::vector<Value> rows;
  const Value& lists = reply["lists"];
  if (lists.isArray())
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (lists[i].isDictionary()) rows.push_back(lists[i]);
  PageReply parsed = PageReply::success(std::move(rows), PageReply::pageNumber(reply, "now_page"),
                                        PageReply::pageNumber(reply, "total_page"));
  // The server leaves the page numbers out of a list that has no page after this one.
  parsed.lastPage = lists.isArray() && !(parsed.nowPage && parsed.totalPage);
  return parsed;
}

void WCSuMyCouponVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

std::shared_ptr<platform::View> WCSuMyCouponVC::topView() {
  // Built on the first call, so the view's width is read then and kept. tabButton tests topView_
  // itself instead of calling this, and so never creates the strip.
  if (!topView_) {
    const double width = view()->bounds().size.width;
    topView_ = std::make_shared<platform::View>(Rect{0, WCBaseVC::navigationAreaHeight(), width, kStripHeight});
    topView_->setBackgroundColor(platform::Color::white());
    topView_->setAccessibilityIdentifier("WCSuMyCouponVC.topView");
  }
  return topView_;
}

std::shared_ptr<platform::Button> WCSuMyCouponVC::tabButton(std::size_t index) const {
  if (!topView_) return nullptr;
  // The tag is the link between button and tab: index 1 is tag 11. The cast gives null when the
  // view with that tag is not a button.
  return std::dynamic_pointer_cast<platform::Button>(topView_->viewWithTag(kFirstTabTag + static_cast<int>(index)));
}

void WCSuMyCouponVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();
  // Runs parallel to kTabTitles: the third tab sends "0", so a tab's index is not its state code.
  // Both arrays must be reordered together.
  statusArr = {"1", "2", "0"};
  status = statusArr[0];

  auto strip = topView();
  view()->addSubview(strip);
  const double width = strip->bounds().size.width / 3;
  // The view holds the strip, the strip its buttons and a button its handler, so a strong pointer
  // here would keep the screen alive for good.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  for (std::size_t i = 0; i < kTabTitles.size(); ++i) {
    auto button = std::make_shared<platform::Button>(Rect{width * static_cast<double>(i), 0, width, kStripHeight});
    button->setTag(kFirstTabTag + static_cast<int>(i));
    button->setTitle(kTabTitles[i], platform::ControlState::Normal);
    button->setTitleColor(UIColorXTExtention::colorWithHexString(kTabColor), platform::ControlState::Normal);
    // The chosen tab is the disabled button, so the disabled colour serves as the selection
    // colour.
    button->setTitleColor(UIColorXTExtention::colorWithHexString(kMyCouponChosenColor),
                          platform::ControlState::Disabled);
    button->titleLabel()->setFont(Font::systemFontOfSize(15));
    button->addTarget(
        [weak](platform::Control& control) {
          if (auto self = std::static_pointer_cast<WCSuMyCouponVC>(weak.lock()))
            self->btnClick(static_cast<platform::Button&>(control));
        },
        platform::ControlEvent::TouchUpInside);
    strip->addSubview(button);
  }
  // The first tab is selected by hand, as no tap has come. This must follow the loop, because the
  // button is found by the tag set there.
  auto first = tabButton(0);
  first->setEnabled(false);
  first->titleLabel()->setFont(Font::systemFontOfSize(16));
  nowBtn = first;
  auto bar = std::make_shared<platform::View>(Rect{0, kStripHeight - 3, 40, 3});
  bar->setBackgroundColor(UIColorXTExtention::colorWithHexString(kMyCouponChosenColor));
  // Centred under the first button and flush with the strip's lower edge: 45 - 1.5 = 43.5. On a
  // strip 375 wide a button is 125 wide, so x is 62.5.
  bar->setCenter({first->center().x, kStripHeight - 1.5});
  bar->setAccessibilityIdentifier("WCSuMyCouponVC.indicator");
  strip->addSubview(bar);
  indicator = bar;

  auto table = tableView();
  table->setBackgroundColor(platform::Color::white(245.0 / 255, 1));
  const double top = strip->frame().origin.y + kStripHeight;
  const Rect bounds = view()->bounds();
  // The table takes what is left below the strip; the max keeps a very low view from giving a
  // negative height.
  table->setFrame(Rect{0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)});
  table->registerNib(WCSuMyCouponCell::kReuseIdentifier, WCSuMyCouponCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  table->setAccessibilityIdentifier("WCSuMyCouponVC.tableView");

  // The request is set before queryDidChange, so that the page it leads to is asked for with this
  // tab's code.
  requestTab(status);
  queryDidChange(status);
}

void WCSuMyCouponVC::requestTab(const std::string& tabStatus) {
  // The code is captured by value and the screen not at all, so a request already set keeps its
  // own tab when status changes.
  setPageRequest([tabStatus](std::int32_t pagecode, PageCompletion done) {
    Value parameters = userCenterParameters();
    parameters.set("status", tabStatus);
    // Read anew for each page, so a request uses the sub-account in force when it is sent; without
    // one the key is left out.
    const std::string subAccount = ShareVale::sharedInstance().xiaohao_id().stringValue();
    if (!subAccount.empty()) parameters.set("xiaohao_id", subAccount);
    parameters.set("pagecode", pagecode);
    CXRSdpNetTool::sharedTool().PostWithURLString(
        WCApi::Path::kMyCoupons, parameters,
        [done](const Value& reply) { done(pageFromReply(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
}

void WCSuMyCouponVC::btnClick(platform::Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  auto previous = nowBtn.lock();
  if (previous.get() == &button) return;
  // Tag 12 gives index 2 and state code "0". A tag outside the three tabs is dropped before
  // anything has changed.
  const int index = button.tag() - kFirstTabTag;
  if (index < 0 || index >= static_cast<int>(statusArr.size())) return;
  // Owning pointers keep both buttons alive for as long as the animation block needs them.
  auto tapped = std::static_pointer_cast<platform::Button>(button.shared_from_this());
  tapped->setEnabled(false);
  if (previous) previous->setEnabled(true);
  std::weak_ptr<platform::View> bar = indicator;
  platform::Animator::current().animate(
      platform::seconds(0.25), platform::seconds(0), 0,
      [tapped, previous, bar] {
        tapped->titleLabel()->setFont(Font::systemFontOfSize(16));
        if (previous) previous->titleLabel()->setFont(Font::systemFontOfSize(15));
        // Only x moves; the bar keeps its height in the strip.
        if (auto b = bar.lock()) b->setCenter({tapped->center().x, b->center().y});
      },
      nullptr);
  nowBtn = tapped;
  // Set before the request and before queryDidChange, both of which are given this value.
  status = statusArr[static_cast<std::size_t>(index)];
  requestTab(status);
  queryDidChange(status);
}

// After a change from "1" to "2", the rows are still drawn as "1" until this runs with the new
// rows in place.
void WCSuMyCouponVC::firstPageDidReplaceRows() { rowsStatus_ = status; }

std::shared_ptr<platform::TableViewCell> WCSuMyCouponVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                               const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCSuMyCouponCell>(
      table.dequeueReusableCellWithIdentifier(WCSuMyCouponCell::kReuseIdentifier, indexPath));
  // Should the dequeued cell be of another class, the table still gets a plain cell.
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // The model is built from the row's dictionary each time a cell is asked for; modelAt does not
  // cache it.
  cell->setModel(modelAt(static_cast<std::size_t>(indexPath.row)));
  // Until the chosen tab's first page comes, the rows are still the previous tab's.
  cell->setStatus(rowsStatus_);
  return cell;
}

}  // namespace channel
