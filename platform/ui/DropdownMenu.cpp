/*
 * Moves a menu between Closed, Open and Closing. Opening puts a cover over the window with the
 * list inside it, and buildOptions fills the list with buttons; a tap on one goes through select
 * to hideDropDown, and the cover and list are dropped when the fold ends. closeAtOnce takes the
 * same way out without the animation. Delegate calls may open, close or release the menu, so the
 * methods hold a reference to it and look at state_ again after a "will" call.
 */
#include "platform/ui/DropdownMenu.h"

#include <cmath>
#include <numbers>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// Takes the taps beside the open list, but not those on the menu's own title, so a
// second tap on the title closes the list as the first opened it.
class Cover : public Control {
 public:
  // The hole is the menu's rectangle at the moment of opening, in the cover's coordinates; it
  // doesn't follow a menu that moves later.
  Cover(Rect frame, Rect hole) : Control(frame), hole_(hole) {}
  bool pointInside(Point p) const override { return Control::pointInside(p) && !hole_.contains(p); }

 private:
  Rect hole_;
};
}  // namespace

DropdownMenu::DropdownMenu() { setUp(); }

DropdownMenu::DropdownMenu(Rect frame) : Control(frame) { setUp(); }

// The window holds the cover as a subview, so letting go of cover_ alone would leave it on the
// screen.
DropdownMenu::~DropdownMenu() { removeList(); }

void DropdownMenu::setUp() {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setTextAlignment(TextAlignment::Left);
  arrow_ = std::make_shared<ImageView>();
  arrow_->setUserInteractionEnabled(false);
  markAsPart(*titleLabel_);
  addSubview(titleLabel_);
  addSubview(arrow_);
  // The menu comes in as the argument, so the action captures nothing and can't keep its own menu
  // alive. A tap while the list is folding finds isShown() false and opens it again.
  addTarget(
      [](Control& c) {
        auto& menu = static_cast<DropdownMenu&>(c);
        if (menu.isShown())
          menu.hideDropDown();
        else
          menu.showDropDown();
      },
      ControlEvent::TouchUpInside);
}

void DropdownMenu::setTitle(std::string title) {
  CORV_ASSERT_MAIN_THREAD();
  titleLabel_->setText(std::move(title));
}

void DropdownMenu::setTitleEdgeInsets(EdgeInsets insets) {
  CORV_ASSERT_MAIN_THREAD();
  titleInsets_ = insets;
  setNeedsLayout();
}

void DropdownMenu::setRotateIcon(std::shared_ptr<Image> image) {
  CORV_ASSERT_MAIN_THREAD();
  arrow_->setImage(std::move(image));
}

void DropdownMenu::setRotateIconSize(Size size) {
  CORV_ASSERT_MAIN_THREAD();
  arrowSize_ = size;
  setNeedsLayout();
}

void DropdownMenu::setRotateIconMarginRight(double margin) {
  CORV_ASSERT_MAIN_THREAD();
  arrowMargin_ = margin;
  setNeedsLayout();
}

void DropdownMenu::layoutSubviews() {
  Size size = bounds().size;
  // Set through bounds and centre: the arrow may be turned, and a turned view's frame is its outline.
  arrow_->setBounds({0, 0, arrowSize_.width, arrowSize_.height});
  // In a menu 200 wide with the default arrow (15 wide, margin 7.5) the centre is at x = 185 and
  // the title's area ends at 177.5, before its insets.
  arrow_->setCenter({size.width - arrowMargin_ - arrowSize_.width / 2, size.height / 2});
  double titleRight = size.width - arrowMargin_ - arrowSize_.width;
  titleLabel_->setFrame(Rect{0, 0, std::max(0.0, titleRight), size.height}.inset(titleInsets_));
}

void DropdownMenu::showDropDown() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ == State::Open) return;
  Window* window = this->window();
  if (!window || isHidden()) return;
  // Throws std::bad_weak_ptr unless a shared_ptr owns the menu, so a menu must be made with
  // make_shared or the like before it is opened.
  auto keep = shared_from_this();
  // The fold's end will find a newer generation_ and leave without cleaning up, so the old cover
  // and list must go here.
  if (state_ == State::Closing) removeList();
  ++generation_;
  state_ = State::Open;
  if (auto d = delegate()) d->dropdownMenuWillShow(*this);
  if (state_ != State::Open || !this->window()) return;  // the delegate closed it again

  cover_ = std::make_shared<Cover>(window->bounds(), convertRectToView(bounds(), nullptr));
  cover_->setAccessibilityIdentifier("dropdownMenuCover");
  // The menu owns the cover, so a strong reference in its action would make a cycle.
  std::weak_ptr<View> weak = weak_from_this();
  cover_->addTarget(
      [weak](Control&) {
        if (auto self = std::static_pointer_cast<DropdownMenu>(weak.lock())) self->hideDropDown();
      },
      ControlEvent::TouchUpInside);
  list_ = std::make_shared<View>();
  // The rows keep their full frames; clipping them to the list's changing height is what makes
  // them unfold and fold.
  list_->setClipsToBounds(true);
  list_->setBackgroundColor(optionBgColor);
  cover_->addSubview(list_);
  this->window()->addSubview(cover_);
  buildOptions();
  // Unfolds from under the title.
  Rect full = list_->frame();
  list_->setFrame({full.origin, {full.width(), 0}});

  unsigned generation = generation_;
  auto unfold = [this, full] {
    arrow_->setTransform(Transform::rotation(std::numbers::pi));
    list_->setFrame(full);
  };
  View::animateWithDuration(animateTime, unfold, [weak, generation](bool) {
    auto self = std::static_pointer_cast<DropdownMenu>(weak.lock());
    // A list closed before it is fully out therefore never reports "did show".
    if (!self || self->generation_ != generation) return;
    if (auto d = self->delegate()) d->dropdownMenuDidShow(*self);
  });
}

void DropdownMenu::buildOptions() {
  // Goes over a copy, because removing a view changes the list of subviews.
  for (auto& v : std::vector<std::shared_ptr<View>>(list_->subviews())) v->removeFromSuperview();
  options_.clear();
  // The list hangs from the menu's bottom edge at the menu's width, so its place is worked out in
  // window coordinates.
  Rect place = convertRectToView(bounds(), nullptr);
  double y = 0;
  if (auto source = dataSource()) {
    int count = source->numberOfOptionsInDropdownMenu(*this);
    for (int i = 0; i < count; ++i) {
      double height = source->heightForOptionAtIndex(*this, i);
      if (height <= 0) height = bounds().size.height;
      if (i > 0) {
        // Lines go between rows, not around them: three rows of 40 with a 0.5 line start at 0,
        // 40.5 and 81, and the list is 121 high.
        auto line = std::make_shared<View>(Rect{0, y, place.width(), optionLineHeight});
        line->setBackgroundColor(optionLineColor);
        line->setUserInteractionEnabled(false);
        list_->addSubview(line);
        y += optionLineHeight;
      }
      auto option = std::make_shared<Button>(Rect{0, y, place.width(), height});
      option->setTitle(source->titleForOptionAtIndex(*this, i), ControlState::Normal);
      option->setTitleColor(optionTextColor, ControlState::Normal);
      option->titleLabel()->setFont(optionFont);
      option->setBackgroundColor(optionBgColor);
      option->setTag(i);
      std::weak_ptr<View> weak = weak_from_this();
      option->addTarget(
          [weak, i](Control&) {
            if (auto self = std::static_pointer_cast<DropdownMenu>(weak.lock())) self->select(i);
          },
          ControlEvent::TouchUpInside);
      list_->addSubview(option);
      options_.push_back(option);
      y += height;
    }
  }
  // A reload during the fold keeps the height at 0, so the list doesn't spring open again.
  list_->setFrame({place.minX(), place.maxY(), place.width(), state_ == State::Open ? y : 0});
}

void DropdownMenu::reloadOptionsData() {
  CORV_ASSERT_MAIN_THREAD();
  // With no list out there is nothing to refresh; the next opening asks the data source anyway.
  if (list_) buildOptions();
}

void DropdownMenu::select(int index) {
  // Ignores a tap that arrives while the list folds, and an index past the end after a reload to
  // fewer options.
  if (state_ != State::Open || index >= static_cast<int>(options_.size())) return;
  auto keep = shared_from_this();
  // Copied, since the delegate may reload the options and so drop the button the title came from.
  std::string title = options_[static_cast<std::size_t>(index)]->currentTitle();
  setTitle(title);
  if (auto d = delegate()) d->didSelectOptionAtIndex(*this, index, title);
  // Does nothing if the delegate has already closed the menu.
  hideDropDown();
}

void DropdownMenu::hideDropDown() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ != State::Open) return;
  auto keep = shared_from_this();
  // Raised before the delegate is called, so an unfold still running can't report "did show" for a
  // closing list.
  ++generation_;
  state_ = State::Closing;
  // The screen takes touches again at once, while the list folds.
  if (cover_) cover_->setUserInteractionEnabled(false);
  if (auto d = delegate()) d->dropdownMenuWillHide(*this);
  if (state_ != State::Closing) return;  // the delegate opened it again, or it went
  unsigned generation = generation_;
  std::weak_ptr<View> weak = weak_from_this();
  auto fold = [this] {
    arrow_->setTransform(Transform::identity());
    if (list_) {
      Rect r = list_->frame();
      list_->setFrame({r.origin.x, r.origin.y, r.size.width, 0});
    }
  };
  View::animateWithDuration(animateTime, fold, [weak, generation](bool) {
    auto self = std::static_pointer_cast<DropdownMenu>(weak.lock());
    // A reopening or closeAtOnce during the fold has already taken this list away; going on would
    // remove the new one.
    if (!self || self->generation_ != generation) return;
    self->removeList();
    self->state_ = State::Closed;
    if (auto d = self->delegate()) d->dropdownMenuDidHide(*self);
  });
}

// From Open the delegate hears "will hide" and "did hide"; from Closing just "did hide", as the
// first was sent when the fold began and the fold's own end is now void. The Closed check makes a
// second call harmless, as when a hidden menu then leaves its window.
void DropdownMenu::closeAtOnce(bool tellDelegate) {
  if (state_ == State::Closed) return;
  bool wasOpen = state_ == State::Open;
  ++generation_;
  state_ = State::Closed;
  arrow_->setTransform(Transform::identity());
  removeList();
  if (!tellDelegate) return;
  auto d = delegate();
  if (!d) return;
  if (wasOpen) d->dropdownMenuWillHide(*this);
  d->dropdownMenuDidHide(*this);
}

// Taking the cover from the window takes the list with it. Can be called with nothing out.
void DropdownMenu::removeList() {
  if (cover_) cover_->removeFromSuperview();
  cover_.reset();
  list_.reset();
  options_.clear();
}

void DropdownMenu::setHidden(bool hidden) {
  Control::setHidden(hidden);
  if (hidden) closeAtOnce(true);
}

void DropdownMenu::didMoveToWindow() {
  Control::didMoveToWindow();
  // This also runs when the menu enters a window, which must not close anything.
  if (!window()) closeAtOnce(true);
}

void DropdownMenu::describeState(std::vector<std::string>& words) const {
  Control::describeState(words);
  // A folding list no longer counts as open.
  if (state_ == State::Open) words.push_back("open");
}

}  // namespace platform
