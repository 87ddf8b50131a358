// AlertTool: the system alerts that the aggregation SDK's plug-ins raise, and the texts
// of the server's user codes. Class operations only; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}  // namespace platform

namespace aggregation {

class AlertTool {
 public:
  // An alert with one button per title, in order, presented (animated) from
  // `presenter`; a tap closes it and calls `action` with the button's index (0 first).
  // With no presenter, or one that cannot present it (not in a window, already
  // presenting), the alert is dropped and its title and message are logged once.
  static void showAlertArrayWith(const std::shared_ptr<platform::ViewController>& presenter, const std::string& title,
                                 const std::string& message, std::function<void(int index)> action,
                                 const std::vector<std::string>& buttonTitleArray);
  // The player's text for the dictionary's "code"; for a code it does not know, the
  // dictionary's "message".
  static std::string showAlertStringWihtCode(const platform::Value& dict);
};

}  // namespace aggregation
