/*
 * Keeps the placeholder label, the text inset and the scroll position in step with the text. The
 * setters and cut refresh the placeholder directly, while typing comes through the text-change
 * notification, whose handler also scrolls. updatePlaceholder decides whether the label shows and
 * where it sits, so it has to run after whatever changes text, font or insets. Copy and cut share
 * selectedPlainText, where an empty string means there is nothing to put on the pasteboard.
 */
#include "channel/center/comment/WCStickerTextView.h"

#include <algorithm>

#include "channel/center/comment/PPGeometry.h"
#include "channel/center/comment/PPTextBackedString.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/MainThread.h"

namespace channel {

using platform::Rect;

WCStickerTextView::WCStickerTextView(Rect frame) : platform::TextView(frame) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Delivered on the posting (main) thread while this view lives: the observation
  // goes with it.
  textChanges_ = platform::NotificationObservation(
      center,
      center.addObserver(
          "UITextViewTextDidChangeNotification", [this](const platform::Notification&) { wc_textDidChange(); }, this));
}

void WCStickerTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  // placeholderLabel() makes the label if need be, so the update that follows does not stop at its
  // missing-label check.
  placeholderLabel()->setText(placeholder_);
  updatePlaceholder();
}

void WCStickerTextView::setPlaceholderColor(platform::Color color) {
  placeholderColor_ = color;
  placeholderLabel()->setTextColor(color);
}

std::shared_ptr<platform::Label> WCStickerTextView::placeholderLabel() {
  if (!placeholderLabel_) {
    placeholderLabel_ = std::make_shared<platform::Label>();
    placeholderLabel_->setBackgroundColor(platform::Color::clear());
    placeholderLabel_->setFont(font());
    placeholderLabel_->setNumberOfLines(0);
    placeholderLabel_->setHidden(true);
    placeholderLabel_->setAccessibilityIdentifier("WCStickerTextView.placeholderLabel");
    insertSubview(placeholderLabel_, 0);
  }
  return placeholderLabel_;
}

void WCStickerTextView::setVerticalCenter(bool center) {
  verticalCenter_ = center;
  setNeedsLayout();
}

void WCStickerTextView::setText(std::string text) {
  platform::TextView::setText(std::move(text));
  updatePlaceholder();
}

void WCStickerTextView::setAttributedText(platform::AttributedString text) {
  platform::TextView::setAttributedText(std::move(text));
  updatePlaceholder();
}

void WCStickerTextView::setFont(platform::Font font) {
  platform::TextView::setFont(font);
  // The label takes the font before the update, which measures the placeholder with the label's
  // font.
  placeholderLabel()->setFont(std::move(font));
  updatePlaceholder();
}

void WCStickerTextView::updatePlaceholder() {
  if (!placeholderLabel_) return;
  const bool show = !hasText() && !placeholder_.empty();
  placeholderLabel_->setHidden(!show);
  if (!show) return;
  const auto& in = kPlaceholderInsets;
  const double width = std::max(0.0, bounds().width() - in.left - in.right);
  platform::Size size =
      platform::AttributedString(placeholder_, {{platform::AttributeName::kFont, placeholderLabel_->font()}})
          .boundingSize({width, 0});
  size.width = std::min(size.width, width);
  // The placeholder starts where the first typed character would. With centring on, y comes from
  // the height instead: in a view 100 high, a placeholder 20 high sits at 40.
  const Rect caret = caretRectForPosition(0);
  double y = caret.minY();
  if (verticalCenter_) y = std::max(0.0, (bounds().height() - size.height) / 2);
  placeholderLabel_->setFrame(Rect{caret.minX(), y, size.width, size.height});
}

void WCStickerTextView::layoutSubviews() {
  platform::TextView::layoutSubviews();
  if (placeholderLabel_) sendSubviewToBack(placeholderLabel_.get());
  if (verticalCenter_) {
    const double used = usedTextSize().height;
    // Text taller than the view keeps its inset, since centring would make it negative. In a view
    // 40 high, 20 of text gives a top inset of 10.
    if (used <= bounds().height()) {
      platform::EdgeInsets inset = textContainerInset;
      inset.top = (bounds().height() - used) / 2;
      textContainerInset = inset;
    }
  }
  updatePlaceholder();
}

void WCStickerTextView::wc_textDidChange() {
  CORV_ASSERT_MAIN_THREAD();
  updatePlaceholder();
  const Rect caret = caretRectForPosition(selectedRange().end());
  const double visibleBottom = bounds().height() + contentOffset().y - contentInset().top - contentInset().bottom;
  // The offset moves when the caret has dropped below the visible part: with a height of 40, an
  // offset of 10 and no insets, that is a caret bottom past 50.
  if (caret.maxY() > visibleBottom) setContentOffset(PPGeometry::maximumContentOffset(*this), true);
}

std::string WCStickerTextView::selectedPlainText() const {
  return pp_plainTextForRange(attributedText(), selectedRange()).value_or(std::string());
}

void WCStickerTextView::copy() {
  const std::string plain = selectedPlainText();
  if (!plain.empty()) platform::Pasteboard::generalPasteboard()->setString(plain);
}

void WCStickerTextView::cut() {
  const std::string plain = selectedPlainText();
  if (plain.empty()) return;
  platform::Pasteboard::generalPasteboard()->setString(plain);
  // Saved before the text changes, because the caret then goes to its start: a selection of 4 at 3
  // ends as an empty one at 3.
  const platform::TextRange selection = selectedRange();
  replaceCharacters(selection, platform::AttributedString());
  setSelectedRange({selection.location, 0});
  updatePlaceholder();
  if (auto d = delegate()) d->textViewDidChange(*this);
}

}  // namespace channel
