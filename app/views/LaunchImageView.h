// LaunchImageView: a white launch overlay with the publisher's logo in the middle.
// One per process; nothing in the client shows it, and showing or hiding it does
// nothing. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace app {

class LaunchImageView : public platform::View {
 public:
  static constexpr const char* kLogoImage = "CorvSuperResource.bundle/corv_super_launch";

  // Use sharLaunchImageView(); public for make_shared.
  LaunchImageView();

  static std::shared_ptr<LaunchImageView> sharLaunchImageView();
  // The logo, made on first access: the bundle image, 150 points wide and 90 high on
  // a 375 by 667 screen, scaled with the screen's shorter and longer sides.
  std::shared_ptr<platform::ImageView> logoImageView();
  void showLaunchImage() {}
  void hiddenLaunchImage() {}

 private:
  std::shared_ptr<platform::ImageView> logoImageView_;
};

}  // namespace app
