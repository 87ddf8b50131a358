/*
 * Keeps the selected index, the bar and the one child view on screen in step. A tap comes from the
 * bar through onTap to playerTapped, which asks the delegate and calls setSelectedIndex; that
 * swaps the views between the appearance calls and then updates the bar's visibility. Before the
 * view is loaded, selection changes are just recorded, and loadView puts in the child selected by
 * then.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace platform {

TabBarController::TabBarController() : bar_(std::make_shared<TabBar>()) {
  bar_->onTap = [this](std::size_t index) { playerTapped(index); };
}

TabBarController::~TabBarController() {
  // The bar holds plain pointers to the tabs' items, and tabs_ is destroyed before bar_, so the
  // bar must let go of them here. onTap captures this and is cleared because the bar is shared and
  // may outlive the controller.
  bar_->setItems({});
  bar_->onTap = nullptr;
}

ViewController* TabBarController::selectedViewController() const {
  return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const {
  if (auto* s = selectedViewController()) return {s};
  return {};
}

void TabBarController::loadView() {
  auto container = std::make_shared<View>(Screen::mainScreen().bounds());
  container->setBackgroundColor(Color::white());
  setView(container);
  container->addSubview(bar_);
  if (auto* s = selectedViewController()) container->insertSubviewBelow(s->view(), bar_.get());
  layoutChildViews();
}

// Uses the bar's present frame, so layoutChildViews places the bar first. In a view 812 high with
// a bottom safe area of 34, the bar takes 49 + 34 = 83 and the child gets 729; with the bar hidden
// it gets the full bounds.
Rect TabBarController::contentFrame() const {
  auto v = viewIfLoaded();
  Rect b = v ? v->bounds() : Screen::mainScreen().bounds();
  if (bar_->isHidden()) return b;
  return {b.minX(), b.minY(), b.width(), b.height() - bar_->frame().height()};
}

void TabBarController::layoutChildViews() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  double h = TabBar::kHeight + Screen::mainScreen().safeAreaInsets().bottom;
  bar_->setFrame({0, b.height() - h, b.width(), h});
  if (auto* s = selectedViewController(); s && s->isViewLoaded()) s->view()->setFrame(contentFrame());
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
  CORV_ASSERT_MAIN_THREAD();
  ViewController* old = selectedViewController();
  bool shown = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  std::vector<TabBarItem*> items;
  for (auto& c : controllers) items.push_back(&c->tabBarItem());
  bar_->setItems(items);
  // Holds the old controllers to the end of the call, since old is a plain pointer and still gets
  // its appearance calls below.
  auto previous = std::move(tabs_);
  tabs_ = std::move(controllers);
  for (auto& c : tabs_)
    if (c->parentViewController() != this) addChildViewController(c);
  // The index is kept when it still fits: index 1 stays 1 among three new tabs, while index 3
  // becomes 0.
  selected_ = selected_ < tabs_.size() ? selected_ : 0;
  ViewController* now = selectedViewController();
  if (isViewLoaded() && old != now) {
    if (shown && old) old->beginAppearanceTransition(false, false);
    if (now) view()->insertSubviewBelow(now->view(), bar_.get());
    if (shown && now) now->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (shown && old) old->endAppearanceTransition();
    if (shown && now) now->endAppearanceTransition();
  }
  // Dropped controllers leave their parent after the swap, so an old one on screen has finished
  // disappearing while still a child.
  for (auto& c : previous)
    if (std::find(tabs_.begin(), tabs_.end(), c) == tabs_.end()) {
      c->willMoveToParentViewController(nullptr);
      c->removeFromParentViewController();
    }
  bar_->setSelectedIndex(selected_);
  updateTabBarVisibility();
}

void TabBarController::setSelectedViewController(ViewController* controller) {
  CORV_ASSERT_MAIN_THREAD();
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].get() == controller) setSelectedIndex(i);
}

void TabBarController::setSelectedIndex(std::size_t index) {
  CORV_ASSERT_MAIN_THREAD();
  if (index >= tabs_.size() || index == selected_) return;
  ViewController* from = selectedViewController();
  ViewController* to = tabs_[index].get();
  // Set before the appearance calls, so code they run already sees the new tab as selected.
  selected_ = index;
  bar_->setSelectedIndex(index);
  if (!isViewLoaded()) return;
  bool shown = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  // Holds the new controller should a callback replace the tabs during the switch.
  auto keep = tabs_[index];
  if (shown && from) from->beginAppearanceTransition(false, false);
  auto tv = to->view();
  tv->setFrame(contentFrame());
  view()->insertSubviewBelow(tv, bar_.get());
  if (shown) to->beginAppearanceTransition(true, false);
  if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
  if (shown && from) from->endAppearanceTransition();
  if (shown) to->endAppearanceTransition();
  updateTabBarVisibility();
}

void TabBarController::playerTapped(std::size_t index) {
  if (index >= tabs_.size()) return;
  auto target = tabs_[index];
  auto delegate = delegate_.lock();
  // A refusal returns before anything changes, so the bar still shows the old selection.
  if (delegate && !delegate->shouldSelectViewController(*this, *target)) return;
  if (index == selected_) {
    if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewControllerAnimated(true);
  } else {
    setSelectedIndex(index);
  }
  if (delegate) delegate->didSelectViewController(*this, *target);
}

void TabBarController::updateTabBarVisibility() {
  bool hide = false;
  // The whole stack counts, not just its top: a controller pushed above one that hides the bar
  // leaves it hidden.
  if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController()))
    for (auto& c : nav->viewControllers()) hide |= c->hidesBottomBarWhenPushed();
  if (hide == bar_->isHidden()) return;
  bar_->setHidden(hide);
  if (auto* s = selectedViewController(); s && s->isViewLoaded() && isViewLoaded()) s->view()->setFrame(contentFrame());
}

}  // namespace platform
