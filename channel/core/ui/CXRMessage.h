// CXRMessage: short texts (results, server messages, validation errors) shown as
// toasts that fade out by themselves, the SDK's one way to tell the player of a failure
// outside dialogs. A toast stays 0.3 s, fades over 2 s and then leaves its view; toasts
// are not queued, so two in a row show at once. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class View;
}

namespace channel {

class CXRMessage {
 public:
  static constexpr double kDelay = 0.3;
  static constexpr double kFadeDuration = 2.0;
  static constexpr double kFontSize = 16;

  // No text (nullopt) or no view shows nothing; an empty text shows an empty box.
  // Answers the toast's background view, or null when nothing was shown.
  static std::shared_ptr<platform::View> showMessage(std::optional<std::string> text,
                                                     const std::shared_ptr<platform::View>& superView);
  // Over CXRWindowManager::topWindow(); nothing (logged) when there is none.
  static std::shared_ptr<platform::View> showMessage(std::optional<std::string> text);
  // The width of the text in the regular system font of that size (13 when the size
  // is 0 or less) on one line of the given height; an empty text measures as "无".
  static double getWidthWithText(std::string_view text, double height, double fontSize);
};

}  // namespace channel
