#include "channel/center/comment/PPSlideLineButton.h"

#include "channel/center/comment/PPGeometry.h"

namespace channel {

void PPSlideLineButton::setLinePosition(unsigned position) {
  linePosition_ = position;
  rebuildLines();
}

void PPSlideLineButton::setLineColor(platform::Color color) {
  lineColor_ = color;
  for (auto& line : lineViews_) line->setBackgroundColor(color);
}

// The lines are made only when the position changes: adding views from layout would ask
// for another layout, and the layout pass would never settle.
void PPSlideLineButton::rebuildLines() {
  for (auto& line : lineViews_) line->removeFromSuperview();
  lineViews_.clear();
  int count = (linePosition_ & kLeft ? 1 : 0) + (linePosition_ & kRight ? 1 : 0);
  for (int i = 0; i < count; ++i) {
    auto line = std::make_shared<platform::View>();
    line->setBackgroundColor(lineColor_);
    addSubview(line);
    lineViews_.push_back(line);
  }
  setNeedsLayout();
}

void PPSlideLineButton::layoutSubviews() {
  platform::Button::layoutSubviews();
  double px = PPGeometry::onePixelWidth();
  double y = (bounds().size.height - kLineHeight) / 2;
  std::size_t next = 0;
  auto place = [&](double x) {
    if (next < lineViews_.size()) lineViews_[next++]->setFrame({{x, y}, {px, kLineHeight}});
  };
  if (linePosition_ & kLeft) place(0);
  if (linePosition_ & kRight) place(bounds().size.width - px);
}

}  // namespace channel
