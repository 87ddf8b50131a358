// ProgressHUD: an activity overlay shown over a view while work runs: a rounded box
// centred over the view with a spinner, a text, or both, that covers the whole view
// and takes its touches so the player cannot start the work twice. A view has at
// most one: showing over a view that already has one hands that one back (shown
// again, its pending hide cancelled), so every show is undone by one hide. Showing
// and hiding fade over the process clock (animationDuration); a hide may wait a
// delay first. Once hidden the overlay leaves the view. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Queue.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

enum class ProgressHUDMode {
  Indeterminate,  // a spinner, with the text under it when there is one
  Text,           // the text alone
};

class ProgressHUD : public View {
 public:
  ProgressHUD();
  ~ProgressHUD() override;

  // The overlay of `view`, shown (and added when it has none). Null for a null view.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
  // The overlay over `view` (shown, or fading out), or null.
  static std::shared_ptr<ProgressHUD> HUDForView(const View& view);
  // Hides the overlay over `view`; false when it had none showing.
  static bool hideHUDForView(const View& view, bool animated);

  // Shows the overlay over its superview; cancels a hide that waits or fades.
  void showAnimated(bool animated);
  // Hides now, fading when animated, then leaves the superview and calls completionBlock.
  void hideAnimated(bool animated);
  // Hides after `delay` seconds; a later show or hide replaces the pending one.
  void hideAnimated(bool animated, double delay);

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  // The text under the spinner, or alone in text mode; empty shows none.
  const std::string& text() const { return label_->text(); }
  void setText(std::string text);
  // A second, smaller text under the first, wrapped over as many lines as it needs.
  const std::string& detailsText() const { return detailsLabel_->text(); }
  void setDetailsText(std::string text);

  // Parts, for fonts and colours.
  std::shared_ptr<View> bezelView() const { return bezel_; }
  std::shared_ptr<Label> label() const { return label_; }
  std::shared_ptr<Label> detailsLabel() const { return detailsLabel_; }
  std::shared_ptr<ActivityIndicatorView> indicator() const { return indicator_; }

  // Seconds a show or hide takes to fade.
  double animationDuration = 0.3;
  // Runs each time the overlay has finished hiding.
  std::function<void()> completionBlock;

  // Shown and not hiding or waiting to hide.
  bool isShowing() const { return state_ == State::Shown; }
  // A hide waits for its delay.
  bool hidePending() const { return hideTimer_ != 0; }

  void didMoveToSuperview() override;
  void layoutSubviews() override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  enum class State { Shown, Hiding, Hidden };
  void cancelPendingHide();
  void finishHiding();
  void refreshParts();

  State state_ = State::Hidden;
  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  // Bumped by every show and hide, so that the end of a superseded fade does nothing.
  unsigned generation_ = 0;
  TimerId hideTimer_ = 0;
  std::shared_ptr<View> bezel_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> detailsLabel_;
};

}  // namespace platform
