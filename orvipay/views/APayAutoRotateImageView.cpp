/*
 * Keeps an image view's transform matched to the status bar. An orientation notification first
 * turns the view and then calls the subclass hook, while a layout pass turns it without calling
 * the hook. The angle is read from the current status bar each time, so repeated calls do not add
 * up.
 */
#include "orvipay/views/APayAutoRotateImageView.h"
#include "platform/dispatch/MainThread.h"

#include "orvipay/views/APayRotation.h"

namespace orvipay {

APayAutoRotateImageView::APayAutoRotateImageView() : APayAutoRotateImageView(platform::Rect{}) {}

// The handler holds a bare this, so the observation is a member and ends with the view.
APayAutoRotateImageView::APayAutoRotateImageView(platform::Rect frame)
    : platform::ImageView(frame),
      orientationObservation_(APayRotation::observeOrientationChanges(
          [this](const platform::Notification& n) { doOrientationChanged(n); })) {}

void APayAutoRotateImageView::doAutoRotateView() {
  CORV_ASSERT_MAIN_THREAD();
  setTransform(APayRotation::transformForOrientation(APayRotation::statusBarOrientation()));
}

void APayAutoRotateImageView::doOrientationChanged(const platform::Notification&) {
  doAutoRotateView();
  doAutoRotateChanged();
}

platform::Rect APayAutoRotateImageView::getMainViewRect(platform::InterfaceOrientation orientation) const {
  return APayRotation::mainViewRect(*this, orientation);
}

void APayAutoRotateImageView::layoutSubviews() {
  platform::ImageView::layoutSubviews();
  doAutoRotateView();
}

}  // namespace orvipay
