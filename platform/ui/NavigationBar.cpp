/*
 * Builds the bar's parts from a navigation item and places them. showItem() registers a change
 * callback on the item; that callback and new title attributes both run rebuild(), which drops the
 * old parts, picks new ones and forces a layout through layoutSubviews(). The current and previous
 * items are kept as raw pointers, so the owner must call showItem() again before either goes away.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace platform {

namespace {

Font titleFont() { return Font::systemFontOfSize(17, FontWeight::Semibold); }

}  // namespace

NavigationBar::NavigationBar() {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(titleFont());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  backButton_ = std::make_shared<Button>(ButtonType::System);
  // The action is looked up at the tap, so the button is wired once and showItem() only has to
  // replace back_.
  backButton_->addTarget(
      [this](Control&) {
        if (back_) back_();
      },
      ControlEvent::TouchUpInside);
}

// The item may outlive the bar and its callback captures this, so the callback has to be cleared
// here.
NavigationBar::~NavigationBar() { forget(); }

void NavigationBar::forget() {
  if (item_) item_->setOnChange({});
  item_ = nullptr;
}

void NavigationBar::showItem(NavigationItem* item, NavigationItem* previous, std::function<void()> back) {
  forget();
  item_ = item;
  previous_ = previous;
  back_ = std::move(back);
  if (item_) item_->setOnChange([this] { rebuild(); });
  rebuild();
}

void NavigationBar::rebuild() {
  for (auto* part : {&left_, &title_, &right_}) {
    // An item's own view may have been moved to another superview meanwhile; it is then left where
    // it is.
    if (*part && (*part)->superview() == this) (*part)->removeFromSuperview();
    part->reset();
  }
  if (!item_) return;
  if (auto left = item_->leftBarButtonItem()) {
    left_ = left->barView();
  } else if (previous_ && !item_->hidesBackButton()) {
    // The previous item's backButtonTitle comes first, then its title, then "Back".
    std::string title = previous_->backButtonTitle.empty() ? previous_->title() : previous_->backButtonTitle;
    backButton_->setTitle(title.empty() ? "Back" : title, ControlState::Normal);
    backButton_->sizeToFit();
    left_ = backButton_;
  }
  if (item_->titleView()) {
    title_ = item_->titleView();
  } else {
    titleLabel_->setText(item_->title());
    titleLabel_->setTextColor(titleAttributes_.foregroundColor.value_or(titleColor));
    titleLabel_->setFont(titleAttributes_.font.value_or(titleFont()));
    titleLabel_->sizeToFit();
    title_ = titleLabel_;
  }
  if (auto right = item_->rightBarButtonItem()) right_ = right->barView();
  for (auto* part : {&left_, &title_, &right_})
    if (*part) addSubview(*part);
  setNeedsLayout();
  layoutIfNeeded();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
  CORV_ASSERT_MAIN_THREAD();
  titleAttributes_ = std::move(attributes);
  rebuild();
}

void NavigationBar::layoutSubviews() {
  Rect b = bounds();
  auto sized = [](View& v) {
    // A part that already has a size keeps it; one without width or height is sized to its
    // content.
    if (v.frame().width() <= 0 || v.frame().height() <= 0) v.sizeToFit();
    return v.frame().size;
  };
  if (left_) {
    Size s = sized(*left_);
    left_->setFrame({8, b.midY() - s.height / 2, s.width, s.height});
  }
  if (right_) {
    Size s = sized(*right_);
    // In a 320 by 44 bar, a 60 by 30 part lands at x = 320 - 8 - 60 = 252 and y = 22 - 15 = 7.
    right_->setFrame({b.width() - 8 - s.width, b.midY() - s.height / 2, s.width, s.height});
  }
  if (title_) {
    Size s = sized(*title_);
    // The title is centred on the bar itself, not on the space between the side parts, so their
    // widths do not shift it.
    title_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
  }
}

}  // namespace platform
