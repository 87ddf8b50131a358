// WCBaseVC: the base of the channel SDK's full screens that draw their own navigation
// bar content (login, pay, web pay): a bold title label, a back button from the SDK
// bundle whose tap runs popAction, return-to-dismiss for the text fields it is the
// delegate of, and a tap outside a field that hides the keyboard. popAction closes one
// level, or the whole navigation controller (and what it presents) from its root; with
// no navigation controller, or while the screen or one over it is still on its way in
// or out, it logs and changes nothing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

namespace channel {

class WCBaseVC : public platform::ViewController, public platform::TextFieldDelegate {
 public:
  static constexpr int kTitleViewTag = 10001;

  // Where a screen's content starts below the navigation bar: 64, or 88 on a screen
  // with a home indicator (the key window has a bottom safe-area inset).
  static double navigationAreaHeight();

  WCBaseVC();
  explicit WCBaseVC(std::string nibName);
  ~WCBaseVC() override;

  // The title label, made on first need.
  std::shared_ptr<platform::Label> titlelable();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void hiddenNavBar(bool hidden);
  // A 120 × 30 title view (tag 10001) with the text and a 20 × 20 image left of it.
  void SetBarTitleViewWithTitle(const std::string& title, std::shared_ptr<platform::Image> image);
  // Sets the title label's text and shows the label as the title view.
  void setTitle(std::string title) override;
  void createLeftItem();
  // No back button at all, the system's included.
  void hiddenLeftBtn();
  virtual void popAction();

  bool shouldChangeCharactersInRange(platform::TextField& textField, platform::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldBeginEditing(platform::TextField&) override { return true; }
  void touchesBegan(const platform::Touches& touches) override;

 protected:
  // What popAction does: starts the screen's going and only then takes its back button
  // and title away. False (logged) when nothing could start to go.
  bool closeScreen();

 private:
  std::shared_ptr<platform::Label> titlelable_;
};

}  // namespace channel
