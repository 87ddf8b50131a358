/*
 * Shows a text as a rounded black box that removes itself. The work runs in one pass: the text is
 * measured, the label is fitted, the box is sized around the label and placed, and a delayed block
 * then fades and removes it. The overload without a view only looks up the top window and passes
 * it on. The timer holds the box weakly, so the view hierarchy and the caller decide how long it
 * lives.
 */
#include "channel/core/ui/CXRMessage.h"

#include "channel/core/ui/CXRWindowManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Rect;
using platform::Size;

std::shared_ptr<platform::View> CXRMessage::showMessage(std::optional<std::string> text,
                                                        const std::shared_ptr<platform::View>& superView) {
  CORV_ASSERT_MAIN_THREAD();
  if (!text || !superView) return nullptr;
  auto background = std::make_shared<platform::View>();
  background->setBackgroundColor(platform::Color::rgba(0, 0, 0, 1));
  background->setAlpha(1);
  background->layer().cornerRadius = 5;
  background->setClipsToBounds(true);
  background->setAccessibilityIdentifier("CXRMessage");
  // The box is added without a frame because its size depends on the fitted label; the frame is
  // set further down.
  superView->addSubview(background);

  const auto font = platform::Font::boldSystemFontOfSize(kFontSize);
  const double viewWidth = superView->bounds().size.width;
  const double viewHeight = superView->bounds().size.height;
  auto label = std::make_shared<platform::Label>();
  const double measured = getWidthWithText(*text, font.lineHeight(), kFontSize);
  double labelWidth = measured;
  // In a view 375 points wide the limit is 335: a measured width of 500 is cut to 335 and may wrap
  // over any number of lines, while 120 stays as it is.
  if (measured > viewWidth - 40) {
    labelWidth = viewWidth - 40;
    label->setNumberOfLines(0);
  }
  // The origin is the box's inner padding, and the height of 0 is only a start value that
  // sizeToFit replaces.
  label->setFrame(Rect{10, 10, labelWidth, 0});
  // The text is moved away here, so it has to be measured before this line.
  label->setText(std::move(*text));
  label->setTextColor(platform::Color::white());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clear());
  label->setFont(font);
  // Sizing to fit wraps at the width just set, so a long text keeps its 40-point margin.
  label->sizeToFit();
  background->addSubview(label);

  const Size fitted = label->frame().size;
  // Twice the 10-point padding is added each way. A label of 100 × 20 in a view of 375 × 667 gives
  // a box of 120 × 40 at x = 127.5 and y = 627 / 3 * 2 = 418, with two thirds of the free height
  // above it.
  const double boxWidth = fitted.width + 20;
  const double boxHeight = fitted.height + 20;
  background->setFrame(Rect{(viewWidth - boxWidth) / 2, (viewHeight - boxHeight) / 3 * 2, boxWidth, boxHeight});

  // The fade starts after the delay, so the toast is on screen, whole, until then.
  std::weak_ptr<platform::View> weak = background;
  platform::after(platform::seconds(kDelay), [weak] {
    auto box = weak.lock();
    // The box may have been removed and released during the delay; then there is nothing to fade.
    if (!box) return;
    platform::View::animateWithDuration(
        kFadeDuration, 0, platform::AnimationOptions::AllowUserInteraction, [box] { box->setAlpha(0); },
        [weak](bool) {
          // The completion flag is ignored, so the box is removed even when the fade was cut
          // short.
          if (auto done = weak.lock()) done->removeFromSuperview();
        });
  });
  return background;
}

std::shared_ptr<platform::View> CXRMessage::showMessage(std::optional<std::string> text) {
  CORV_ASSERT_MAIN_THREAD();
  if (!text) return nullptr;
  // A null window needs no check here, since the other overload answers null for it.
  return showMessage(std::move(text), CXRWindowManager::topWindow());
}

double CXRMessage::getWidthWithText(std::string_view text, double height, double fontSize) {
  const auto font = platform::Font::systemFontOfSize(fontSize <= 0 ? 13 : fontSize);
  return font.sizeOfText(text.empty() ? std::string_view("无") : text, Size{0, height}).width;
}

}  // namespace channel
