/*
 * Places a view again after each orientation notification and each layout pass, either by centring
 * it or by turning it, depending on whether the system turns windows itself. Only the notification
 * path also calls the subclass hook, after the placing.
 */
#include "orvipay/views/APayAutoRotateView.h"
#include "platform/dispatch/MainThread.h"

#include "orvipay/views/APayRotation.h"

namespace orvipay {

APayAutoRotateView::APayAutoRotateView() : APayAutoRotateView(platform::Rect{}) {}

APayAutoRotateView::APayAutoRotateView(platform::Rect frame)
    : platform::View(frame),
      orientationObservation_(APayRotation::observeOrientationChanges(
          [this](const platform::Notification& n) { doOrientationChanged(n); })) {}

void APayAutoRotateView::doAutoRotateView() {
  CORV_ASSERT_MAIN_THREAD();
  // Switching rotation off stops the placing alone; doOrientationChanged still calls
  // doAutoRotateChanged, so subclasses keep hearing of changes.
  if (!enableAutoRotate_) return;
  if (APayRotation::systemTurnsWindows())
    APayRotation::centreOnKeyWindow(*this);
  else
    setTransform(APayRotation::transformForOrientation(APayRotation::statusBarOrientation()));
}

void APayAutoRotateView::doOrientationChanged(const platform::Notification&) {
  doAutoRotateView();
  doAutoRotateChanged();
}

platform::Rect APayAutoRotateView::getMainViewRect(platform::InterfaceOrientation orientation) const {
  return APayRotation::mainViewRect(*this, orientation);
}

void APayAutoRotateView::layoutSubviews() { doAutoRotateView(); }

}  // namespace orvipay
