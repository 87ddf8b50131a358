/*
 * Builds three cards in code (rebate note, VIP table, welfare text), loads their content with one
 * request and stacks them in a scroller. showWelfare turns the reply into texts, rows and heights,
 * and the two fold buttons later change those heights. The heights live in the constants of layout
 * constraints, which viewDidLayoutSubviews reads to place the cards by hand. Whoever changes a
 * constant must therefore ask for a layout pass, or the cards stay where they were. On a fold
 * button, selected means unfolded.
 */
#include "channel/center/welfare/WCWelfareVC.h"

#include <algorithm>
#include <cmath>

#include "channel/core/VorlixLog.h"
#include "channel/center/welfare/WCWelfareVipCell.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"

namespace channel {

using platform::Button;
using platform::Color;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::Rect;
using platform::Value;
using platform::View;

namespace {

constexpr double kWelfareMargin = 16;
constexpr double kCardGap = 12;
constexpr double kContentTop = 44;  // below a card's title
constexpr double kFanliHeight = 96;
// Holds the button's 30 points with 7 above and 7 below it.
constexpr double kButtonRoom = 44;  // below a folded table or text, for its button
constexpr double kTextFontSize = 14;

// Registers the scene at process start-up, ahead of any request for it.
const bool kWCWelfareVCScene = platform::Process::addStartupHook(
    "channel.scene.WCWelfareVC", [](platform::Process&) { WCWelfareVC::registerScene(); });

// The frame is provisional: viewDidLayoutSubviews sets the card's place, width and height.
std::shared_ptr<View> welfareCard(const std::string& title, const std::string& identifier) {
  auto holder = std::make_shared<View>(Rect{kWelfareMargin, 0, 343, 100});
  holder->setBackgroundColor(Color::white());
  holder->setAccessibilityIdentifier(identifier);
  auto label = UIViewExtension::labelWithFontSize(Rect{kWelfareMargin, 12, 200, 22}, 16);
  label->setFont(platform::Font::boldSystemFontOfSize(16));
  label->setText(title);
  holder->addSubview(label);
  return holder;
}

// The title shown follows the state: normal offers to unfold, selected offers to fold. The frame
// is set during layout.
std::shared_ptr<Button> foldButton(const std::string& identifier) {
  auto button = std::make_shared<Button>(Rect{0, 0, 100, 30});
  button->setAccessibilityIdentifier(identifier);
  button->setTitle("展开全部", platform::ControlState::Normal);
  button->setTitle("收起", platform::ControlState::Selected);
  button->setTitleColor(UIColorXTExtention::colorWithHexString("#4816CA"), platform::ControlState::Normal);
  button->titleLabel()->setFont(platform::Font::systemFontOfSize(13));
  return button;
}

}  // namespace

void WCWelfareVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCWelfareVC>(); });
}

// The column headings are an ordinary row with the same kind of keys, so the table needs no
// separate header view.
Value WCWelfareVC::headerRow() { return Value{{"item1", "等级"}, {"item2", "充值"}}; }

// The result has at least the heading row. A "vipList" that is not an array adds nothing and
// entries that are not dictionaries are skipped, so two valid levels give three rows.
std::vector<Value> WCWelfareVC::vipRowsFromReply(const Value& data) {
  std::vector<Value> rows(1, headerRow());
  const Value& levels = data["vipList"];
  for (std::size_t i = 0; levels.isArray() && i < levels.size(); ++i)
    if (levels[i].isDictionary()) rows.push_back(levels[i]);
  return rows;
}

// Trimmed so that blank space at either end does not count towards the text's measured height.
std::string WCWelfareVC::welfareTextFromReply(const Value& data) {
  return std::string(platform::trimmed(data["box_content"].stringValue()));
}

// The scene: three cards one below the other in a vertical scroller.
void WCWelfareVC::loadView() {
  (void)kWCWelfareVCScene;
  auto root = std::make_shared<View>(platform::Screen::mainScreen().bounds());
  auto scroller = std::make_shared<platform::ScrollView>(root->bounds());
  scroller->setAccessibilityIdentifier("WCWelfareVC.scrollView");
  scroller->showsHorizontalScrollIndicator = false;
  root->addSubview(scroller);
  scroller_ = scroller;

  auto fanli = welfareCard("返利说明", "WCWelfareVC.fanliView");
  auto note =
      UIViewExtension::labelWithFontSize(Rect{kWelfareMargin, kContentTop - 4, 220, 44}, 13, "WCWelfareVC.fanliL");
  note->setNumberOfLines(0);
  note->setTextColor(UIColorXTExtention::colorWithHexString("#666666"));
  fanli->addSubview(note);
  auto apply = std::make_shared<Button>(Rect{0, kContentTop, 76, 30});
  apply->setAccessibilityIdentifier("WCWelfareVC.fanliBtn");
  apply->setTitle("申请返利", platform::ControlState::Normal);
  apply->setTitleColor(UIColorXTExtention::colorWithHexString("#4816CA"), platform::ControlState::Normal);
  apply->titleLabel()->setFont(platform::Font::systemFontOfSize(13));
  apply->layer().borderWidth = 1;
  UIViewExtension::setLayerCornerRadius(*apply, 15);
  fanli->addSubview(apply);
  scroller->addSubview(fanli);

  auto vip = welfareCard("VIP等级", "WCWelfareVC.vipView");
  auto table = std::make_shared<platform::TableView>(Rect{kWelfareMargin, kContentTop, 311, 0});
  table->setAccessibilityIdentifier("WCWelfareVC.tableView");
  // The table is sized to show its rows and the page's own scroller does the moving, so the two do
  // not compete for drags.
  table->setScrollEnabled(false);
  table->separatorStyle = platform::TableViewCellSeparatorStyle::None;
  vip->addSubview(table);
  auto vipFold = foldButton("WCWelfareVC.vipBtn");
  // Stays hidden until a reply shows that there is enough to fold.
  vipFold->setHidden(true);
  vip->addSubview(vipFold);
  scroller->addSubview(vip);

  auto fuli = welfareCard("福利内容", "WCWelfareVC.fuliView");
  auto text = std::make_shared<WCShowLabel>();
  text->setFont(platform::Font::systemFontOfSize(kTextFontSize));
  text->setTextColor(UIColorXTExtention::colorWithHexString("#333333"));
  text->setAccessibilityIdentifier("WCWelfareVC.fuliL");
  text->setFrame(Rect{kWelfareMargin, kContentTop, 311, 0});
  fuli->addSubview(text);
  auto fuliFold = foldButton("WCWelfareVC.fuliBtn");
  fuliFold->setHidden(true);
  fuli->addSubview(fuliFold);
  scroller->addSubview(fuli);

  // The sizes the page changes: table and text heights, and the room below each.
  auto tableHeight = LayoutConstraint::constraintWithItem(table, LayoutAttribute::Height, 0);
  // The room below the table is this constraint's constant. showWelfare sets it to 0 when no
  // button is needed, and the layout code reads it from here.
  auto tableBottom = LayoutConstraint::constraintWithItem(vip, LayoutAttribute::Bottom, platform::LayoutRelation::Equal,
                                                          table, LayoutAttribute::Bottom, 1, kButtonRoom);
  auto textHeight = LayoutConstraint::constraintWithItem(text, LayoutAttribute::Height, 0);
  auto textBottom = LayoutConstraint::constraintWithItem(fuli, LayoutAttribute::Bottom, platform::LayoutRelation::Equal,
                                                         text, LayoutAttribute::Bottom, 1, kButtonRoom);
  for (const auto& c : {tableHeight, tableBottom, textHeight, textBottom}) c->setActive(true);

  // The members are read with lock(), so they do not own these views. The superviews do, which is
  // why each view is added to its parent before the locals go out of scope.
  fanliView = fanli;
  fanliL = note;
  fanliBtn = apply;
  tableView = table;
  tableViewH = tableHeight;
  vipView = vip;
  vipBtn = vipFold;
  tableViewBottom = tableBottom;
  fuliL = text;
  fuliH = textHeight;
  fuliBottom = textBottom;
  fuliBtn = fuliFold;
  fuliView = fuli;

  auto weak = std::weak_ptr<platform::ViewController>(weak_from_this());
  // Buttons belong to the view that this controller owns, so their handlers hold the controller
  // weakly to avoid a cycle. A tap after the page is gone does nothing.
  auto connect = [weak](const std::shared_ptr<Button>& button, void (WCWelfareVC::*action)()) {
    button->addTarget(
        [weak, action](platform::Control&) {
          if (auto self = std::static_pointer_cast<WCWelfareVC>(weak.lock())) (self.get()->*action)();
        },
        platform::ControlEvent::TouchUpInside);
  };
  connect(apply, &WCWelfareVC::doFanliBtnClick);
  connect(vipFold, &WCWelfareVC::doVipBtnClick);
  connect(fuliFold, &WCWelfareVC::showFuliOrClose);
  // Handing over the root comes last, when the tree and its members are complete.
  setView(root);
}

void WCWelfareVC::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  _initUI();
}

void WCWelfareVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(Color::clear());
  if (auto scroller = scroller_.lock()) scroller->setBackgroundColor(Color::clear());
  if (auto button = fanliBtn.lock()) button->layer().borderColor = UIColorXTExtention::colorWithHexString("#4816CA");
  if (auto vip = vipView.lock())
    UIViewExtension::setLayerBorderWidth(*vip, 1, UIColorXTExtention::colorWithHexString("#F08726"));
  if (auto table = tableView.lock()) {
    table->registerNib(WCWelfareVipCell::kReuseIdentifier, WCWelfareVipCell::kReuseIdentifier);
    table->rowHeight = kRowHeight;
    // Requires the page to be held by a shared_ptr, since shared_from_this throws otherwise. The
    // aliasing pointers below share that ownership while pointing at the interface parts of this
    // object.
    auto self = std::static_pointer_cast<WCWelfareVC>(shared_from_this());
    table->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
    table->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
  }
  // Comes after the table has its cells and data source, because the reply ends in a reload.
  loadData();
}

void WCWelfareVC::viewWillLayoutSubviews() {
  platform::ViewController::viewWillLayoutSubviews();
  // The VIP card is left out: it gets a coloured border in _initUI instead of a shadow.
  for (const auto& weak : {fanliView, fuliView})
    if (auto v = weak.lock()) UIViewExtension::setShadowWithRadius(*v, 10);
}

// The cards follow the heights the page set: each ends below its content and the room
// left for its button.
void WCWelfareVC::viewDidLayoutSubviews() {
  platform::ViewController::viewDidLayoutSubviews();
  auto scroller = scroller_.lock();
  auto fanli = fanliView.lock();
  auto vip = vipView.lock();
  auto fuli = fuliView.lock();
  auto table = tableView.lock();
  auto text = fuliL.lock();
  // Each card starts where the one above ends, so a missing part stops the whole placement.
  if (!scroller || !fanli || !vip || !fuli || !table || !text) return;
  const double width = view()->bounds().size.width;
  const double cardWidth = std::max(0.0, width - 2 * kWelfareMargin);
  // Uses the same inset as showWelfare does for measuring the text; if the two differed, the
  // measured height would not fit the drawn width.
  const double inner = std::max(0.0, width - kTextInset);
  scroller->setFrame(view()->bounds());

  // y runs down the page: the first card starts at 12 and is 96 high, so the next starts at 12 +
  // 96 + 12 = 120.
  double y = kCardGap;
  fanli->setFrame(Rect{kWelfareMargin, y, cardWidth, kFanliHeight});
  // The button is 76 wide and ends one margin from the card's right edge. In a card of 343 it
  // starts at 251, and the note beside it is 343 - 48 - 76 = 219 wide, ending at 235 with a margin
  // of 16 between them.
  if (auto button = fanliBtn.lock()) UIViewExtension::setX(*button, cardWidth - kWelfareMargin - 76);
  if (auto note = fanliL.lock()) UIViewExtension::setWidth(*note, std::max(0.0, cardWidth - 3 * kWelfareMargin - 76));
  y += kFanliHeight + kCardGap;

  // The height comes from the constraint's constant, not from the table's frame, which this method
  // is about to overwrite. A missing constraint counts as 0.
  const double tableHeight = tableViewH.lock() ? tableViewH.lock()->constant() : 0;
  const double tableRoom = tableViewBottom.lock() ? tableViewBottom.lock()->constant() : 0;
  table->setFrame(Rect{kWelfareMargin, kContentTop, inner, tableHeight});
  if (auto button = vipBtn.lock())
    button->setFrame(Rect{(cardWidth - 100) / 2, kContentTop + tableHeight + 7, 100, 30});
  // A table of 150 with a room of 44 gives a card of 44 + 150 + 44 = 238. Its button spans 201 to
  // 231, leaving 7 below.
  vip->setFrame(Rect{kWelfareMargin, y, cardWidth, kContentTop + tableHeight + tableRoom});
  y += vip->frame().size.height + kCardGap;

  const double textHeight = fuliH.lock() ? fuliH.lock()->constant() : 0;
  const double textRoom = fuliBottom.lock() ? fuliBottom.lock()->constant() : 0;
  text->setFrame(Rect{kWelfareMargin, kContentTop, inner, textHeight});
  UIViewExtension::setHeight(*text, textHeight);
  if (auto button = fuliBtn.lock())
    button->setFrame(Rect{(cardWidth - 100) / 2, kContentTop + textHeight + 7, 100, 30});
  fuli->setFrame(Rect{kWelfareMargin, y, cardWidth, kContentTop + textHeight + textRoom});
  y += fuli->frame().size.height + kCardGap;
  // y already includes a gap after the last card, so the scroller ends with a little space under
  // it.
  scroller->setContentSize(platform::Size{width, y});
}

// Called once, from _initUI. Both callbacks hold the page weakly, so a late answer to a closed
// page is dropped.
void WCWelfareVC::loadData() {
  Value parameters = userCenterParameters();
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kPath, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCWelfareVC>(weak.lock());
        if (!self) return;
        // A refused reply shows its own message from "b" and leaves the cards as they were; the
        // content in "c" is read only on success.
        if (!WCReplyEnvelope::formSucceeded(reply)) {
          CXRMessage::showMessage(reply["b"].stringValue(), self->view());
          return;
        }
        self->showWelfare(reply["c"]);
      },
      [weak](const platform::HttpError&) {
        if (auto self = weak.lock()) CXRMessage::showMessage(std::string("服务器错误"), self->view());
      });
}

// Rounded up to a whole point so that the last visible line is not cut by a fraction: 83.5 becomes
// 84.
double WCWelfareVC::foldedTextHeight() const {
  auto text = fuliL.lock();
  return text ? std::ceil(kFoldedLines * text->font().lineHeight()) : 0;
}

// Puts one reply into the cards: texts and rows first, then the heights that depend on them, then
// the reload and the layout. Missing views are skipped part by part, so the text card and the
// table card do not depend on each other.
void WCWelfareVC::showWelfare(const Value& data) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto note = fanliL.lock()) note->setText(data["fanli"].stringValue());

  dataSource = vipRowsFromReply(data);

  auto text = fuliL.lock();
  auto textHeight = fuliH.lock();
  auto textButton = fuliBtn.lock();
  if (text && textHeight && textButton) {
    // The width goes in before the text, and rows and maxHeight are read only once both are set.
    text->w = std::max(0.0, view()->bounds().size.width - kTextInset);
    text->setText(welfareTextFromReply(data));
    // Text that fits within the folded number of lines is shown whole; with no button below it,
    // the room shrinks from 44 to 16.
    if (text->rows <= kFoldedLines) {
      textHeight->setConstant(text->maxHeight);
      textButton->setHidden(true);
      if (auto room = fuliBottom.lock()) room->setConstant(16);
    } else {
      // Long text starts folded, and the unselected state matches it, so the first tap unfolds.
      textHeight->setConstant(foldedTextHeight());
      textButton->setSelected(false);
      textButton->setHidden(false);
    }
  }

  auto tableHeight = tableViewH.lock();
  auto tableButton = vipBtn.lock();
  if (tableHeight && tableButton) {
    // The table starts at full height, heading row included.
    tableHeight->setConstant(static_cast<double>(dataSource.size()) * kRowHeight);
    // The count includes the heading: two levels make three rows and need no button, three levels
    // make four rows and get one.
    if (dataSource.size() < 4) {
      if (auto room = tableViewBottom.lock()) room->setConstant(0);
      tableButton->setHidden(true);
    } else {
      tableButton->setHidden(false);
      // Selected because the table starts unfolded, unlike the text; the first tap folds it.
      tableButton->setSelected(true);
    }
  }
  if (auto table = tableView.lock()) table->reloadData();
  // Changing a constant does not move the frames set by hand. These two calls run the layout at
  // once, so the cards below shift in the same step.
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

void WCWelfareVC::doFanliBtnClick() {
  // The pointer is null when the page is not inside a tab bar controller; the tap is then only
  // logged.
  auto* tabs = tabBarController();
  if (!tabs) {
    vorlixLog("WCWelfareVC", "no tab bar to switch to customer service");
    return;
  }
  tabs->setSelectedIndex(kCustomerServiceTab);
}

void WCWelfareVC::showFuliOrClose() {
  auto button = fuliBtn.lock();
  auto text = fuliL.lock();
  auto height = fuliH.lock();
  if (!button || !text || !height) return;
  // The state is flipped first and the height chosen from the new state, so the button's title and
  // the height stay in step.
  button->setSelected(!button->isSelected());
  height->setConstant(button->isSelected() ? text->maxHeight : foldedTextHeight());
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

void WCWelfareVC::doVipBtnClick() {
  auto button = vipBtn.lock();
  auto height = tableViewH.lock();
  if (!button || !height) return;
  button->setSelected(!button->isSelected());
  // Unfolded, the height is worked out again from the current rows, heading included. Folded, it
  // is a fixed height, and rows beyond it stay out of reach because the table does not scroll.
  height->setConstant(button->isSelected() ? static_cast<double>(dataSource.size()) * kRowHeight : kFoldedTableHeight);
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

std::shared_ptr<platform::TableViewCell> WCWelfareVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCWelfareVipCell>(
      table.dequeueReusableCellWithIdentifier(WCWelfareVipCell::kReuseIdentifier, indexPath));
  // An unusable cell or a row outside dataSource falls back to a plain cell.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  // Row 0 is the heading made by headerRow. The flag is set for other rows too, so a reused
  // heading cell does not keep its look further down.
  cell->setIsFirst(indexPath.row == 0);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

}  // namespace channel
