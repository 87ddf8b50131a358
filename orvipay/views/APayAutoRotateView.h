// APayAutoRotateView: a view that keeps itself placed as the interface turns: on
// each status-bar orientation change and each layout it centres itself on the key
// window (from system version 8.0 on) or turns itself with the status bar (before
// it), while enableAutoRotate is on (the default). Subclasses hear about each change
// through doAutoRotateChanged. Main thread only.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace orvipay {

class APayAutoRotateView : public platform::View {
 public:
  APayAutoRotateView();
  explicit APayAutoRotateView(platform::Rect frame);

  bool enableAutoRotate() const { return enableAutoRotate_; }
  void enableAutoRotate(bool enable) { enableAutoRotate_ = enable; }

  void doAutoRotateView();
  void doOrientationChanged(const platform::Notification& notification);
  // Called after each orientation change, once the view is placed; does nothing here.
  virtual void doAutoRotateChanged() {}
  platform::Rect getMainViewRect(platform::InterfaceOrientation orientation) const;

  void layoutSubviews() override;

 private:
  bool enableAutoRotate_ = true;
  platform::NotificationObservation orientationObservation_;
};

}  // namespace orvipay
