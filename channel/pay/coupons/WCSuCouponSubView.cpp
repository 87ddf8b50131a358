/*
 * Builds a small claim panel in code, fills its grid from a server record and posts a claim for
 * the item picked there. Control runs from showForCoupon through loadData to the grid callbacks,
 * then from a tap through doGet to doClose. The callbacks read dataSource, which loadData fills
 * and doClose empties, while selectDic carries the pick from the grid to the claim. cid must be
 * set before loadData or doGet, because both take their path from it. The panel must already be
 * owned by a shared_ptr when these methods run, since they call shared_from_this.
 */
#include "channel/pay/coupons/WCSuCouponSubView.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/pay/coupons/WCSuCouponSubViewCol.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// Runs during static initialisation, so the class is registered under the same kNibName that
// subView asks for. Nothing reads the constant itself.
[[maybe_unused]] const bool kWCSuCouponSubViewNib = registerNibOfClass<WCSuCouponSubView>(WCSuCouponSubView::kNibName);

std::shared_ptr<platform::Button> subViewButton(Rect frame, const char* title, const char* id) {
  auto b = std::make_shared<platform::Button>(frame);
  b->setTitle(title, platform::ControlState::Normal);
  b->setTitleColor(Color::darkGray(), platform::ControlState::Normal);
  b->setAccessibilityIdentifier(id);
  return b;
}

}  // namespace

WCSuCouponSubView::WCSuCouponSubView() : platform::View(Rect{0, 0, 300, 300}) {
  setBackgroundColor(Color::white());
  setAccessibilityIdentifier("WCSuCouponSubView");
  auto title = std::make_shared<platform::Label>(Rect{0, 0, 300, 44});
  title->setText(kTitle);
  title->setTextAlignment(platform::TextAlignment::Center);
  grid_ = std::make_shared<platform::CollectionView>(Rect{15, 50, 270, 190});
  grid_->setAccessibilityIdentifier("WCSuCouponSubView.collectionView");
  // The public handle is weak. The grid is owned by grid_ and by the view it is added to.
  collectionView = grid_;
  closeBtn = subViewButton(Rect{20, 250, 120, 40}, kCloseTitle, "WCSuCouponSubView.close");
  getBtn = subViewButton(Rect{160, 250, 120, 40}, kGetTitle, "WCSuCouponSubView.get");
  addSubview(title);
  addSubview(grid_);
  addSubview(closeBtn);
  addSubview(getBtn);
}

void WCSuCouponSubView::awakeFromNib() {
  auto& layout = grid_->collectionViewLayout();
  layout.scrollDirection = platform::CollectionViewScrollDirection::Vertical;
  // Two items and their gap fill the grid's width exactly: 125 + 20 + 125 = 270. Three rows take
  // 50 * 3 + 10 * 2 = 170 of its 190 points of height, so changing either size can change the
  // number of columns.
  layout.itemSize = {125, 50};
  layout.minimumInteritemSpacing = 20;
  layout.minimumLineSpacing = 10;
  grid_->showsVerticalScrollIndicator = false;
  grid_->registerNib(WCSuCouponSubViewCol::kReuseIdentifier, WCSuCouponSubViewCol::kReuseIdentifier);
  auto self = std::static_pointer_cast<WCSuCouponSubView>(shared_from_this());
  // The aliasing constructor shares the panel's existing ownership count while pointing at its
  // data source and delegate bases. Wrapping a bare `this` instead would start a second count and
  // delete the panel twice.
  grid_->setDataSource(std::shared_ptr<platform::CollectionViewDataSource>(self, this));
  grid_->setDelegate(std::shared_ptr<platform::CollectionViewDelegate>(self, this));
  dataSource.clear();
  // The panel owns both buttons and the buttons keep these handlers, so a strong capture would be
  // a cycle that never frees the panel.
  std::weak_ptr<WCSuCouponSubView> weak = self;
  getBtn->addTarget(
      [weak](platform::Control&) {
        if (auto panel = weak.lock()) panel->doGet();
      },
      platform::ControlEvent::TouchUpInside);
  closeBtn->addTarget(
      [weak](platform::Control&) {
        if (auto panel = weak.lock()) panel->doClose();
      },
      platform::ControlEvent::TouchUpInside);
}

std::shared_ptr<WCSuCouponSubView> WCSuCouponSubView::subView() {
  // The cast also gives null when the nib yields a view of another class, so callers have to test
  // the result.
  return std::dynamic_pointer_cast<WCSuCouponSubView>(UIViewExtension::ViewFromXib(kNibName));
}

std::shared_ptr<WCSuCouponSubView> WCSuCouponSubView::showForCoupon(std::string cid) {
  CORV_ASSERT_MAIN_THREAD();
  auto window = CXRWindowManager::topWindow();
  if (!window) {
    vorlixLog("coupon claim panel: no window to show it over");
    return nullptr;
  }
  auto panel = subView();
  if (!panel) return nullptr;
  auto cover = std::make_shared<platform::View>(window->bounds());
  cover->setBackgroundColor(Color{0, 0, 0, 0.4});
  cover->setAccessibilityIdentifier("WCSuCouponSubView.cover");
  const Rect b = window->bounds();
  const Rect f = panel->frame();
  // Centres the panel at its own size. In a 1024 by 768 window a 300 by 300 panel lands at x =
  // (1024 - 300) / 2 = 362 and y = (768 - 300) / 2 = 234.
  panel->setFrame(Rect{(b.size.width - f.size.width) / 2, (b.size.height - f.size.height) / 2, f.size.width,
                       f.size.height});
  cover->addSubview(panel);
  window->addSubview(cover);
  panel->cid = std::move(cid);
  panel->loadData();
  return panel;
}

void WCSuCouponSubView::toast(std::optional<std::string> text) {
  CXRMessage::showMessage(std::move(text), shared_from_this());
}

void WCSuCouponSubView::reloadGrid() { grid_->reloadData(); }

// Picks the path by the integer value of cid: "17" asks for the record of one voucher, "0" for
// that of all vouchers. Both send the same three fields.
void WCSuCouponSubView::loadData() {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  parameters.set("cid", cid);
  setObjectForOPField(parameters, share.gameID(), "gid");
  auto self = std::static_pointer_cast<WCSuCouponSubView>(shared_from_this());
  CXRSdpNetTool::sharedTool().PostWithURLString(
      forEveryVoucher() ? WCApi::Path::kCouponAllRecord : WCApi::Path::kCouponRecord, parameters,
      [self](const Value& reply) {
        if (!WCReplyEnvelope::formSucceeded(reply))
          return self->toast(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey));
        // Cleared after the success check, so a refused or failed load leaves the rows already
        // shown in place.
        self->dataSource.clear();
        const Value& records = WCReplyEnvelope::formData(reply);
        // Data that is not an array gives an empty grid, and elements that are not dictionaries
        // are dropped. An array of a dictionary, a null and a dictionary therefore becomes two
        // items, and the cells can rely on keyed lookups.
        if (records.isArray())
          for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].isDictionary()) self->dataSource.push_back(records[i]);
        self->reloadGrid();
      },
      [self](const platform::HttpError&) { self->toast(kServerError); });
}

std::shared_ptr<platform::CollectionViewCell> WCSuCouponSubView::cellForItemAtIndexPath(
    platform::CollectionView& collection, const platform::IndexPath& indexPath) {
  auto cell = collection.dequeueReusableCellWithReuseIdentifier(WCSuCouponSubViewCol::kReuseIdentifier, indexPath);
  // at() throws for an index past the end, so the grid's item count must agree with dataSource.
  // Any change to the vector needs a reloadGrid straight after it.
  if (auto item = std::dynamic_pointer_cast<WCSuCouponSubViewCol>(cell))
    item->setDic(dataSource.at(static_cast<std::size_t>(indexPath.item())));
  return cell;
}

void WCSuCouponSubView::didSelectItemAtIndexPath(platform::CollectionView&, const platform::IndexPath& indexPath) {
  const auto index = static_cast<std::size_t>(indexPath.item());
  // Keeps the dictionary and not its index, so the choice does not depend on dataSource staying
  // the same. An index out of range leaves the earlier choice alone.
  if (index < dataSource.size()) selectDic = dataSource[index];
}

void WCSuCouponSubView::doGet() {
  CORV_ASSERT_MAIN_THREAD();
  if (!selectDic.isDictionary()) return toast(kChooseFirst);
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  parameters.set("cid", cid);
  setObjectForOPField(parameters, share.userName(), "username");
  parameters.set("xiaohao_id", selectDic["id"].stringValue());
  // Worked out once so that the fields and the path agree: the claim for all vouchers also needs
  // the game's id, the single claim goes without it.
  const bool every = forEveryVoucher();
  if (every) setObjectForOPField(parameters, share.gameID(), "gid");
  auto self = std::static_pointer_cast<WCSuCouponSubView>(shared_from_this());
  NetWorkManager::sharedInstance().PostCouponURL(
      every ? WCApi::Path::kClaimAllCoupons : WCApi::Path::kClaimCoupon, parameters,
      [self](const Value& reply) {
        // A body that does not decode tells nothing of the claim: as a transport failure.
        if (reply.isNone()) return self->toast(kServerError);
        // Passes no view, unlike toast, because on success the next line takes the panel off the
        // screen. A refusal leaves the panel open with its choice intact, so the player can try
        // again.
        CXRMessage::showMessage(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey));
        if (WCReplyEnvelope::formSucceeded(reply)) self->doClose();
      },
      [self](const platform::HttpError&) { self->toast(kServerError); });
}

void WCSuCouponSubView::doClose() {
  CORV_ASSERT_MAIN_THREAD();
  // Leaving the superview may drop the last other owner, and members are still used after that, so
  // this reference keeps the panel alive to the end.
  auto self = shared_from_this();
  // The cover goes with the panel; a window it was laid on straight stays.
  auto* cover = superview();
  if (cover && !dynamic_cast<platform::Window*>(cover)) cover->removeFromSuperview();
  removeFromSuperview();
  // Back to the unchosen state, in which doGet asks for a choice and sends nothing.
  selectDic = Value();
  dataSource.clear();
  reloadGrid();
}

}  // namespace channel
