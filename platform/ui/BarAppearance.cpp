/*
 * Stores title attributes and background images by control state and pushes them onto a Button.
 * Reads return exactly what was set for a state; only the effective title attributes merge in the
 * normal state. The process-wide set is a per-process singleton.
 */
#include "platform/ui/BarAppearance.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"

namespace platform {

TitleTextAttributes BarItemAppearance::titleTextAttributes(unsigned state) const {
  auto it = titles_.find(state);
  return it == titles_.end() ? TitleTextAttributes{} : it->second;
}

// Replaces the state's whole entry, so passing only a colour drops a font set earlier for that
// state.
void BarItemAppearance::setTitleTextAttributes(TitleTextAttributes attributes, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  titles_[state] = std::move(attributes);
}

// Merges field by field: a red 17-point normal state and a selected state with only blue give blue
// at 17 points.
TitleTextAttributes BarItemAppearance::effectiveTitleTextAttributes(unsigned state) const {
  TitleTextAttributes out = titleTextAttributes(ControlState::Normal);
  TitleTextAttributes own = titleTextAttributes(state);
  if (own.foregroundColor) out.foregroundColor = own.foregroundColor;
  if (own.font) out.font = own.font;
  return out;
}

std::shared_ptr<Image> BarItemAppearance::backgroundImage(unsigned state) const {
  auto it = backgrounds_.find(state);
  return it == backgrounds_.end() ? nullptr : it->second;
}

void BarItemAppearance::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  backgrounds_[state] = std::move(image);
}

void BarItemAppearance::applyTo(Button& button) const {
  if (tintColor) button.setTintColor(*tintColor);
  for (const auto& [state, attributes] : titles_) {
    if (attributes.foregroundColor) button.setTitleColor(*attributes.foregroundColor, state);
  }
  // The label has one font for all states, so only the normal state's font is applied.
  if (auto font = effectiveTitleTextAttributes(ControlState::Normal).font) button.titleLabel()->setFont(*font);
  for (const auto& [state, image] : backgrounds_) button.setBackgroundImage(image, state);
  // A system button's default title colour is its tint, which may just have changed.
  button.titleLabel()->setTextColor(button.titleColorForState(button.state()));
}

Appearances& Appearances::current() { return Process::current().singleton<Appearances>(); }

}  // namespace platform
