// AlertController: a system alert or action sheet: title, message, optional text
// fields (alerts only) and one button per action. It presents over its presenter
// without taking it off screen, makes its first text field the first responder when
// it has appeared, and when a player taps an enabled action it dismisses itself and
// then runs the action's handler (so a handler may present something new). At most
// one action may have the cancel style; with two actions the cancel button comes
// first, otherwise last. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class TextField;

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction {
 public:
  using Handler = std::function<void(AlertAction&)>;

  AlertAction(std::string title, AlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                      Handler handler = {}) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
  }

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void perform() {
    if (handler_) handler_(*this);
  }

 private:
  friend class AlertController;
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
  std::weak_ptr<Button> button_;
};

class AlertController : public ViewController {
 public:
  static constexpr double kAlertWidth = 270;

  AlertController(std::string title, std::string message, AlertControllerStyle style);
  static std::shared_ptr<AlertController> alertControllerWithTitle(std::string title, std::string message,
                                                                   AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }

  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  AlertControllerStyle preferredStyle() const { return style_; }
  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  std::shared_ptr<AlertAction> preferredAction;
  void addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }
  // The button of an action, once the alert's view is loaded.
  std::shared_ptr<Button> buttonForAction(const AlertAction& action) const;
  // What a player's tap on the action's button does.
  void tapAction(const std::shared_ptr<AlertAction>& action);

  void loadView() override;
  void viewDidAppear(bool animated) override;

 private:
  std::vector<std::shared_ptr<AlertAction>> orderedActions() const;

  std::string message_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::vector<std::shared_ptr<TextField>> fields_;
};

}  // namespace platform
