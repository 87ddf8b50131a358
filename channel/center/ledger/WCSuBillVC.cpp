/*
 * Drives one ledger screen on top of the base list. The kind flags choose the first path and the
 * filter options in _initUI; after that a tab tap or a drop-down choice changes url and flag, and
 * reload turns this pair into the page request handed to the base. Each answer goes back to the
 * base as a PageReply. The sign of the amounts follows the rows on show, not the selected tab, so
 * it is recorded when a first page replaces the rows.
 */
#include "channel/center/ledger/WCSuBillVC.h"

#include "channel/center/ledger/WCSuBillCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/WCBaseVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kTabHeight = 44;
constexpr double kBarHeight = 40;

// The order of these lists is part of the query, since the filter is sent as position plus one:
// "金币兑换" at index 1 goes out as 2, and "渠道代充" at index 2 as 3. Moving an entry changes what its
// title asks for.
const std::vector<std::string> kStarIncomeOptions = {"后台发放", "金币兑换"};
const std::vector<std::string> kDjqIncomeOptions = {"后台代充", "金币兑换", "渠道代充"};
const std::vector<std::string> kDjqSpendingOptions = {"游戏充值", "代理撤回"};

const bool kWCSuBillVCScene = platform::Process::addStartupHook(
    "channel.scene.WCSuBillVC", [](platform::Process&) { WCSuBillVC::registerScene(); });

// Takes channels from 0 to 255. The divisor is a double because 240 / 255 in integers would be 0
// instead of about 0.94.
Color billRgb(int r, int g, int b) { return Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

}  // namespace

void WCSuBillVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuBillVC>(); });
}

WCRefreshViewController::PageReply WCSuBillVC::pageFromReply(const Value& reply) {
  // The ledgers answer next pages with the same envelope, so a refusal there adds nothing either.
  if (!WCReplyEnvelope::formSucceeded(reply)) return PageReply::refused(reply["b"].stringValue());
  const Value& data = reply["c"];
  return PageReply::listed(data["lists"], data, "now_page", "total_page");
}

void WCSuBillVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  (void)kWCSuBillVCScene;
  _initUI();
}

// _initUI calls this only when the kind has filter options, so on the platform-coin page menu_
// stays null, and the tab code tests for that.
std::shared_ptr<platform::DropdownMenu> WCSuBillVC::menu() {
  if (!menu_) {
    menu_ = std::make_shared<platform::DropdownMenu>(Rect{0, 5, 100, 30});
    menu_->setBackgroundColor(Color::clear());
    auto self = std::static_pointer_cast<WCSuBillVC>(shared_from_this());
    // The aliasing constructor gives a pointer to the interface part of this screen that shares
    // the screen's own reference count. A shared_ptr made from the bare this would start a second
    // count and delete the screen twice.
    menu_->setDataSource(std::shared_ptr<platform::DropdownMenuDataSource>(self, this));
    menu_->setDelegate(std::shared_ptr<platform::DropdownMenuDelegate>(self, this));
    menu_->setTitle("后台代充");
    menu_->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    menu_->titleLabel()->setTextColor(Color::darkGray());
    menu_->titleLabel()->setTextAlignment(platform::TextAlignment::Left);
    menu_->setTitleEdgeInsets({0, 15, 0, 0});
    menu_->setRotateIcon(UIImageWCColor::sdkImageNamed("wc_tab_autoArrow.png"));
    menu_->setRotateIconSize({15, 15});
    menu_->optionFont = Font::systemFontOfSize(12);
    menu_->optionTextColor = Color::darkGray();
    menu_->optionBgColor = Color::white();
    menu_->optionLineColor = billRgb(240, 240, 240);
    menu_->setAccessibilityIdentifier("WCSuBillVC.menu");
  }
  return menu_;
}

void WCSuBillVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(billRgb(250, 250, 250));
  const double width = view()->bounds().size.width;

  // The scene's outlets: the balance's name, the two tabs with their underline, and
  // the bar that holds the drop-down.
  auto tabs = std::make_shared<platform::View>(Rect{0, WCBaseVC::navigationAreaHeight(), width, kTabHeight});
  tabs->setBackgroundColor(Color::white());
  auto name = std::make_shared<platform::Label>(Rect{16, 0, 80, kTabHeight});
  name->setFont(Font::systemFontOfSize(15));
  name->setAccessibilityIdentifier("WCSuBillVC.showL");
  tabs->addSubview(name);
  // The outlet fields are weak and own nothing. The local shared_ptr ends with this method, so the
  // view has to be in the view tree by then.
  showL = name;
  // The tap handlers hold the screen weakly: a strong capture would close a cycle from the screen
  // through its view and button back to itself. Once the screen is gone, lock gives null and the
  // tap does nothing.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  std::shared_ptr<platform::Button> buttons[2];
  const char* titles[2] = {kIncomeTitle, kSpendingTitle};
  for (int i = 0; i < 2; ++i) {
    // The two tabs meet at the middle of the screen: at a width of 375 the first starts at 117.5
    // and the second at 187.5.
    auto button = std::make_shared<platform::Button>(Rect{width / 2 + 70.0 * (i - 1), 0, 70, kTabHeight});
    button->setTitle(titles[i], platform::ControlState::Normal);
    button->setTitleColor(Color::darkGray(), platform::ControlState::Normal);
    button->addTarget(
        [weak](platform::Control& control) {
          if (auto self = std::static_pointer_cast<WCSuBillVC>(weak.lock()))
            self->doTypeBtnClick(static_cast<platform::Button&>(control));
        },
        platform::ControlEvent::TouchUpInside);
    tabs->addSubview(button);
    buttons[i] = button;
  }
  oneBtn = buttons[0];
  twoBtn = buttons[1];
  auto line = std::make_shared<platform::View>(Rect{0, kTabHeight - 2, 30, 2});
  line->setBackgroundColor(billRgb(73, 88, 167));
  line->setAccessibilityIdentifier("WCSuBillVC.indicator");
  tabs->addSubview(line);
  indicator = line;
  view()->addSubview(tabs);
  auto bar = std::make_shared<platform::View>(Rect{0, WCBaseVC::navigationAreaHeight() + kTabHeight, width, kBarHeight});
  bar->setAccessibilityIdentifier("WCSuBillVC.bgView");
  view()->addSubview(bar);
  bgView = bar;

  // Platform coins are tested first and so win if both flags are set. This branch leaves menuArr
  // empty, which is what keeps the drop-down from being made below.
  if (isPtb) {
    name->setText("平台币");
    navTitleL->setText("平台币明细");
    url = kPtbIncomePath;
  } else if (isStars) {
    name->setText("星币");
    navTitleL->setText("星币明细");
    url = kStarIncomePath;
    menuArr = kStarIncomeOptions;
  } else {
    name->setText("代金券");
    navTitleL->setText("代金券明细");
    url = kDjqIncomePath;
    menuArr = kDjqIncomeOptions;
  }
  navTitleL->sizeToFit();
  // Must be set before the layout and the load below: the underline is centred under this button,
  // and the first page takes its sign from it.
  nowBtn = buttons[0];
  if (!menuArr.empty()) {
    menu()->setTitle(menuArr.front());
    bar->addSubview(menu());
  }

  auto table = tableView();
  table->setBackgroundColor(Color::clear());
  table->registerNib(WCSuBillCell::kReuseIdentifier, WCSuBillCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  table->setAccessibilityIdentifier("WCSuBillVC.tableView");
  // Called by hand so that the underline and the table have their places before the first load
  // starts.
  viewDidLayoutSubviews();
  reload();
}

// The base lays out first, so the table frame set here is the one that stays. Before _initUI has
// run the weak outlets are empty and the method stops early. At a width of 375 the table is 343
// wide, the width the cell is built for; the clamps keep a very small view from giving negative
// sizes.
void WCSuBillVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  auto selected = nowBtn.lock();
  auto line = indicator.lock();
  if (selected && line) line->setCenter({selected->center().x, line->center().y});
  auto bar = bgView.lock();
  if (!bar) return;
  const Rect bounds = view()->bounds();
  const double top = bar->frame().origin.y + bar->frame().size.height + 5;
  tableView()->setFrame(Rect{16, top, std::max(0.0, bounds.size.width - 32), std::max(0.0, bounds.size.height - top)});
}

// The request works on copies of the path and the filter, so later changes to url or flag do not
// reach it until reload installs a new one. It does not capture the screen. Opening sends filter 0
// although the menu shows the first option; picking that option sends 1 and counts as another
// query.
void WCSuBillVC::reload() {
  const std::string path = url;
  const int screen = flag;
  setPageRequest([path, screen](std::int32_t pagecode, PageCompletion done) {
    // The account is read when a page is asked for, not when the request is installed, so a later
    // page carries the values of that moment.
    ShareVale& share = ShareVale::sharedInstance();
    Value parameters = Value::dictionary();
    setObjectForOPField(parameters, share.userName(), "username");
    setObjectForOPField(parameters, share.appID(), "appid");
    parameters.set("type", "ios");
    parameters.set("screen", screen);
    parameters.set("pagecode", pagecode);
    CXRSdpNetTool::sharedTool().PostWithURLString(
        path, parameters, [done](const Value& reply) { done(pageFromReply(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  // The ledger has no pull-down: every load is of a tab or filter just chosen, and the
  // filter in force picked again is no other query: should its page fail, the rows
  // shown are still its own and stay.
  queryDidChange(path + '\n' + std::to_string(screen));
}

void WCSuBillVC::firstPageDidReplaceRows() {
  auto selected = nowBtn.lock();
  // The null test matters: if both buttons were gone, two empty pointers would compare equal and
  // the rows would pass for income.
  rowsAreIncome_ = selected && selected == oneBtn.lock();
}

void WCSuBillVC::doTypeBtnClick(platform::Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  auto previous = nowBtn.lock();
  // A tap on the tab already selected keeps the chosen filter and loads nothing.
  if (previous.get() == &button) return;
  auto tapped = std::static_pointer_cast<platform::Button>(button.shared_from_this());
  if (auto line = indicator.lock()) line->setCenter({tapped->center().x, line->center().y});
  nowBtn = tapped;
  const bool income = tapped == oneBtn.lock();
  // The drop-down exists only where some tab filters; the platform-coin page has none.
  auto showMenu = [this](bool show) {
    // Uses the field rather than menu(), which would create a drop-down on a page that has none.
    if (menu_) menu_->setHidden(!show);
  };
  if (isPtb) {
    showMenu(false);
    url = income ? kPtbIncomePath : kPtbSpendingPath;
  } else if (isStars) {
    showMenu(income);
    url = income ? kStarIncomePath : kStarSpendingPath;
    // On the spending tab the star list keeps the income options; the hidden menu does not offer
    // them, and they are right again on return.
    if (income) menuArr = kStarIncomeOptions;
  } else {
    showMenu(true);
    url = income ? kDjqIncomePath : kDjqSpendingPath;
    menuArr = income ? kDjqIncomeOptions : kDjqSpendingOptions;
  }
  if (!menuArr.empty() && menu_) menu_->setTitle(menuArr.front());
  // Matches the title just reset to the first option. Without it, voucher income filtered by
  // option 3 would carry 3 over to the spending tab, which has two options.
  flag = 1;
  reload();
}

std::string WCSuBillVC::titleForOptionAtIndex(platform::DropdownMenu&, int index) {
  // Checked before the cast, because -1 as size_t would be a huge index.
  if (index < 0 || index >= static_cast<int>(menuArr.size())) return {};
  return menuArr[static_cast<std::size_t>(index)];
}

void WCSuBillVC::didSelectOptionAtIndex(platform::DropdownMenu&, int index, const std::string&) {
  flag = index + 1;
  reload();
}

std::shared_ptr<platform::TableViewCell> WCSuBillVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& indexPath) {
  // The cast gives null for a missing cell as well as for one of another class, and both fall back
  // to the plain cell.
  auto cell = std::dynamic_pointer_cast<WCSuBillCell>(
      table.dequeueReusableCellWithIdentifier(WCSuBillCell::kReuseIdentifier, indexPath));
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // The row goes in before the sign, because setIsGet reads the amount from it. A row outside
  // dataSource throws here instead of reading past the end.
  cell->setDic(dataSource.at(static_cast<std::size_t>(indexPath.row)));
  // Until the chosen tab's first page comes, the rows are still the other tab's.
  cell->setIsGet(rowsAreIncome_);
  return cell;
}

}  // namespace channel
