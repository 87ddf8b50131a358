// MQPWebProgress: the thin load-progress bar of an H5 cashier page. Started, it
// creeps towards 0.9 on a 0.02 s timer (fast to 0.7, slowly after); stopped, it fills,
// fades out after 0.1 s and goes back to zero width. Main thread only.
#pragma once

#include <memory>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace orvipay {

class MQPWebProgress : public platform::View {
 public:
  explicit MQPWebProgress(platform::Rect frame);

  void startProgress();
  void stopProgress();
  void setProgress(float progress) { setProgress(progress, false); }
  void setProgress(float progress, bool animated);
  float progress() const { return progress_; }
  bool isRunning() const { return timer_.isValid(); }
  std::shared_ptr<platform::View> progressBarView() const { return progressBarView_; }

 private:
  void tick();

  float progress_ = 0;
  std::shared_ptr<platform::View> progressBarView_;
  platform::Timer timer_;
};

}  // namespace orvipay
