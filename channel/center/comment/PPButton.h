// PPButton: a button whose touch area reaches past its frame by `touchInsets` (negative
// insets widen it), so small keys stay easy to hit. Main thread only.
#pragma once

#include "platform/ui/Button.h"

namespace channel {

class PPButton : public platform::Button {
 public:
  using platform::Button::Button;

  platform::EdgeInsets touchInsets() const { return touchInsets_; }
  void setTouchInsets(platform::EdgeInsets insets) { touchInsets_ = insets; }

  bool pointInside(platform::Point point) const override;

 private:
  platform::EdgeInsets touchInsets_;
};

}  // namespace channel
