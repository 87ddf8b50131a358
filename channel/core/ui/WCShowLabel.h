// WCShowLabel: a label that shows the first line of its text and measures the whole:
// `rows` and `maxHeight` tell a caller whether (and how far) to expand it. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Label.h"

namespace channel {

class WCShowLabel : public platform::Label {
 public:
  WCShowLabel();

  // The frame given last, and the measured text height.
  double x = 0, y = 0, width = 0, height = 0;
  // The width the text is measured in.
  double w = 0;
  // The text's line count and the height the whole text needs, rounded up.
  std::int32_t rows = 0;
  std::int32_t maxHeight = 0;

  void setFrame(platform::Rect frame) override;
  // Measures the text within `w` and shows one line of it.
  void setText(std::string text) override;
};

}  // namespace channel
