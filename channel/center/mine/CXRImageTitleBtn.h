// CXRImageTitleBtn: a button of the mine page's buttons card whose image stands above
// its title. Its nib sets the image and title; on waking it insets both so the title
// sits under the image with 5 pt between them. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace channel {

class CXRImageTitleBtn : public platform::Button {
 public:
  static constexpr double kGap = 5;

  using platform::Button::Button;
  // As the nib makes it: framed, titled and with its image, then woken.
  static std::shared_ptr<CXRImageTitleBtn> make(platform::Rect frame, const std::string& title,
                                                std::shared_ptr<platform::Image> image);

  void awakeFromNib() override;
};

}  // namespace channel
