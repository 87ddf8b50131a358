/*
 * Keeps titles, colours and images in maps keyed by control state and shows the ones for the
 * current state in a label and an image view. Setters for content and state end in refresh, which
 * looks the values up again, updates both parts and asks for layout. Inset setters ask for layout
 * alone. Measuring and layout use the same part sizes, so they have to change together.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

Button::Button(ButtonType type) : type_(type) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFontOfSize(type == ButtonType::System ? 17 : 18));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  imageView_ = std::make_shared<ImageView>();
  markAsPart(*titleLabel_);
  markAsPart(*imageView_);
  // The image view is added first, so the title is drawn in front where insets make them overlap.
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

Button::Button(Rect frame) : Button(ButtonType::Custom) { setFrame(frame); }

template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
  auto it = values.find(state);
  if (it != values.end()) return &it->second;
  // Highlighted over selected falls back to selected, as the system does.
  if (state & ControlState::Selected) {
    it = values.find(ControlState::Selected);
    if (it != values.end()) return &it->second;
  }
  it = values.find(ControlState::Normal);
  return it != values.end() ? &it->second : nullptr;
}

template <class T>
T Button::forState(const std::map<unsigned, T>& values, unsigned state, T fallback) {
  const T* found = lookup(values, state);
  return found ? *found : fallback;
}

void Button::setTitle(std::string title, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  titles_[state] = std::move(title);
  refresh();
}

std::string Button::titleForState(unsigned state) const { return forState(titles_, state, std::string()); }

// Passing nullopt removes the entry, so the state falls back again, whereas an empty attributed
// string stays as that state's title.
void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  if (title)
    attributedTitles_.insert_or_assign(state, std::move(*title));
  else
    attributedTitles_.erase(state);
  refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
  const AttributedString* found = lookup(attributedTitles_, state);
  return found ? std::optional<AttributedString>(*found) : std::nullopt;
}

void Button::setTitleColor(Color color, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  titleColors_[state] = color;
  refresh();
}

Color Button::titleColorForState(unsigned state) const {
  // The tint is read at each call, not stored, so a new tint reaches the label only when the
  // colour is next looked up.
  return forState(titleColors_, state, type_ == ButtonType::System ? tintColor() : Color::white());
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  images_[state] = std::move(image);
  refresh();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const {
  return forState(images_, state, std::shared_ptr<Image>());
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  backgrounds_[state] = std::move(image);
  refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
  return forState(backgrounds_, state, std::shared_ptr<Image>());
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
  CORV_ASSERT_MAIN_THREAD();
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  CORV_ASSERT_MAIN_THREAD();
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  CORV_ASSERT_MAIN_THREAD();
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
  // The base class takes the new flag first, because refresh picks content by state().
  Control::setEnabled(enabled);
  refresh();
}

void Button::setSelected(bool selected) {
  CORV_ASSERT_MAIN_THREAD();
  Control::setSelected(selected);
  refresh();
}

void Button::setHighlighted(bool highlighted) {
  CORV_ASSERT_MAIN_THREAD();
  Control::setHighlighted(highlighted);
  refresh();
}

void Button::refresh() {
  // An attributed title wins even when found by fallback: one set for normal hides a plain title
  // set for selected. Its colours come from its own attributes, so the title colour is not
  // applied.
  if (const AttributedString* attributed = lookup(attributedTitles_, state())) {
    titleLabel_->setAttributedText(*attributed);
  } else {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(titleColorForState(state()));
  }
  imageView_->setImage(currentImage());
  setNeedsLayout();
}

// The offered size is ignored, and title and image insets don't count. A 40 by 20 title with a 16
// by 24 image and content insets of 8 all round needs 72 by 40.
Size Button::sizeThatFits(Size) const {
  Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
  Size image = currentImage() ? currentImage()->size() : Size{};
  return {title.width + image.width + contentInsets_.left + contentInsets_.right,
          std::max(title.height, image.height) + contentInsets_.top + contentInsets_.bottom};
}

// The image sits left of the title, the pair centred in the content area; each
// part's insets then move it.
void Button::layoutSubviews() {
  Rect content = bounds().inset(contentInsets_);
  Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
  Size image = currentImage() ? currentImage()->size() : Size{};
  // With the content centred at 50, an image 20 wide and a title 40 wide start at 20: the image
  // covers 20 to 40 and the title 40 to 80.
  double x = content.midX() - (title.width + image.width) / 2;
  auto place = [&](View& part, Size size, const EdgeInsets& e) {
    Rect r{x, content.midY() - size.height / 2, size.width, size.height};
    // Insets shift a part without resizing it, and equal opposite insets cancel out: left 6 and
    // right 2 move it 4 to the right.
    part.setFrame(r.offsetBy(e.left - e.right, e.top - e.bottom));
    // Only the width moves x on, so the image's insets don't push the title. The image must be
    // placed first to end up on the left.
    x += size.width;
  };
  place(*imageView_, image, imageInsets_);
  place(*titleLabel_, title, titleInsets_);
}

void Button::describeState(std::vector<std::string>& words) const {
  Control::describeState(words);
  // Images without a name add no word.
  if (auto image = currentImage(); image && !image->name().empty()) words.push_back("image=" + image->name());
}

}  // namespace platform
