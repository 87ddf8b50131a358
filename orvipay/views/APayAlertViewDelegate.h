// APayAlertViewDelegate: told which button of an APayAlertView was chosen. Called on
// the main queue, once per dialog.
#pragma once

#include <cstdint>

namespace orvipay {

class APayAlertView;

class APayAlertViewDelegate {
 public:
  virtual ~APayAlertViewDelegate() = default;
  virtual void alertView(APayAlertView& alert, std::int64_t clickedButtonAtIndex) = 0;
};

}  // namespace orvipay
