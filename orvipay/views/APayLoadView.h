// APayLoadView: the small dark "加载中" badge shown over the key window while a
// cashier request runs, with a clear cover under it that takes the window's touches.
// showLoading and dismissLoading may be called from any thread: the work is posted to
// the main queue. One badge per app: a second show while it is up does nothing, and a
// dismissal takes badge and cover away, so the next show builds them anew. The view
// itself is main thread only.
#pragma once

#include <memory>

#include "orvipay/views/APayAutoRotateView.h"
#include "platform/ui/Geometry.h"

namespace platform {
class ActivityIndicatorView;
class Label;
}  // namespace platform

namespace orvipay {

class APayLoadView : public APayAutoRotateView {
 public:
  static constexpr platform::Size kSize{93, 34};

  APayLoadView();

  static void showLoading();
  static void dismissLoading();

  // The badge's look.
  void setup();
  // Adds the spinner and the label on the first pass and keeps them after; the label
  // reads "loading" while a payment type is stored ("orv_paymenttype"), else "加载中".
  void layoutSubviews() override;

  std::shared_ptr<platform::ActivityIndicatorView> spinner() const { return spinner_; }
  std::shared_ptr<platform::Label> label() const { return label_; }

 private:
  std::shared_ptr<platform::ActivityIndicatorView> spinner_;
  std::shared_ptr<platform::Label> label_;
};

}  // namespace orvipay
