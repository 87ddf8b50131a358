/*
 * Builds the card of the phone forms and runs its buttons, toasts and commits. The constructor
 * creates the subviews and keeps weak references, as the view tree owns them; awakeFromNib
 * connects them later, because shared_from_this does not work during construction. Taps go to the
 * virtual sendCode and doCommit, and a derived form's commit returns through postCommit. closings_
 * counts the closings, which ties each answer to the showing that asked for it.
 */
#include "channel/center/mine/WCSuPhoneForm.h"

#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/login/WCCodeRequest.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

constexpr double kWidth = 300;
constexpr double kFieldHeight = 40;

}  // namespace

// `top` is where the code row starts, and the rest follows from it. With 100 the code row spans
// 100 to 140, the commit button 160 to 204, and the card ends at 250.
WCSuPhoneForm::WCSuPhoneForm(const std::string& title, const std::string& prefix, double top)
    : platform::View(Rect{0, 0, kWidth, top + 2 * kFieldHeight + 70}) {
  setBackgroundColor(Color::white());
  setAccessibilityIdentifier(prefix);
  UIViewExtension::setLayerCornerRadius(*this, 8);
  auto heading = UIViewExtension::labelWithFontSize(Rect{20, 12, kWidth - 70, 24}, 17, prefix + ".titleL");
  heading->setText(title);
  addSubview(heading);

  auto close = std::make_shared<platform::Button>(Rect{kWidth - 50, 8, 40, 30});
  close->setTitle("关闭", ControlState::Normal);
  close->setTitleColor(Color::darkGray(), ControlState::Normal);
  close->setAccessibilityIdentifier(prefix + ".closeBtn");
  addSubview(close);
  closeBtn_ = close;

  codeF = addField(kEnterCode, Rect{20, top, 160, kFieldHeight}, prefix + ".codeF");
  auto button = std::make_shared<platform::CountDownButton>(Rect{190, top, 90, kFieldHeight});
  button->setTitle(WCCodeRequest::kGetCodeTitle, ControlState::Normal);
  button->setTitleColor(Color::darkGray(), ControlState::Normal);
  button->setAccessibilityIdentifier(prefix + ".codeBtn");
  addSubview(button);
  codeBtn = button;

  auto commit = std::make_shared<platform::Button>(Rect{20, top + kFieldHeight + 20, kWidth - 40, 44});
  commit->setTitle("确定", ControlState::Normal);
  commit->setTitleColor(Color::white(), ControlState::Normal);
  commit->setBackgroundColor(Color::rgba(0x60 / 255.0, 0x36 / 255.0, 0xE7 / 255.0));
  commit->setAccessibilityIdentifier(prefix + ".commitBtn");
  addSubview(commit);
  commitBtn_ = commit;
}

// Derived forms add their fields in the constructor: awakeFromNib walks fields_ once, so a field
// added after it would get no delegate.
std::shared_ptr<platform::TextField> WCSuPhoneForm::addField(const std::string& placeholder, Rect frame,
                                                             const std::string& identifier) {
  auto field = std::make_shared<platform::TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setAccessibilityIdentifier(identifier);
  addSubview(field);
  fields_.push_back(field);
  return field;
}

void WCSuPhoneForm::awakeFromNib() {
  // The form owns the buttons through its subviews and the buttons own these handlers, so a strong
  // capture would be a cycle and the form would never be freed.
  std::weak_ptr<WCSuPhoneForm> weak = std::static_pointer_cast<WCSuPhoneForm>(shared_from_this());
  for (const auto& field : fields_)
    if (auto f = field.lock()) f->setDelegate(weak);
  if (auto button = codeBtn.lock())
    button->addTarget(
        [weak](platform::Control& sender) {
          // The static cast holds because this handler is attached to codeBtn alone.
          if (auto self = weak.lock())
            self->sendCode(std::static_pointer_cast<platform::CountDownButton>(sender.shared_from_this()));
        },
        platform::ControlEvent::TouchUpInside);
  if (auto commit = commitBtn_.lock())
    commit->addTarget(
        [weak](platform::Control&) {
          if (auto self = weak.lock()) self->doCommit();
        },
        platform::ControlEvent::TouchUpInside);
  if (auto close = closeBtn_.lock())
    close->addTarget(
        [weak](platform::Control&) {
          if (auto self = weak.lock()) self->doClose();
        },
        platform::ControlEvent::TouchUpInside);
}

// Needs the form to be owned by a shared_ptr already, so it cannot be called from a constructor.
void WCSuPhoneForm::toast(const std::string& text) { CXRMessage::showMessage(text, shared_from_this()); }

void WCSuPhoneForm::toastRefusal(const platform::Value& reply) {
  toast(reply.isNone() ? std::string(kServerError) : reply["b"].stringValue());
}

void WCSuPhoneForm::postCommit(const char* path, const platform::Value& parameters, std::function<void()> accepted) {
  std::weak_ptr<WCSuPhoneForm> weak = std::static_pointer_cast<WCSuPhoneForm>(shared_from_this());
  // Remembers which showing asked. If closings_ is 0 here and the user closes the form before the
  // answer, the handlers find 1 and neither toast nor close, even if the form has been opened
  // again by then.
  const unsigned showing = closings_;
  NetWorkManager::sharedInstance().PostCouponURL(
      path, parameters,
      [weak, showing, accepted = std::move(accepted)](const platform::Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        const bool closedSince = self->closings_ != showing;
        // A refusal leaves the form open with its fields untouched, so the user can correct the
        // input and commit again.
        if (!WCReplyEnvelope::formSucceeded(reply)) {
          if (!closedSince) self->toastRefusal(reply);
          return;
        }
        // Runs before doClose, so the page is updated while the form is still in place, and it
        // does not depend on closedSince, as the server has made the change.
        if (accepted) accepted();
        if (!closedSince) self->doClose();
      },
      [weak, showing](const platform::HttpError&) {
        if (auto self = weak.lock(); self && self->closings_ == showing) self->toast(kServerError);
      });
}

// Takes the superview to be the cover and removes it whole, so the form must sit in a view of its
// own and not directly in the page's view.
void WCSuPhoneForm::doClose() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = shared_from_this();  // the cover may hold the last reference
  // Each closing counts, whether by the button or after an accepted commit, so answers still on
  // their way are recognised as late.
  ++closings_;
  for (const auto& field : fields_)
    if (auto f = field.lock()) f->setText("");
  endEditing(true);
  if (auto cover = superview()) cover->removeFromSuperview();
  // Also detaches the form from the removed cover, so it can be put into a new one later.
  removeFromSuperview();
}

bool WCSuPhoneForm::textFieldShouldReturn(platform::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

void WCSuPhoneForm::touchesBegan(const platform::Touches&) { endEditing(true); }

}  // namespace channel
