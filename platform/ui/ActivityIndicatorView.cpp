/*
 * Sizes a spinner by its style and keeps its hidden state in step with whether it spins and
 * whether it hides when stopped.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  double side = style == ActivityIndicatorViewStyle::WhiteLarge || style == ActivityIndicatorViewStyle::Large ? 37 : 20;
  setFrame({0, 0, side, side});
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  CORV_ASSERT_MAIN_THREAD();
  hidesWhenStopped_ = hides;
  // A spinning view stays visible and applies the setting at its next stop; an idle one follows it
  // now, so false reveals a stopped spinner.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  CORV_ASSERT_MAIN_THREAD();
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  CORV_ASSERT_MAIN_THREAD();
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (animating_) words.push_back("spinning");
}

}  // namespace platform
