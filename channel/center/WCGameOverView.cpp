/*
 * Draws a dimmed layer with a centred white panel that holds a title and a red message, laid out
 * once from the frame given to the constructor. Hit tests end at the view itself, so its empty
 * touch handlers receive what lands on the panel too.
 */
#include "channel/center/WCGameOverView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace channel {

WCGameOverView::WCGameOverView(platform::Rect frame) : platform::View(frame) { _initUI(); }

void WCGameOverView::_initUI() {
  setAccessibilityIdentifier("WCGameOverView");
  setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.2));

  constexpr double kPanel = 300;
  // In a 375 by 667 view the panel's origin is (37.5, 183.5).
  auto panel = std::make_shared<platform::View>(platform::Rect{
      {(bounds().size.width - kPanel) / 2, (bounds().size.height - kPanel) / 2}, {kPanel, kPanel}});
  panel->setBackgroundColor(platform::Color::white());
  panel->layer().cornerRadius = 8;
  panel->setClipsToBounds(true);
  addSubview(panel);

  auto title = std::make_shared<platform::Label>();
  title->setText(kTitle);
  title->setFont(platform::Font::systemFontOfSize(18));
  title->setTextColor(platform::Color::black());
  // Sizing comes first because the centre below uses the fitted height to put the title's top edge
  // at 15.
  title->sizeToFit();
  title->setCenter({kPanel / 2, 15 + title->bounds().size.height / 2});
  panel->addSubview(title);

  auto message = std::make_shared<platform::Label>(platform::Rect{{25, 100}, {250, 100}});
  message->setNumberOfLines(0);
  message->setTextAlignment(platform::TextAlignment::Center);
  message->setFont(platform::Font::systemFontOfSize(16));
  message->setTextColor(platform::Color::rgba(1, 0, 0));
  message->setText(kMessage);
  panel->addSubview(message);
}

platform::View* WCGameOverView::hitTest(platform::Point point) {
  if (isHidden() || !pointInside(point)) return nullptr;
  return this;
}

}  // namespace channel
