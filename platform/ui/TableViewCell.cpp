/*
 * Builds a table row's standard labels and image view on demand and places them by fixed
 * arithmetic. The accessors put each new view into contentView_ and mark the cell for layout;
 * layoutSubviews later gives the frames. Layout reads the members directly, so it never creates a
 * view that nobody asked for.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/ContentFitting.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  // A new cell is a standard row, so one that sizes itself from content that does
  // not wrap keeps a row's height instead of none.
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

// Nullptr for the Default style, so callers must check; for the other styles the first call adds
// the label.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (!detailTextLabel_ && style_ != TableViewCellStyle::Default) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  contentView_->setFrame(b);
  double x = 16;
  // An image view without an image takes no room: text starts at 16, but with an image 30 wide at
  // 16 + 30 + 16 = 62.
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    imageView_->setFrame({x, (b.height() - s.height) / 2, s.width, s.height});
    x += s.width + 16;
  }
  double w = b.width() - x - 16;
  // Stacked around the middle: in a row 44 high the title spans 2 to 22 and the detail 22 to 38.
  // Until a detail label exists, the title fills the full height below.
  if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
    if (textLabel_) textLabel_->setFrame({x, b.height() / 2 - 20, w, 20});
    detailTextLabel_->setFrame({x, b.height() / 2, w, 16});
    return;
  }
  if (textLabel_) textLabel_->setFrame({x, 0, w, b.height()});
  if (detailTextLabel_) {
    Size s = detailTextLabel_->sizeThatFits({});
    detailTextLabel_->setFrame({b.width() - 16 - s.width, 0, s.width, b.height()});
  }
}

// The width is set first because fittingHeight gets only the cell. The new width stays afterwards,
// and target's height is ignored.
Size TableViewCell::systemLayoutSizeFittingSize(Size target) {
  CORV_ASSERT_MAIN_THREAD();
  Rect f = frame();
  setFrame({f.minX(), f.minY(), target.width, f.height()});
  return {target.width, fittingHeight(*this)};
}

void TableViewCell::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (selected_) words.push_back("selected");
}

}  // namespace platform
