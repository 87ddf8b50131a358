// CorvSuperSDKAlertView: the publisher layer's own alert: an icon, a title, a message,
// up to two text fields and its buttons, over a dimmed full screen. The close notice
// after a login is shown with it. An alert lives from show() until one of its buttons
// is pressed (nothing else dismisses it); the window holds it meanwhile, so a caller
// may create, show and forget it. Each press tells the delegate and the callbacks,
// then dismisses the alert. The layout is rebuilt on every show and rotation, and the
// box moves above the keyboard while a field is edited. Main thread only, but for
// show(), which does its work on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace app {

class CorvSuperSDKAlertView;

// What an alert tells its delegate; an operation left as it is counts as not offered.
class CorvSuperSDKAlertViewDelegate {
 public:
  virtual ~CorvSuperSDKAlertViewDelegate() = default;
  // A button was pressed (the cancel button too), with its index in argsArray().
  virtual void alertView(CorvSuperSDKAlertView& /*alert*/, int /*buttonIndex*/) {}
  // The cancel button was pressed.
  virtual void alertViewCancel(CorvSuperSDKAlertView& /*alert*/) {}
};

class CorvSuperSDKAlertView : public platform::View, public platform::TextFieldDelegate {
 public:
  using ClickBlock = std::function<void(CorvSuperSDKAlertView& alert, int buttonIndex)>;
  using CancelBlock = std::function<void(CorvSuperSDKAlertView& alert)>;

  // Which text fields the alert shows.
  static constexpr int kStyleDefault = 0;           // message only
  static constexpr int kStyleSecureInput = 1;       // textField, secure
  static constexpr int kStylePlainInput = 2;        // textField
  static constexpr int kStyleLoginAndPassword = 3;  // textField, then passwordTextField (secure)

  // Messages shorter than this many characters get the narrow box.
  static constexpr std::size_t kLongMessage = 101;
  static constexpr double kNarrowWidth = 280;
  static constexpr double kWideMargin = 40;  // a long message's box: the screen width less this
  static constexpr double kDimmingAlpha = 0.3;
  static constexpr double kPresentationDuration = 0.3;
  static constexpr double kFadeDuration = 0.15;
  static constexpr const char* kTitlePrefix = "      ";  // room for the icon before the title

  // The cancel title, when given, is button 0; the other titles follow in order.
  CorvSuperSDKAlertView(std::string title, std::string message, std::weak_ptr<CorvSuperSDKAlertViewDelegate> delegate,
                        std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
  ~CorvSuperSDKAlertView() override;

  const std::string& titleText() const { return titleText_; }
  const std::string& messageText() const { return messageText_; }
  std::shared_ptr<CorvSuperSDKAlertViewDelegate> delegate() const { return delegate_.lock(); }
  // Any object the caller attaches.
  std::shared_ptr<void> object;
  const std::vector<std::string>& argsArray() const { return argsArray_; }
  bool hasCancelBtn() const { return hasCancelBtn_; }

  const platform::Font& font() const { return font_; }
  void setFont(platform::Font font);
  int contentAlignment() const { return contentAlignment_; }
  void setContentAlignment(int alignment) { contentAlignment_ = alignment; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }
  double paragraphSpacing() const { return paragraphSpacing_; }
  void setParagraphSpacing(double spacing) { paragraphSpacing_ = spacing; }
  int alertStyle() const { return alertStyle_; }
  // Makes the style's fields; styles with fields also follow the keyboard.
  void setAlertStyle(int style);
  const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
  const std::shared_ptr<platform::TextField>& passwordTextField() const { return passwordTextField_; }
  void setClickBlock(ClickBlock block) { clickBlock_ = std::move(block); }
  void setCancelBlock(CancelBlock block) { cancelBlock_ = std::move(block); }

  // Parts built by the layout (null before the first one).
  const std::shared_ptr<platform::View>& alertView() const { return alertView_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::TextView>& messageView() const { return messageView_; }
  const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }

  // On the next turn of the main queue: lays out, joins the key window, ends editing
  // there and runs the presentation animation.
  void show();
  void dismiss();
  // Rebuilds the layout for the screen as it is now.
  void needsDisplay();
  void performPresentationAnimation();

  void buttonClick(platform::Button& button);
  void cancalClick(platform::Button& button);

  void keyBoardWillShow(const platform::Notification& notification);
  void keyBoardWillHide(const platform::Notification& notification);
  void touchesBegan(const platform::Touches& touches) override;
  void touchesEnded(const platform::Touches& touches) override;

  // The icon before the title, decoded once per process.
  static std::shared_ptr<platform::Image> getiImage();

 private:
  void addButton(std::size_t index, platform::Rect frame);
  std::shared_ptr<platform::TextField> makeField(bool secure);

  std::string titleText_;
  std::string messageText_;
  std::weak_ptr<CorvSuperSDKAlertViewDelegate> delegate_;
  std::vector<std::string> argsArray_;
  bool hasCancelBtn_ = false;
  platform::Font font_ = platform::Font::systemFontOfSize(14);
  int contentAlignment_ = 1;
  double lineSpacing_ = 0;
  double paragraphSpacing_ = 0;
  int alertStyle_ = kStyleDefault;
  std::shared_ptr<platform::TextField> textField_;
  std::shared_ptr<platform::TextField> passwordTextField_;
  ClickBlock clickBlock_;
  CancelBlock cancelBlock_;

  std::shared_ptr<platform::View> alertView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::TextView> messageView_;
  std::vector<std::shared_ptr<platform::Button>> buttons_;

  platform::NotificationObservation orientationObservation_;
  platform::NotificationObservation keyboardShowObservation_;
  platform::NotificationObservation keyboardHideObservation_;
};

}  // namespace app
