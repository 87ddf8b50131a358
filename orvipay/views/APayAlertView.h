// APayAlertView: the payment SDK's dialog, an alert controller presented from a clear
// controller laid over the key window. Buttons are numbered in the order they are
// added (a cancel title given at creation is 0); the delegate hears the chosen index
// once, on the main queue. When the app resigns active the dialog closes as if
// cancelled.
//
// A shown dialog is kept alive by the process until a button is chosen or it is
// dismissed, so a caller that drops it (the facade showing the server's confirm
// dialog) still gets its answer, together with the `context` it attached; the clear
// cover leaves the window as soon as the dialog is answered, so the game takes
// touches again. Make it with std::make_shared. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvipay/views/APayAlertViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertController.h"

namespace platform {
class ViewController;
}  // namespace platform

namespace orvipay {

class APayAlertView : public std::enable_shared_from_this<APayAlertView> {
 public:
  APayAlertView();
  // An empty cancel title adds no cancel button.
  APayAlertView(std::string title, std::string message, std::weak_ptr<APayAlertViewDelegate> delegate,
                const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
  ~APayAlertView();
  APayAlertView(const APayAlertView&) = delete;
  APayAlertView& operator=(const APayAlertView&) = delete;

  // Adds a button (style Default or Cancel) and answers its index; an empty title adds
  // nothing and answers -1.
  std::int64_t actionWithTitle(const std::string& title, platform::AlertActionStyle style);
  // Presents the dialog over the key window; logged and ignored without a key window,
  // once it is on screen and once it has been answered.
  void show();
  // Closes the dialog as if the button at the index was chosen.
  void dismissWithClickedButtonIndex(std::int64_t index, bool animated);
  // A button was chosen: tells the delegate and takes the dialog off the window.
  void alertView(std::int64_t clickedButtonAtIndex);
  void applicationEnterBackground(const platform::Notification& notification);

  std::int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
  std::int64_t totalIndex() const { return totalIndex_; }
  std::weak_ptr<APayAlertViewDelegate> delegate;
  // What the one who shows the dialog needs back with the answer; lives as long as the dialog.
  platform::Value context;

  std::shared_ptr<platform::AlertController> alertContrller() const { return alertContrller_; }
  std::shared_ptr<platform::ViewController> bottomContrller() const { return bottomContrller_; }

 private:
  void finish(std::int64_t index);
  void answer(std::int64_t index);
  // Takes the dialog and its cover off the window and drops them.
  void takeDown();

  std::int64_t totalIndex_ = 0;
  std::int64_t cancelButtonIndex_ = -1;
  std::shared_ptr<platform::AlertController> alertContrller_;
  std::shared_ptr<platform::ViewController> bottomContrller_;
  platform::NotificationObservation resignObservation_;
  // Lets the buttons' handlers, made before anyone holds this object, reach it safely.
  std::shared_ptr<APayAlertView*> alive_;
  bool answered_ = false;
};

}  // namespace orvipay
