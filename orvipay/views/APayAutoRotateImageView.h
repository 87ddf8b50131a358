// APayAutoRotateImageView: an image view that turns with the status bar, always, on
// each orientation change and each layout. Main thread only.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace orvipay {

class APayAutoRotateImageView : public platform::ImageView {
 public:
  APayAutoRotateImageView();
  explicit APayAutoRotateImageView(platform::Rect frame);

  void doAutoRotateView();
  void doOrientationChanged(const platform::Notification& notification);
  // Called after each orientation change, once the view is turned; does nothing here.
  virtual void doAutoRotateChanged() {}
  platform::Rect getMainViewRect(platform::InterfaceOrientation orientation) const;

  void layoutSubviews() override;

 private:
  platform::NotificationObservation orientationObservation_;
};

}  // namespace orvipay
