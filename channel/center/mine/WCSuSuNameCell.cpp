/*
 * Lays out a table cell with a name, a last-used mark and a role line that an arrow button folds
 * in and out. The constructor builds the views and the constraint under the button, awakeFromNib
 * styles them and connects the tap, and setModel fills in a row. Both setModel and doBtnClick go
 * through setBtnIsShow to apply the fold. The fold is kept in the shared model rather than in the
 * cell, so it outlives reuse; setModel does not touch indexPath, which has to be set separately
 * before a tap reports it.
 */
#include "channel/center/mine/WCSuSuNameCell.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace channel {

namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

// Nothing reads the value; its initialiser registers the class under the reuse identifier during
// static initialisation.
[[maybe_unused]] const bool kWCSuSuNameCellNib = registerNibOfClass<WCSuSuNameCell>(WCSuSuNameCell::kReuseIdentifier);

// A quarter turn clockwise on screen (y grows downwards), as an image of orientation
// "right" is drawn; exact, so the turned arrow's frame has whole sides.
constexpr platform::Transform kSubArrowQuarterTurn{0, 1, -1, 0, 0, 0};

}  // namespace

WCSuSuNameCell::WCSuSuNameCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 345, 96});
  bgView = std::make_shared<platform::View>(Rect{10, 5, 325, 86});
  bgView->setAccessibilityIdentifier("WCSuSuNameCell.bgView");
  nameL = UIViewExtension::labelWithFontSize(Rect{12, 8, 180, 22}, 15, "WCSuSuNameCell.nameL");
  lastL = UIViewExtension::labelWithFontSize(Rect{195, 8, 70, 22}, 12, "WCSuSuNameCell.lastL");
  lastL->setText(kLastUsedText);
  lastL->setTextColor(UIColorXTExtention::colorWithHexString("#6137E7"));
  btn = std::make_shared<platform::Button>(Rect{280, 5, 40, 30});
  btn->setAccessibilityIdentifier("WCSuSuNameCell.btn");
  titlesView = std::make_shared<platform::View>(Rect{12, 34, 300, 22});
  titlesView->setAccessibilityIdentifier("WCSuSuNameCell.titlesView");
  // The three labels fill titlesView's width of 300 side by side: 0 to 120, 120 to 190 and 190 to
  // 300.
  roleL = UIViewExtension::labelWithFontSize(Rect{0, 0, 120, 22}, 12, "WCSuSuNameCell.roleL");
  levelL = UIViewExtension::labelWithFontSize(Rect{120, 0, 70, 22}, 12, "WCSuSuNameCell.levelL");
  serverL = UIViewExtension::labelWithFontSize(Rect{190, 0, 110, 22}, 12, "WCSuSuNameCell.serverL");
  for (const auto& l : {roleL, levelL, serverL}) titlesView->addSubview(l);
  for (const std::shared_ptr<platform::View>& v :
       std::initializer_list<std::shared_ptr<platform::View>>{nameL, lastL, btn, titlesView})
    bgView->addSubview(v);
  contentView()->addSubview(bgView);
  // The space under the button: it grows to make room for the role line.
  auto bottom =
      platform::LayoutConstraint::constraintWithItem(btn, platform::LayoutAttribute::Bottom, kCollapsedBottom);
  bottom->setActive(true);
  // Kept so that setBtnIsShow can change the constant later; it is locked there before use.
  btnBottom = bottom;
}

void WCSuSuNameCell::awakeFromNib() {
  platform::TableViewCell::awakeFromNib();
  UIViewExtension::setLayerBorderWidth(*bgView, 1, UIColorXTExtention::colorWithHexString("#6137E7"));
  auto arrow = UIImageWCColor::sdkImageNamed("wc_login_subArrow.png");
  btn->setImage(arrow, ControlState::Normal);
  btn->setImage(arrow, ControlState::Selected);
  // The cell owns the button and the button owns the handler, so the capture is weak. It is of the
  // base type, hence the cast back on a tap.
  std::weak_ptr<platform::View> weak = weak_from_this();
  btn->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCSuSuNameCell>(weak.lock())) self->doBtnClick();
      },
      platform::ControlEvent::TouchUpInside);
}

// A null model drops the former one, so a later tap no longer writes to it, and leaves the labels
// and the fold as they were.
void WCSuSuNameCell::setModel(std::shared_ptr<WCSuSubNameModel> rowModel) {
  model = std::move(rowModel);
  if (!model) return;
  nameL->setText(model->nickname);
  lastL->setHidden(!model->isLast());
  roleL->setText("角色名：" + model->rolename);
  levelL->setText("等级：" + model->rolelevel);
  serverL->setText("区服：" + model->zonename);
  // Must run for each row filled in: a reused cell still has the fold of the row it showed before.
  setBtnIsShow(model->isShow);
}

void WCSuSuNameCell::doBtnClick() {
  const bool show = !btn->isSelected();
  setBtnIsShow(show);
  // Stored before doRefreshBlock runs, because a refresh that fills the row again reads isShow and
  // would otherwise undo the tap.
  if (model) model->isShow = show;
  if (doRefreshBlock) doRefreshBlock(indexPath);
}

// The one place that sets the selected state, the arrow's turn, the space under the button and the
// role line's visibility, so the four cannot drift apart. doBtnClick reads the selected state back
// to know which way to flip. The turn maps (1, 0) to (0, 1), which brings the arrow's right side
// to the bottom.
void WCSuSuNameCell::setBtnIsShow(bool show) {
  btn->setSelected(show);
  // The selected image is the arrow turned a quarter; images carry no orientation here,
  // so the view that shows it turns.
  btn->imageView()->setTransform(show ? kSubArrowQuarterTurn : platform::Transform::identity());
  // Only the constant of the active constraint changes, so folding neither adds nor removes
  // constraints however often it happens.
  if (auto bottom = btnBottom.lock()) bottom->setConstant(show ? kExpandedBottom : kCollapsedBottom);
  titlesView->setHidden(!show);
}

}  // namespace channel
