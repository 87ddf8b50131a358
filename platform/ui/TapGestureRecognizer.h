// TapGestureRecognizer: a discrete tap. Recognized when the finger lifts within 10
// points of where it came down; a tap on a control inside its view is left to the
// control, as on the phone. Main thread only.
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  bool yieldsToControls() const override { return true; }
  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;

 private:
  Point start_;
};

}  // namespace platform
