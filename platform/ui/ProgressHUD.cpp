/*
 * Covers a view with an overlay whose dark central box holds a spinner and two labels, and moves
 * it between Hidden, Shown and Hiding. A hide passes through Hiding to finishHiding, which
 * detaches the overlay and runs the completion block, at once or when the fade ends. A generation
 * counter, raised when a show or hide starts, marks the end of an older fade as stale. A delayed
 * hide waits in a single timer that a newer show or hide cancels. Mode and text changes pass
 * through refreshParts, which requests the layout.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"

namespace platform {

namespace {
constexpr double kMargin = 20;
constexpr double kSpacing = 4;
// The box never grows wider than the view less this margin on each side.
constexpr double kOuterMargin = 20;
}  // namespace

ProgressHUD::ProgressHUD() {
  setBackgroundColor(Color::clear());
  bezel_ = std::make_shared<View>();
  bezel_->setBackgroundColor(Color::rgba(0, 0, 0, 0.8));
  bezel_->layer().cornerRadius = 5;
  bezel_->setClipsToBounds(true);
  indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
  label_ = std::make_shared<Label>();
  label_->setFont(Font::boldSystemFontOfSize(16));
  label_->setTextColor(Color::white());
  label_->setTextAlignment(TextAlignment::Center);
  detailsLabel_ = std::make_shared<Label>();
  detailsLabel_->setFont(Font::boldSystemFontOfSize(12));
  detailsLabel_->setTextColor(Color::white());
  detailsLabel_->setTextAlignment(TextAlignment::Center);
  detailsLabel_->setNumberOfLines(0);
  bezel_->addSubview(indicator_);
  bezel_->addSubview(label_);
  bezel_->addSubview(detailsLabel_);
  addSubview(bezel_);
  // Transparent from the start, so the first animated show has something to fade from.
  setAlpha(0);
  refreshParts();
}

ProgressHUD::~ProgressHUD() {
  if (hideTimer_) Dispatch::current().cancel(hideTimer_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const View& view) {
  CORV_ASSERT_MAIN_THREAD();
  const auto& subs = view.subviews();
  // Searched from the end, so the frontmost one wins. One that is still fading out counts as well.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it); hud && hud->state_ != State::Hidden) return hud;
  return nullptr;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  if (!view) return nullptr;
  // A HUD caught in its fade-out is taken up again rather than joined by a second one.
  auto hud = HUDForView(*view);
  if (!hud) {
    hud = std::make_shared<ProgressHUD>();
    view->addSubview(hud);
  } else {
    // Over anything added since, as a new overlay would be.
    view->bringSubviewToFront(hud.get());
  }
  hud->showAnimated(animated);
  return hud;
}

bool ProgressHUD::hideHUDForView(const View& view, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  auto hud = HUDForView(view);
  // One already fading out gives false, as this call would hide nothing new.
  if (!hud || hud->state_ != State::Shown) return false;
  hud->hideAnimated(animated);
  return true;
}

void ProgressHUD::showAnimated(bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  cancelPendingHide();
  // Makes a fade-out under way stale, so its end cannot remove the HUD that is being shown again.
  ++generation_;
  // Set before refreshParts, which does not start the spinner while the state is Hidden.
  state_ = State::Shown;
  setHidden(false);
  refreshParts();
  if (animated)
    View::animateWithDuration(animationDuration, [this] { setAlpha(1); });
  else
    setAlpha(1);
}

void ProgressHUD::hideAnimated(bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  cancelPendingHide();
  if (state_ == State::Hidden) return;
  if (state_ == State::Hiding && animated) return;  // already fading
  // An unanimated call during a fade gets here too: the raised generation silences the fade's own
  // ending, and the hide finishes at once.
  ++generation_;
  state_ = State::Hiding;
  if (!animated) {
    finishHiding();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  unsigned generation = generation_;
  View::animateWithDuration(animationDuration, [this] { setAlpha(0); }, [weak, generation](bool) {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    // If the hide raised the generation to 2 and a show during the fade made it 3, this callback
    // still holds 2 and leaves the HUD up.
    if (self && self->generation_ == generation) self->finishHiding();
  });
}

void ProgressHUD::hideAnimated(bool animated, double delay) {
  CORV_ASSERT_MAIN_THREAD();
  if (delay <= 0) {
    hideAnimated(animated);
    return;
  }
  // A new delay replaces the old one; the two do not add up. The state stays as it is until the
  // timer fires.
  cancelPendingHide();
  if (state_ == State::Hidden) return;
  std::weak_ptr<View> weak = weak_from_this();
  hideTimer_ = after(seconds(delay), [weak, animated] {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (!self) return;
    // The timer is spent, so its id is cleared before hideAnimated would try to cancel it.
    self->hideTimer_ = 0;
    self->hideAnimated(animated);
  });
}

void ProgressHUD::cancelPendingHide() {
  if (!hideTimer_) return;
  Dispatch::current().cancel(hideTimer_);
  hideTimer_ = 0;
}

void ProgressHUD::finishHiding() {
  // The owner may drop its last reference in the completion block.
  auto keep = weak_from_this().lock();
  state_ = State::Hidden;
  setAlpha(0);
  indicator_->stopAnimating();
  removeFromSuperview();
  // Runs last, when the HUD is already hidden and detached. Calling a copy lets the block replace
  // completionBlock while it runs.
  if (auto done = completionBlock) done();
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  CORV_ASSERT_MAIN_THREAD();
  mode_ = mode;
  refreshParts();
}

void ProgressHUD::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  label_->setText(std::move(text));
  refreshParts();
}

void ProgressHUD::setDetailsText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  detailsLabel_->setText(std::move(text));
  refreshParts();
}

void ProgressHUD::refreshParts() {
  bool spinner = mode_ == ProgressHUDMode::Indeterminate;
  if (spinner && state_ != State::Hidden)
    indicator_->startAnimating();
  else if (!spinner)
    indicator_->stopAnimating();
  // A label without text is hidden, and layoutSubviews then gives it neither a row nor spacing.
  label_->setHidden(label_->text().empty());
  detailsLabel_->setHidden(detailsLabel_->text().empty());
  setNeedsLayout();
}

void ProgressHUD::didMoveToSuperview() {
  if (auto* parent = superview()) setFrame(parent->bounds());
}

void ProgressHUD::layoutSubviews() {
  // Over the visible part of the view, which for a scrolled list is its bounds.
  if (auto* parent = superview(); parent && frame() != parent->bounds()) setFrame(parent->bounds());
  // In a view 320 wide, text gets at most 320 - 40 - 40 = 240. The floor of 0 serves views
  // narrower than 80.
  double maxText = std::max(0.0, bounds().size.width - 2 * kOuterMargin - 2 * kMargin);
  std::vector<View*> rows;
  if (mode_ == ProgressHUDMode::Indeterminate) rows.push_back(indicator_.get());
  if (!label_->isHidden()) rows.push_back(label_.get());
  if (!detailsLabel_->isHidden()) rows.push_back(detailsLabel_.get());
  double width = 0, height = 0;
  std::vector<Size> sizes;
  for (View* row : rows) {
    // The spinner keeps its present size; labels are measured against maxText and capped to it
    // below.
    Size s = row == indicator_.get() ? row->bounds().size : row->sizeThatFits({maxText, 0});
    s.width = std::min(s.width, maxText);
    sizes.push_back(s);
    width = std::max(width, s.width);
    height += s.height;
  }
  // Three rows have two gaps, adding 8. Without the check, size() - 1 would wrap round for no
  // rows.
  if (!rows.empty()) height += kSpacing * static_cast<double>(rows.size() - 1);
  // A 37 by 37 spinner over a 100 by 20 label gives 100 by 61, so a box of 140 by 101.
  Size box{width + 2 * kMargin, height + 2 * kMargin};
  // A spinner alone sits in a square box.
  if (mode_ == ProgressHUDMode::Indeterminate) box.width = std::max(box.width, box.height);
  bezel_->setFrame({(bounds().size.width - box.width) / 2, (bounds().size.height - box.height) / 2, box.width,
                    box.height});
  double y = kMargin;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row frames are relative to the box, each centred across it.
    rows[i]->setFrame({(box.width - sizes[i].width) / 2, y, sizes[i].width, sizes[i].height});
    y += sizes[i].height + kSpacing;
  }
}

void ProgressHUD::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (state_ == State::Hiding) words.push_back("hiding");
}

}  // namespace platform
