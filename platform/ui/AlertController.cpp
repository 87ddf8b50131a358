/*
 * Collects actions and text fields, then turns them into a dimmed full-screen view holding one box
 * of labels, fields and buttons. loadView reads the title, message and both lists once, so what is
 * added after it has run gets no place in the box. Each button's tap leads to tapAction, which
 * dismisses the alert and performs the action from the dismissal's completion. Actions and buttons
 * refer to each other weakly, and the view tree owns the buttons.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace platform {

namespace {
constexpr double kRowHeight = 44;
constexpr double kFieldHeight = 30;
}  // namespace

void AlertAction::setEnabled(bool enabled) {
  CORV_ASSERT_MAIN_THREAD();
  enabled_ = enabled;
  // Before loadView there is no button to update; the stored flag is enough then, because loadView
  // copies it to the button it makes.
  if (auto b = button_.lock()) b->setEnabled(enabled);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  setModalPresentationStyle(ModalPresentationStyle::Custom);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  CORV_ASSERT_MAIN_THREAD();
  if (!action) return;
  // orderedActions places just the first cancel action it finds, so a second one would get no
  // button. It is refused here instead.
  if (action->style() == AlertActionStyle::Cancel &&
      std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a->style() == AlertActionStyle::Cancel; })) {
    log("ui", "UIAlertController can only have one action with a style of UIAlertActionStyleCancel; \"" +
                  action->title() + "\" was not added");
    return;
  }
  actions_.push_back(std::move(action));
}

void AlertController::addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure) {
  if (style_ != AlertControllerStyle::Alert) {
    log("ui", "Text fields can only be added to an alert controller of style UIAlertControllerStyleAlert");
    return;
  }
  auto field = std::make_shared<TextField>();
  field->borderStyle = TextBorderStyle::Line;
  field->setFont(Font::systemFontOfSize(13));
  // The handler runs after the defaults are set, so it can replace the border and font.
  if (configure) configure(*field);
  fields_.push_back(std::move(field));
}

// Other actions keep the order they were added in. Cancel, A, B gives A, B, Cancel; OK, Cancel
// gives Cancel, OK in an alert but stays OK, Cancel in an action sheet.
std::vector<std::shared_ptr<AlertAction>> AlertController::orderedActions() const {
  auto isCancel = [](const auto& a) { return a->style() == AlertActionStyle::Cancel; };
  std::vector<std::shared_ptr<AlertAction>> out;
  for (auto& a : actions_)
    if (!isCancel(a)) out.push_back(a);
  auto cancel = std::find_if(actions_.begin(), actions_.end(), isCancel);
  if (cancel != actions_.end()) {
    if (style_ == AlertControllerStyle::Alert && actions_.size() == 2)
      out.insert(out.begin(), *cancel);
    else
      out.push_back(*cancel);
  }
  return out;
}

std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) const {
  return action.button_.lock();
}

void AlertController::loadView() {
  Rect screen = Screen::mainScreen().bounds();
  auto dimming = std::make_shared<View>(screen);
  dimming->setBackgroundColor(Color::white(0, 0.4));
  setView(dimming);

  auto box = std::make_shared<View>();
  box->setBackgroundColor(Color::white(0.97, 1));
  box->layer().cornerRadius = 13;
  box->setClipsToBounds(true);
  double width = style_ == AlertControllerStyle::Alert ? kAlertWidth : screen.width() - 16;
  // y is the next free position from the top of the box. Each part moves it down, and its final
  // value is the height of the box, which is why the box gets its frame last.
  double y = 20;
  // An empty title or message adds neither a label nor its gap. In an alert 270 wide the text
  // wraps within 238.
  auto addLabel = [&](const std::string& text, Font font) {
    if (text.empty()) return;
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    Size s = label->sizeThatFits({width - 32, 0});
    label->setFrame({16, y, width - 32, s.height});
    box->addSubview(label);
    y += s.height + 4;
  };
  addLabel(title(), Font::systemFontOfSize(17, FontWeight::Semibold));
  addLabel(message_, Font::systemFontOfSize(13));
  for (auto& field : fields_) {
    y += 8;
    field->setFrame({16, y, width - 32, kFieldHeight});
    box->addSubview(field);
    y += kFieldHeight;
  }
  y += 16;
  auto ordered = orderedActions();
  // This counts actions of whatever style, so two without a cancel also share a row, each 135 wide
  // in an alert.
  bool sideBySide = style_ == AlertControllerStyle::Alert && ordered.size() == 2;
  // The tap handler lives in a button inside this controller's own view, so a strong pointer here
  // would keep the controller alive through itself.
  std::weak_ptr<ViewController> weak = weak_from_this();
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    auto action = ordered[i];
    auto button = std::make_shared<Button>(ButtonType::System);
    button->setTitle(action->title(), ControlState::Normal);
    button->setEnabled(action->isEnabled());
    if (sideBySide)
      button->setFrame({width / 2 * static_cast<double>(i), y, width / 2, kRowHeight});
    else
      button->setFrame({0, y + kRowHeight * static_cast<double>(i), width, kRowHeight});
    std::weak_ptr<AlertAction> weakAction = action;
    button->addTarget(
        [weak, weakAction](Control&) {
          auto self = std::static_pointer_cast<AlertController>(weak.lock());
          auto a = weakAction.lock();
          if (self && a) self->tapAction(a);
        },
        ControlEvent::TouchUpInside);
    action->button_ = button;
    box->addSubview(button);
  }
  // Two alert actions with no text or fields give 20 + 16 + 44 = 80; three give 20 + 16 + 132 =
  // 168.
  y += sideBySide ? kRowHeight : kRowHeight * static_cast<double>(ordered.size());
  if (style_ == AlertControllerStyle::Alert)
    box->setFrame({(screen.width() - width) / 2, (screen.height() - y) / 2, width, y});
  else
    box->setFrame({8, screen.height() - y - 8, width, y});
  dimming->addSubview(box);
}

void AlertController::viewDidAppear(bool) {
  if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

void AlertController::tapAction(const std::shared_ptr<AlertAction>& action) {
  if (!action->isEnabled()) return;
  // With no presenter there is no dismissal to wait for, so the action runs at once and the
  // handlers stay in place.
  if (!presentingViewController()) {
    action->perform();
    return;
  }
  // A second tap while the alert slides away must not run another action.
  if (isBeingDismissed()) return;
  // The alert is done once an action ran: dropping the handlers breaks the cycles of
  // handlers that hold their alert to read its text fields.
  auto keep = action;
  // The completion holds its own copies, so it does not need the controller to be alive. Handlers
  // are cleared after perform, because the tapped action is normally in this list too and would
  // otherwise have nothing left to run.
  auto actions = actions_;
  dismissViewControllerAnimated(true, [keep, actions] {
    keep->perform();
    for (auto& a : actions) a->handler_ = nullptr;
  });
}

}  // namespace platform
