#include "platform/ui/TabBar.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

void TabBar::setItems(std::vector<TabBarItem*> items) {
  CORV_ASSERT_MAIN_THREAD();
  for (auto* item : items_) item->setOnChange({});
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<Button>();
    button->addTarget(
        [this, i](Control&) {
          if (onTap) onTap(i);
        },
        ControlEvent::TouchUpInside);
    items_[i]->setOnChange([this] { refresh(); });
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  refresh();
}

void TabBar::setSelectedIndex(std::size_t index) {
  CORV_ASSERT_MAIN_THREAD();
  selected_ = index;
  refresh();
}

void TabBar::refresh() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto& b = buttons_[i];
    TabBarItem* item = items_[i];
    b->setTitle(item->title(), ControlState::Normal);
    b->setTitleColor(unselectedItemTintColor, ControlState::Normal);
    b->setTitleColor(selectedTitleColor, ControlState::Selected);
    b->setImage(item->image(), ControlState::Normal);
    b->setImage(item->selectedImage() ? item->selectedImage() : item->image(), ControlState::Selected);
    b->setSelected(i == selected_);
    b->setAccessibilityLabel(item->badgeValue().empty() ? "" : item->title() + " " + item->badgeValue());
  }
  setNeedsLayout();
}

void TabBar::layoutSubviews() {
  if (buttons_.empty()) return;
  double w = bounds().width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, kHeight});
}

}  // namespace platform
