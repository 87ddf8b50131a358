/*
 * Builds a card of category buttons over a table and fills it from the server. Opening, choosing
 * another category and a cell's reload callback all lead to loadData, which reads the category
 * from nowBtn and numbers its request so that late replies can be told apart. listArrived stores
 * the rows, puts their total height in the constraint and asks for layout; viewDidLayoutSubviews
 * then turns that constant into the frames of table, card and scrolling content. The view members
 * are weak, since the view tree owns the views.
 */
#include "channel/center/gifts/WCGiftVC.h"

#include <algorithm>

#include "channel/center/gifts/WCGiftCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"

namespace channel {

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kInset = 16;
constexpr double kButtonsHeight = 44;
constexpr double kShadowRadius = 10;

// Runs registerScene at process startup, so the storyboard can make the page before this class has
// been used.
const bool kWCGiftVCScene =
    platform::Process::addStartupHook("channel.scene.WCGiftVC", [](platform::Process&) { WCGiftVC::registerScene(); });

}  // namespace

// The order is part of the protocol: position i becomes tag 10 + i and is sent as i, so a title
// put in the middle would shift the categories after it.
const std::vector<std::string>& WCGiftVC::categoryTitles() {
  static const std::vector<std::string> titles = {"新手礼包", "特权礼包", "活动礼包"};
  return titles;
}

void WCGiftVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCGiftVC>(); });
}

// An empty array still counts as a list, with no rows, so a category without packs empties the
// table instead of showing an error.
WCGiftVC::GiftList WCGiftVC::giftListFromReply(const Value& reply) {
  GiftList list;
  if (reply.isArray()) {
    list.isList = true;
    for (std::size_t i = 0; i < reply.size(); ++i)
      if (reply[i].isDictionary()) list.rows.push_back(reply[i]);
    return list;
  }
  const auto message =
      reply.isDictionary() ? WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey) : std::nullopt;
  // A missing message and an empty one both fall back to the fixed text, so the toast is not
  // blank.
  list.message = message && !message->empty() ? *message : kServerError;
  return list;
}

void WCGiftVC::viewDidLoad() {
  ViewController::viewDidLoad();
  (void)kWCGiftVCScene;
  _initUI();
}

void WCGiftVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(Color::clear());
  // A page 375 wide gives a card 343 wide; one narrower than the two insets gives 0 rather than a
  // negative width.
  const double width = std::max(0.0, view()->bounds().size.width - 2 * kInset);

  // The card grows with its list, so it scrolls within the page rather than running
  // past the page's bottom.
  auto scroll = std::make_shared<platform::ScrollView>(view()->bounds());
  scroll->setBackgroundColor(Color::clear());
  scroll->showsHorizontalScrollIndicator = false;
  scroll->setAccessibilityIdentifier("WCGiftVC.scrollView");
  view()->addSubview(scroll);
  scrollView = scroll;

  // The scene's card: the category buttons over the list.
  auto card = std::make_shared<platform::View>(Rect{kInset, kInset, width, kButtonsHeight});
  card->setBackgroundColor(Color::white());
  card->setAccessibilityIdentifier("WCGiftVC.giftView");
  scroll->addSubview(card);
  giftView = card;
  auto buttons = std::make_shared<platform::View>(Rect{0, 0, width, kButtonsHeight});
  buttons->setAccessibilityIdentifier("WCGiftVC.btnsView");
  card->addSubview(buttons);
  btnsView = buttons;
  const auto& titles = categoryTitles();
  const double buttonWidth = width / static_cast<double>(titles.size());
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto button = std::make_shared<platform::Button>(Rect{buttonWidth * static_cast<double>(i), 7, buttonWidth, 30});
    button->setTag(kFirstCategoryTag + static_cast<int>(i));
    button->setTitle(titles[i], platform::ControlState::Normal);
    button->setTitleColor(UIColorXTExtention::colorWithHexString("#333333"), platform::ControlState::Normal);
    button->setTitleColor(Color::white(), platform::ControlState::Selected);
    button->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
    UIViewExtension::setLayerCornerRadius(*button, 15);
    button->addTarget(
        [weak](platform::Control& control) {
          if (auto self = std::static_pointer_cast<WCGiftVC>(weak.lock()))
            self->doBtnClick(static_cast<platform::Button&>(control));
        },
        platform::ControlEvent::TouchUpInside);
    buttons->addSubview(button);
    if (i == 0) oneBtn = button;
  }
  auto table = std::make_shared<platform::TableView>(Rect{0, kButtonsHeight, width, 0});
  auto self = shared_from_this();
  table->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
  table->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
  table->separatorStyle = platform::TableViewCellSeparatorStyle::None;
  table->setBackgroundColor(Color::clear());
  table->setAccessibilityIdentifier("WCGiftVC.tableView");
  // The table is as tall as its rows and never scrolls itself: a drag over it moves the
  // page.
  table->setScrollEnabled(false);
  card->addSubview(table);
  tableView = table;
  // Begins at 0, for no rows. Its constant is also the stored list height that
  // viewDidLayoutSubviews reads.
  auto height = platform::LayoutConstraint::constraintWithItem(table, platform::LayoutAttribute::Height, 0);
  height->setActive(true);
  tableViewH = height;

  // The first category starts selected, in the selected look a change gives.
  auto first = oneBtn.lock();
  // Set by hand rather than through doBtnClick, which would also send a request, here before the
  // cell is registered.
  first->setSelected(true);
  first->setBackgroundColor(UIColorXTExtention::colorWithHexString(kSelectedColor));
  nowBtn = first;
  table->registerNib(WCGiftCell::kReuseIdentifier, WCGiftCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  loadData();
}

void WCGiftVC::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  auto scroll = scrollView.lock();
  auto card = giftView.lock();
  auto buttons = btnsView.lock();
  auto table = tableView.lock();
  auto height = tableViewH.lock();
  if (!scroll || !card || !buttons || !table || !height) return;
  // The container gives the page its frame after loading it: the card follows its width.
  const Rect page = view()->bounds();
  const double width = std::max(0.0, page.size.width - 2 * kInset);
  scroll->setFrame(Rect{0, 0, page.size.width, page.size.height});
  // Three rows of 120 make the constant 360 and the card 404 high; it ends at 420, and the content
  // is 436 high with the lower margin.
  card->setFrame(Rect{kInset, kInset, width, kButtonsHeight + height->constant()});
  scroll->setContentSize(platform::Size{page.size.width, card->frame().maxY() + kInset});
  // A shorter list (another category) must not leave the page scrolled past its end.
  const double bottom = scroll->maximumContentOffset().y;
  if (!scroll->isDragging() && scroll->contentOffset().y > bottom)
    scroll->setContentOffset(platform::Point{scroll->contentOffset().x, bottom});
  buttons->setFrame(Rect{0, 0, width, kButtonsHeight});
  // Relies on btnsView holding just the category buttons; the count sets their width, and the
  // empty case avoids a division by zero.
  const auto& categories = buttons->subviews();
  const double buttonWidth = categories.empty() ? 0 : width / static_cast<double>(categories.size());
  for (std::size_t i = 0; i < categories.size(); ++i)
    categories[i]->setFrame(Rect{buttonWidth * static_cast<double>(i), 7, buttonWidth, 30});
  table->setFrame(Rect{0, kButtonsHeight, width, height->constant()});
  UIViewExtension::setShadowWithRadius(*card, kShadowRadius);
}

void WCGiftVC::doBtnClick(platform::Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  auto previous = nowBtn.lock();
  // A tap on the category already selected sends no request.
  if (previous.get() == &button) return;
  button.setBackgroundColor(UIColorXTExtention::colorWithHexString(kSelectedColor));
  button.setSelected(true);
  if (previous) {
    previous->setBackgroundColor(Color::clear());
    previous->setSelected(false);
  }
  // Must precede loadData, which takes the category from nowBtn.
  nowBtn = std::static_pointer_cast<platform::Button>(button.shared_from_this());
  loadData();
}

void WCGiftVC::loadData() {
  CORV_ASSERT_MAIN_THREAD();
  auto selected = nowBtn.lock();
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.appID(), "appid");
  setObjectForOPField(parameters, share.gameID(), "gid");
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.xiaohao_id(), "xiaohao_id");
  // Tag 12 is sent as 2; with no button selected the result is 0, the first category.
  parameters.set("lx", (selected ? selected->tag() : kFirstCategoryTag) - kFirstCategoryTag);
  // Counting starts at 1, which leaves 0 free for no request. If request 4 is followed by 5,
  // pending_ is 5: reply 4 finds another number and is dropped, and reply 5 is taken.
  const auto serial = ++serial_;
  pending_ = serial;
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kListPath, parameters,
      [weak, serial](const Value& reply) {
        auto self = std::static_pointer_cast<WCGiftVC>(weak.lock());
        if (!self || self->pending_ != serial) return;
        self->pending_ = 0;
        self->listArrived(reply);
      },
      [weak, serial](const platform::HttpError&) {
        auto self = std::static_pointer_cast<WCGiftVC>(weak.lock());
        // A failure of an overtaken request is dropped too, so it raises no toast over the newer
        // one.
        if (!self || self->pending_ != serial) return;
        self->pending_ = 0;
        CXRMessage::showMessage(std::string(kServerError), self->view());
      });
}

void WCGiftVC::listArrived(const Value& reply) {
  GiftList list = giftListFromReply(reply);
  if (!list.isList) {
    CXRMessage::showMessage(list.message, view());
    return;
  }
  dataSource = std::move(list.rows);
  // dataSource is already the new list here: the height is counted from it, and reloadData asks it
  // for rows. Two rows give 240.
  if (auto height = tableViewH.lock()) height->setConstant(static_cast<double>(dataSource.size()) * kRowHeight);
  view()->setNeedsLayout();
  if (auto table = tableView.lock()) table->reloadData();
}

std::shared_ptr<platform::TableViewCell> WCGiftVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCGiftCell>(
      table.dequeueReusableCellWithIdentifier(WCGiftCell::kReuseIdentifier, indexPath));
  // A negative row is caught before the cast, which would turn it into a huge index. Out of range,
  // or with a cell of another kind, a plain cell is returned.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  // The page holds the table and its cells, so a strong pointer here would close a cycle and keep
  // the page alive.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  cell->doRefrsh = [weak] {
    if (auto self = std::static_pointer_cast<WCGiftVC>(weak.lock())) self->loadData();
  };
  return cell;
}

}  // namespace channel
