// WCStickerTextView: the comment input's text view: a placeholder shown while the
// text is empty, optional vertical centring of a short text, a scroll that keeps the
// caret in view as the text grows, and copy and cut that give the plain text (the
// characters an inserted emoji stands for). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace channel {

class WCStickerTextView : public platform::TextView {
 public:
  // Kept around the placeholder: top 8, left 4, bottom 8, right 4.
  static constexpr platform::EdgeInsets kPlaceholderInsets{8, 4, 8, 4};

  WCStickerTextView() : WCStickerTextView(platform::Rect{}) {}
  explicit WCStickerTextView(platform::Rect frame);

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  platform::Color placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(platform::Color color);
  // Made on first use: clear, in the text view's font, hidden until there is a
  // placeholder to show.
  std::shared_ptr<platform::Label> placeholderLabel();
  bool verticalCenter() const { return verticalCenter_; }
  void setVerticalCenter(bool center);

  // The selection's plain text onto the general pasteboard (nothing for an empty one);
  // cut then removes the selection and tells the delegate.
  void copy();
  void cut();

  void setText(std::string text) override;
  void setAttributedText(platform::AttributedString text) override;
  void setFont(platform::Font font) override;
  void layoutSubviews() override;

 private:
  void wc_textDidChange();
  void updatePlaceholder();
  std::string selectedPlainText() const;

  std::string placeholder_;
  platform::Color placeholderColor_;
  std::shared_ptr<platform::Label> placeholderLabel_;
  bool verticalCenter_ = false;
  platform::NotificationObservation textChanges_;
};

}  // namespace channel
