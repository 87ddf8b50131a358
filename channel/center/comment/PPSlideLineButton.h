// PPSlideLineButton: a button with a thin vertical rule, one pixel wide and 22 pt high,
// at its left edge, right edge or both, as the emoji keyboard's send key has to set it
// off from the faces. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

namespace channel {

class PPSlideLineButton : public platform::Button {
 public:
  enum LinePosition : unsigned { kNone = 0, kLeft = 1, kRight = 2, kBoth = 3 };
  static constexpr double kLineHeight = 22;

  using platform::Button::Button;

  unsigned linePosition() const { return linePosition_; }
  void setLinePosition(unsigned position);
  platform::Color lineColor() const { return lineColor_; }
  void setLineColor(platform::Color color);
  const std::vector<std::shared_ptr<platform::View>>& lineViews() const { return lineViews_; }

  void layoutSubviews() override;

 private:
  void rebuildLines();
  unsigned linePosition_ = kNone;
  platform::Color lineColor_ = platform::Color::black();
  std::vector<std::shared_ptr<platform::View>> lineViews_;
};

}  // namespace channel
