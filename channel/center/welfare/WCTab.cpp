/*
 * Draws a row of equal buttons with dividers and keeps the selection purely as colours, with no
 * stored index. Items are told apart from other subviews by tags from kFirstItemTag upwards, and
 * those tags also give the index back on a tap. Taps and setTabStateIndex both go through
 * colourItems, but only a tap reaches the delegate. Colours must be set through setItemsWithTitle
 * before a selection can show.
 */
#include "channel/center/welfare/WCTab.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Button;
using platform::Rect;

// The one width serves for the border and later for the dividers.
WCTab::WCTab(Rect frame, double width, platform::Color color)
    : platform::View(frame), lineWidth(width), lineColor(color) {
  setClipsToBounds(true);
  layer().borderWidth = width;
  layer().borderColor = color;
}

void WCTab::setItemsWithTitle(const std::vector<std::string>& titles, platform::Color normalItem,
                              platform::Color selectItem, platform::Color normalTitle, platform::Color selectTitle,
                              double titleTextSize, int selectItemNumber) {
  CORV_ASSERT_MAIN_THREAD();
  normalItemColor = normalItem;
  selectItemColor = selectItem;
  normalTitleColor = normalTitle;
  selectTitleColor = selectTitle;
  // A second set replaces the first rather than stacking items of the same tags.
  const auto current = subviews();
  // Walks a copy of the subviews, because removing one changes the strip's own list. Dividers
  // carry no item tag and are removed through dividers_ instead.
  for (const auto& subview : current)
    if (subview->tag() >= kFirstItemTag) subview->removeFromSuperview();
  for (const auto& divider : dividers_) divider->removeFromSuperview();
  dividers_.clear();
  if (titles.empty()) return;

  // The empty case has already returned, so this cannot divide by zero.
  const double width = bounds().size.width / static_cast<double>(titles.size());
  const double height = bounds().size.height;
  std::weak_ptr<platform::View> weak = weak_from_this();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto item = std::make_shared<Button>(Rect{static_cast<double>(i) * width, 0, width, height});
    item->setTitle(titles[i], platform::ControlState::Normal);
    item->titleLabel()->setFont(platform::Font::systemFontOfSize(titleTextSize));
    item->setTag(kFirstItemTag + static_cast<int>(i));
    item->addTarget(
        [weak](platform::Control& control) {
          auto self = std::static_pointer_cast<WCTab>(weak.lock());
          if (auto* button = dynamic_cast<Button*>(&control); self && button) self->clickedButton(*button);
        },
        platform::ControlEvent::TouchUpInside);
    addSubview(item);
  }
  for (std::size_t k = 1; k < titles.size(); ++k) {
    // Centred on the boundary between two items: three titles in a width of 300 with a line of 1
    // put the first divider at 99.5. Added after the buttons, the dividers lie on top of them.
    auto divider =
        std::make_shared<platform::View>(Rect{static_cast<double>(k) * width - lineWidth / 2, 0, lineWidth, height});
    divider->setBackgroundColor(lineColor);
    addSubview(divider);
    dividers_.push_back(divider);
  }
  // An index outside the titles leaves every item in its normal colours.
  colourItems(selectItemNumber);
}

void WCTab::clickedButton(Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  // Tag 1002 gives index 2.
  const int index = button.tag() - kFirstItemTag;
  colourItems(index);
  // The colours are already changed here, so a delegate that selects another item has the last
  // word. Tapping the selected item tells the delegate again.
  if (auto listener = delegate.lock()) listener->tab(*this, index);
}

void WCTab::setTabStateIndex(int index) {
  CORV_ASSERT_MAIN_THREAD();
  colourItems(index);
}

std::shared_ptr<Button> WCTab::itemAt(int index) {
  return std::dynamic_pointer_cast<Button>(viewWithTag(kFirstItemTag + index));
}

void WCTab::colourItems(int selected) {
  for (const auto& subview : subviews()) {
    if (subview->tag() < kFirstItemTag) continue;
    const bool chosen = subview->tag() - kFirstItemTag == selected;
    subview->setBackgroundColor(chosen ? selectItemColor : normalItemColor);
    if (auto* button = dynamic_cast<Button*>(subview.get()))
      button->setTitleColor(chosen ? selectTitleColor : normalTitleColor, platform::ControlState::Normal);
  }
}

}  // namespace channel
