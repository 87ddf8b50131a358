/*
 * Builds the view a bar shows for an item and keeps it in step with the item's look. Each
 * constructor copies the process's current look, so later changes to the appearance object don't
 * reach existing items. The button is created on the first barView call; until then setters only
 * record their values, and afterwards they also update the button.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"

namespace platform {

namespace {

// Items made outside any process (none on screen) start plain.
BarItemAppearance currentLook() {
  Process* process = Process::currentOrNull();
  return process ? process->singleton<Appearances>().barButtonItem : BarItemAppearance{};
}

}  // namespace

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView)), look_(currentLook()) {}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)), look_(currentLook()) {}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)), look_(currentLook()) {}

BarItemAppearance& BarButtonItem::appearance() { return Appearances::current().barButtonItem; }

void BarButtonItem::setTitleTextAttributes(TitleTextAttributes attributes, unsigned state) {
  look_.setTitleTextAttributes(std::move(attributes), state);
  // The cast gives null while no button exists, as with custom view items, and then only the
  // stored look changes.
  if (auto* b = dynamic_cast<Button*>(button_.get())) look_.applyTo(*b);
}

void BarButtonItem::setTintColor(Color color) {
  CORV_ASSERT_MAIN_THREAD();
  look_.tintColor = color;
  if (auto* b = dynamic_cast<Button*>(button_.get())) look_.applyTo(*b);
}

void BarButtonItem::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
  look_.setBackgroundImage(std::move(image), state);
  if (auto* b = dynamic_cast<Button*>(button_.get())) look_.applyTo(*b);
}

void BarButtonItem::setEnabled(bool enabled) {
  CORV_ASSERT_MAIN_THREAD();
  enabled_ = enabled;
  if (auto* b = dynamic_cast<Button*>(button_.get())) b->setEnabled(enabled);
}

std::shared_ptr<View> BarButtonItem::barView() {
  if (customView_) return customView_;
  if (!button_) {
    auto button = std::make_shared<Button>(ButtonType::System);
    // The look goes on before sizeToFit, since its font affects the measured size.
    look_.applyTo(*button);
    if (!title_.empty()) button->setTitle(title_, ControlState::Normal);
    if (image_) button->setImage(image_, ControlState::Normal);
    // The label is copied only here, so it has to be set before the first barView call.
    button->setAccessibilityLabel(accessibilityLabel);
    button->setEnabled(enabled_);
    button->sizeToFit();
    // The item owns the button and the button owns this handler, so a strong capture would keep
    // both alive for good. The item must itself be held by a shared_ptr, or the lock fails and a
    // tap does nothing.
    std::weak_ptr<BarButtonItem> weak = weak_from_this();
    button->addTarget(
        [weak](Control&) {
          // The locked pointer keeps the item alive while its action runs, even if the action
          // removes it from the bar.
          if (auto self = weak.lock(); self && self->action_) self->action_(*self);
        },
        ControlEvent::TouchUpInside);
    button_ = button;
  }
  return button_;
}

}  // namespace platform
