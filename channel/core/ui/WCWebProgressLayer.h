// WCWebProgressLayer: the thin orange line over a web page that creeps forward while
// the page loads: to 80 % in about 2.4 s, then at a tenth of the speed, stopping at
// 97 % until the page is done; then it fills, and 0.25 s later hides and leaves its
// superview for good. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace channel {

class NSTimerWCAddition;

class WCWebProgressLayer : public platform::View {
 public:
  static constexpr double kStep = 0.03;
  static constexpr double kLineWidth = 2;

  static std::shared_ptr<WCWebProgressLayer> layerWithFrame(platform::Rect frame);
  WCWebProgressLayer();
  ~WCWebProgressLayer() override;

  void startLoad();
  void finishedLoad();
  void closeTimer();
  // One tick of the step timer.
  void pathChanged(NSTimerWCAddition& timer);

  // How much of the line is drawn, from 0 to 1.
  double strokeEnd() const { return strokeEnd_; }
  platform::Color strokeColor() const;
  // The drawn part of the line.
  std::shared_ptr<platform::View> line() const { return line_; }

 private:
  void initialize();
  void setStrokeEnd(double end);

  std::shared_ptr<NSTimerWCAddition> _timer;
  double _plusWidth = 0.01;
  double strokeEnd_ = 0;
  double pathWidth_ = 0;
  std::shared_ptr<platform::View> line_;
};

}  // namespace channel
