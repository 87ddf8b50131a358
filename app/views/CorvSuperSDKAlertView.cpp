/*
 * Lays out an alert box from a title, a message, optional text fields and a list of buttons, then
 * reports the pressed button. The box is rebuilt from stored state by needsDisplay, which runs
 * when the alert is shown and after each status bar rotation. A press goes to the delegate, then
 * to the click block, and then removes the alert; a press on the cancel button first runs the
 * cancel callbacks. Layout and presses call shared_from_this, so the alert must be owned by a
 * shared_ptr. Style and text settings belong before show, as a later change of them waits for the
 * next rebuild.
 */
#include "app/views/CorvSuperSDKAlertView.h"

#include "app/CorvLog.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

constexpr double kPadding = 15;
constexpr double kTitleTop = 12;
constexpr double kTitleHeight = 24;
constexpr double kIconSize = 24;
constexpr double kFieldHeight = 36;
constexpr double kButtonHeight = 44;
constexpr double kGap = 10;
constexpr double kBoxCornerRadius = 8;
const platform::Color kTitleColor = platform::Color::rgba(1.0, 127.0 / 255, 70.0 / 255);
const platform::Color kBorderColor = platform::Color::lightGray();

// The alert icon: an orange disc with an exclamation mark, 40 by 40 pixels.
const platform::Bytes kIconPNG = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x28, 0x00, 0x00, 0x00, 0x28, 0x08, 0x06, 0x00, 0x00, 0x00, 0x8c, 0xfe, 0xb8, 0x6d, 0x00, 0x00, 0x00, 0x96, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd8, 0x4b, 0x0e, 0x80, 0x20, 0x0c, 0x04, 0x50, 0x4e, 0xe7, 0xb5, 0x3c, 0x3a,
    0xae, 0x4d, 0x94, 0x68, 0x3b, 0xd3, 0x0f, 0x99, 0x26, 0xac, 0x79, 0x21, 0xfc, 0x3a, 0x63, 0xec, 0x5e, 0xf3, 0x3c,
    0xe6, 0x6a, 0x94, 0x44, 0xa5, 0x61, 0xad, 0x30, 0x3a, 0x14, 0x05, 0xa3, 0x40, 0x59, 0x38, 0x08, 0x92, 0x8d, 0x73,
    0x21, 0xa3, 0x70, 0x26, 0xe4, 0xef, 0x09, 0xde, 0x8a, 0x81, 0x34, 0xad, 0x00, 0x08, 0xf8, 0x09, 0x59, 0x1a, 0x68,
    0xde, 0x43, 0x40, 0xe0, 0x12, 0x59, 0x1a, 0xe8, 0x3a, 0x85, 0x60, 0xe0, 0x23, 0x52, 0x40, 0x0f, 0xd0, 0x7d, 0xd1,
    0x12, 0x80, 0x37, 0xa4, 0x80, 0x02, 0x0a, 0x28, 0x20, 0x19, 0x98, 0xf1, 0x41, 0x8d, 0x7d, 0x49, 0x04, 0x2c, 0x86,
    0xec, 0xfb, 0x61, 0x55, 0x4f, 0x92, 0xd6, 0xd9, 0x45, 0xb6, 0x9d, 0x26, 0x24, 0x00, 0xb8, 0x5f, 0xf4, 0xd1, 0x22,
    0x3c, 0x6a, 0x11, 0xbf, 0xb5, 0x08, 0x30, 0xdb, 0x44, 0xc0, 0x6d, 0x42, 0xf4, 0xc8, 0xba, 0x00, 0x5d, 0x43, 0xba,
    0xef, 0x46, 0x28, 0x35, 0x02, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// Held as a process singleton, so the image is created once and shared by the alerts.
struct AlertIconHolder {
  std::shared_ptr<platform::Image> image = platform::Image::imageWithData(kIconPNG, 2);
};

}  // namespace

CorvSuperSDKAlertView::CorvSuperSDKAlertView(std::string title, std::string message,
                                             std::weak_ptr<CorvSuperSDKAlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles)
    : titleText_(std::move(title)), messageText_(std::move(message)), delegate_(std::move(delegate)) {
  // The cancel title goes in first and so takes index 0. With cancel "No" and others "Yes" and
  // "Later" the indexes are 0, 1 and 2; without a cancel title "Yes" is 0.
  if (cancelButtonTitle) {
    hasCancelBtn_ = true;
    argsArray_.push_back(std::move(*cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) argsArray_.push_back(std::move(other));
  setAccessibilityIdentifier("CorvSuperSDKAlertView");
  auto& center = platform::NotificationCenter::defaultCenter();
  // The observation ends with the alert, so the raw pointer never outlives it.
  orientationObservation_ = platform::NotificationObservation(
      center, center.addObserver("UIApplicationDidChangeStatusBarOrientationNotification",
                                 [this](const platform::Notification&) { needsDisplay(); }));
}

CorvSuperSDKAlertView::~CorvSuperSDKAlertView() = default;

std::shared_ptr<platform::Image> CorvSuperSDKAlertView::getiImage() {
  return platform::Process::current().singleton<AlertIconHolder>().image;
}

void CorvSuperSDKAlertView::setFont(platform::Font font) {
  font_ = std::move(font);
  // Before the first layout there is no message view, and needsDisplay picks up the stored font.
  // Later the visible text changes at once, while the box is measured again only at the next
  // layout.
  if (messageView_) messageView_->setFont(font_);
}

std::shared_ptr<platform::TextField> CorvSuperSDKAlertView::makeField(bool secure) {
  auto field = std::make_shared<platform::TextField>();
  field->setSecureTextEntry(secure);
  return field;
}

// The fields are only created here; needsDisplay gives them their frames and puts them into the
// box.
void CorvSuperSDKAlertView::setAlertStyle(int style) {
  alertStyle_ = style;
  switch (style) {
    case kStyleSecureInput:
      textField_ = makeField(true);
      break;
    case kStylePlainInput:
      textField_ = makeField(false);
      break;
    case kStyleLoginAndPassword:
      textField_ = makeField(false);
      passwordTextField_ = makeField(true);
      break;
    default:
      // A style without input needs no keyboard handling, so the observers below are not
      // registered.
      return;
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  // Kept in a member for the same reason as the orientation observation: the handler captures a
  // raw pointer to the alert.
  keyboardShowObservation_ = platform::NotificationObservation(
      center, center.addObserver("UIKeyboardWillShowNotification",
                                 [this](const platform::Notification& n) { keyBoardWillShow(n); }));
  keyboardHideObservation_ = platform::NotificationObservation(
      center, center.addObserver("UIKeyboardWillHideNotification",
                                 [this](const platform::Notification& n) { keyBoardWillHide(n); }));
}

void CorvSuperSDKAlertView::needsDisplay() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  setFrame(screen);
  setBackgroundColor(platform::Color::black().withAlpha(kDimmingAlpha));
  // The old box leaves the screen with its labels and buttons. The text fields are members that
  // are reused, not recreated, so text already typed survives a rotation.
  if (alertView_) alertView_->removeFromSuperview();
  // addButton appends, so without this a rebuild would leave the old buttons in the list ahead of
  // the new ones.
  buttons_.clear();

  // Length is counted in UTF-16 units, so a character outside the basic plane, such as many emoji,
  // counts as two. From kLongMessage units on, the box follows the screen width, which is why a
  // rotation needs a new layout.
  const double width =
      platform::lengthInUTF16(messageText_) < kLongMessage ? kNarrowWidth : screen.size.width - kWideMargin;
  // The height stays 0 until the content has been placed and the final y is known.
  alertView_ = std::make_shared<platform::View>(platform::Rect{{0, 0}, {width, 0}});
  alertView_->setBackgroundColor(platform::Color::white());
  alertView_->layer().cornerRadius = kBoxCornerRadius;
  alertView_->setClipsToBounds(true);

  titleLabel_ = std::make_shared<platform::Label>(platform::Rect{{0, kTitleTop}, {width, kTitleHeight}});
  titleLabel_->setText(kTitlePrefix + titleText_);
  titleLabel_->setFont(platform::Font::systemFontOfSize(17));
  titleLabel_->setTextColor(kTitleColor);
  alertView_->addSubview(titleLabel_);
  iconView_ = std::make_shared<platform::ImageView>(getiImage());
  iconView_->setFrame({{kPadding, kTitleTop}, {kIconSize, kIconSize}});
  // The title label spans the full width, so the icon is added after it to lie on top.
  alertView_->addSubview(iconView_);

  platform::ParagraphStyle paragraph;
  paragraph.alignment = static_cast<platform::TextAlignment>(contentAlignment_);
  paragraph.lineSpacing = lineSpacing_;
  paragraph.paragraphSpacing = paragraphSpacing_;
  platform::AttributedString text(
      messageText_, {{platform::AttributeName::kFont, font_}, {platform::AttributeName::kParagraphStyle, paragraph}});
  const double textWidth = width - 2 * kPadding;
  // Measured with the same width and font the text view gets, so the lines break alike. The view
  // does not scroll, so this height has to hold the whole message.
  const double textHeight = text.boundingSize({textWidth, 0}, 0, font_).height;
  // y is the top edge of the next block: 12 + 24 + 10 = 46 for the message. With a message 40
  // high, one field and a single button row it goes on to 96, then 142, and the box ends at 186.
  double y = kTitleTop + kTitleHeight + kGap;
  messageView_ = std::make_shared<platform::TextView>(platform::Rect{{kPadding, y}, {textWidth, textHeight}});
  messageView_->setEditable(false);
  messageView_->setSelectable(false);
  messageView_->setScrollEnabled(false);
  messageView_->setBackgroundColor(platform::Color::clear());
  messageView_->setFont(font_);
  messageView_->setAttributedText(text);
  alertView_->addSubview(messageView_);
  y += textHeight + kGap;

  auto delegate = std::static_pointer_cast<CorvSuperSDKAlertView>(shared_from_this());
  for (const auto& field : {textField_, passwordTextField_}) {
    if (!field) continue;
    field->setFrame({{kPadding, y}, {textWidth, kFieldHeight}});
    field->layer().borderWidth = 0.5;
    field->layer().borderColor = kBorderColor;
    // The field gets a weak delegate, because the alert owns the field and a strong one would form
    // a cycle.
    field->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(delegate));
    alertView_->addSubview(field);
    y += kFieldHeight + kGap;
  }

  // One or two buttons share the bottom row; more are stacked one per row.
  const std::size_t count = argsArray_.size();
  // Two buttons in a box 300 wide get 150 each, at x = 0 and x = 150. With no titles at all the
  // other branch runs an empty loop and adds no height.
  if (count > 0 && count <= 2) {
    const double buttonWidth = width / static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i)
      addButton(i, {{buttonWidth * static_cast<double>(i), y}, {buttonWidth, kButtonHeight}});
    y += kButtonHeight;
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      addButton(i, {{0, y}, {width, kButtonHeight}});
      y += kButtonHeight;
    }
  }
  // The size is set before the centre, since changing the bounds leaves the centre where it was.
  alertView_->setBounds({{0, 0}, {width, y}});
  alertView_->setCenter({screen.size.width / 2, screen.size.height / 2});
  addSubview(alertView_);
}

void CorvSuperSDKAlertView::addButton(std::size_t index, platform::Rect frame) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setTitle(argsArray_[index], platform::ControlState::Normal);
  button->setTitleColor(platform::Color::darkGray(), platform::ControlState::Normal);
  button->layer().borderWidth = 0.5;
  button->layer().borderColor = kBorderColor;
  // The tag is the index into argsArray_ and is what buttonClick later reports to the callbacks.
  button->setTag(static_cast<int>(index));
  // A strong pointer in the handler would close a cycle from the alert through its box and button
  // back to itself, and the alert would never be freed.
  std::weak_ptr<CorvSuperSDKAlertView> weak = std::static_pointer_cast<CorvSuperSDKAlertView>(shared_from_this());
  const bool cancel = hasCancelBtn_ && index == 0;
  button->addTarget(
      [weak, cancel](platform::Control& control) {
        auto self = weak.lock();
        if (!self) return;
        auto& pressed = static_cast<platform::Button&>(control);
        if (cancel)
          self->cancalClick(pressed);
        else
          self->buttonClick(pressed);
      },
      platform::ControlEvent::TouchUpInside);
  alertView_->addSubview(button);
  buttons_.push_back(std::move(button));
}

void CorvSuperSDKAlertView::show() {
  auto self = std::static_pointer_cast<CorvSuperSDKAlertView>(shared_from_this());
  // The block holds a strong reference, so an alert its caller has already let go of lives until
  // the window owns it. Without a key window nothing else takes it over, and it goes away with the
  // block unless the caller kept it.
  platform::mainQueue()->async([self] {
    // Layout comes first, because the animation at the end needs an existing box.
    self->needsDisplay();
    auto window = platform::Application::sharedApplication().keyWindow();
    if (!window) {
      corvLog("no key window for the alert \"" + self->titleText_ + "\"");
      return;
    }
    window->addSubview(self);
    // Closes a keyboard left open by the screen underneath.
    window->endEditing(true);
    self->performPresentationAnimation();
  });
}

void CorvSuperSDKAlertView::dismiss() { removeFromSuperview(); }

void CorvSuperSDKAlertView::performPresentationAnimation() {
  if (!alertView_) return;
  // The box grows from 0.8 of its size to its own while the screen dims.
  alertView_->setTransform(platform::Transform::scale(0.8, 0.8));
  // The starting values are set outside the animation blocks; what changes inside them is animated
  // from there.
  setBackgroundColor(platform::Color::black().withAlpha(0));
  // A rotation during the animation replaces the box, and the weak pointer lets the old one go.
  std::weak_ptr<platform::View> box = alertView_;
  platform::View::animateWithDuration(kPresentationDuration, [box] {
    if (auto view = box.lock()) view->setTransform(platform::Transform::identity());
  });
  platform::View::animateWithDuration(
      kFadeDuration, [this] { setBackgroundColor(platform::Color::black().withAlpha(kDimmingAlpha)); });
}

void CorvSuperSDKAlertView::buttonClick(platform::Button& button) {
  // The press may drop the last owner (the window) when the alert dismisses.
  auto self = std::static_pointer_cast<CorvSuperSDKAlertView>(shared_from_this());
  const int index = button.tag();
  // The callbacks run before the dismissal, so they still find the alert in place and can read its
  // fields. A delegate that no longer exists is skipped.
  if (auto delegate = delegate_.lock()) delegate->alertView(*this, index);
  if (clickBlock_) clickBlock_(*this, index);
  dismiss();
}

// One cancel press reaches up to four handlers in this order: alertViewCancel, the cancel block,
// then through buttonClick alertView and the click block, both with index 0. A caller that uses
// both kinds must expect to hear of the same press twice.
void CorvSuperSDKAlertView::cancalClick(platform::Button& button) {
  // A cancel callback may itself dismiss the alert, and this reference keeps it valid for the
  // buttonClick call below.
  auto self = std::static_pointer_cast<CorvSuperSDKAlertView>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->alertViewCancel(*this);
  if (cancelBlock_) cancelBlock_(*this);
  buttonClick(button);
}

void CorvSuperSDKAlertView::keyBoardWillShow(const platform::Notification& notification) {
  if (!alertView_) return;
  const platform::Rect keyboard = platform::Keyboard::rectFromUserInfo(notification.userInfo);
  const double duration = notification.userInfo["UIKeyboardAnimationDurationUserInfoKey"].doubleValue();
  const double screenHeight = platform::Screen::mainScreen().bounds().size.height;
  std::weak_ptr<platform::View> box = alertView_;
  platform::View::animateWithDuration(duration, [box, keyboard, screenHeight] {
    auto view = box.lock();
    if (!view) return;
    platform::Rect frame = view->frame();
    // Sets the lower edge of the box on the upper edge of the keyboard: with a screen 844 high, a
    // keyboard of 336 and a box of 200, y is 308 and the box ends at 508. The horizontal position
    // is kept.
    frame.origin.y = screenHeight - keyboard.size.height - frame.size.height;
    view->setFrame(frame);
  });
}

void CorvSuperSDKAlertView::keyBoardWillHide(const platform::Notification& notification) {
  if (!alertView_) return;
  const double duration = notification.userInfo["UIKeyboardAnimationDurationUserInfoKey"].doubleValue();
  std::weak_ptr<platform::View> box = alertView_;
  // needsDisplay made the alert as large as the screen, so the middle of its bounds is the spot
  // where the layout first centred the box.
  const platform::Point middle{bounds().size.width / 2, bounds().size.height / 2};
  platform::View::animateWithDuration(duration, [box, middle] {
    if (auto view = box.lock()) view->setCenter(middle);
  });
}

void CorvSuperSDKAlertView::touchesBegan(const platform::Touches&) {
  // A touch that reaches the alert itself closes the keyboard; outside a window there is nothing
  // to end.
  if (auto* w = window()) w->endEditing(true);
}

void CorvSuperSDKAlertView::touchesEnded(const platform::Touches&) {
  // Works on the fields directly and so does not depend on a window. Fields the chosen style did
  // not create are null and skipped.
  if (textField_) textField_->resignFirstResponder();
  if (passwordTextField_) passwordTextField_->resignFirstResponder();
}

}  // namespace app
