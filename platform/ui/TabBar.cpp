/*
 * Keeps items_ and buttons_ in parallel, so index i names the same tab in both. setItems rebuilds
 * the buttons, and a change to an item, the selection or the standard appearance runs refresh,
 * which writes titles, colours, images and selection into the buttons again. The items are held as
 * plain pointers and must stay alive until setItems replaces them.
 */
#include "platform/ui/TabBar.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

TabBar::TabBar() {
  // Without a current process the bar keeps the defaults of its fields; with one, just the values
  // set on the look replace them.
  Process* process = Process::currentOrNull();
  if (!process) return;
  const TabBarLook& look = process->singleton<Appearances>().tabBar;
  if (look.tintColor) selectedTitleColor = *look.tintColor;
  if (look.barTintColor) barTintColor = *look.barTintColor;
  if (look.unselectedItemTintColor) unselectedItemTintColor = *look.unselectedItemTintColor;
  if (look.backgroundImage) backgroundImage = look.backgroundImage;
  if (look.shadowImage) shadowImage = look.shadowImage;
}

TabBarLook& TabBar::appearance() { return Appearances::current().tabBar; }

void TabBar::setStandardAppearance(TabBarAppearance appearance) {
  CORV_ASSERT_MAIN_THREAD();
  standard_ = std::move(appearance);
  refresh();
}

// Once a standard appearance is set its image is used even when null; the bar's own image is no
// fallback.
std::shared_ptr<Image> TabBar::shownShadowImage() const { return standard_ ? standard_->shadowImage : shadowImage; }

std::shared_ptr<Image> TabBar::shownBackgroundImage() const {
  return standard_ ? standard_->backgroundImage : backgroundImage;
}

void TabBar::setItems(std::vector<TabBarItem*> items) {
  CORV_ASSERT_MAIN_THREAD();
  // The old items are unhooked first, so one that outlives its place in the bar no longer calls
  // refresh on it.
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
  // The index is not checked here: one past the last item leaves no button selected.
  selected_ = index;
  refresh();
}

void TabBar::refresh() {
  if (standard_ && standard_->backgroundColor) setBackgroundColor(*standard_->backgroundColor);
  // The item's own attributes, then the standard appearance's, then the bar's colours.
  auto attributes = [this](const TabBarItem& item, unsigned state, Color fallback) {
    TitleTextAttributes own = item.look().effectiveTitleTextAttributes(state);
    TitleTextAttributes shared = standard_ ? standard_->items.effectiveTitleTextAttributes(state) : TitleTextAttributes{};
    TitleTextAttributes out;
    // The fallback means a colour is always present, so the dereferences below need no test. A
    // font may stay empty, and the button's label then keeps the font it has.
    out.foregroundColor = own.foregroundColor ? own.foregroundColor : shared.foregroundColor.value_or(fallback);
    out.font = own.font ? own.font : shared.font;
    return out;
  };
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto& b = buttons_[i];
    TabBarItem* item = items_[i];
    TitleTextAttributes normal = attributes(*item, ControlState::Normal, unselectedItemTintColor);
    TitleTextAttributes selected = attributes(*item, ControlState::Selected, selectedTitleColor);
    b->setTitle(item->title(), ControlState::Normal);
    b->setTitleColor(*normal.foregroundColor, ControlState::Normal);
    b->setTitleColor(*selected.foregroundColor, ControlState::Selected);
    if (normal.font) b->titleLabel()->setFont(*normal.font);
    b->setImage(item->image(), ControlState::Normal);
    b->setImage(item->selectedImage() ? item->selectedImage() : item->image(), ControlState::Selected);
    b->setSelected(i == selected_);
    // An item titled Shop with badge 3 gets the label "Shop 3"; without a badge the label is
    // empty.
    b->setAccessibilityLabel(item->badgeValue().empty() ? "" : item->title() + " " + item->badgeValue());
  }
  setNeedsLayout();
}

void TabBar::layoutSubviews() {
  // Returning here also keeps the width from being divided by zero. With 5 buttons in a bar 375
  // wide, each is 75 wide and the third starts at 150.
  if (buttons_.empty()) return;
  double w = bounds().width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, kHeight});
}

}  // namespace platform
