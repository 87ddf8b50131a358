// NavigationController: a stack of controllers, the top one shown under a navigation
// bar. Push and pop call the hooks in the system's order when the stack is on screen:
//   push:  A viewWillDisappear, B viewWillAppear, A viewDidDisappear, B viewDidAppear
//   pop:   B viewWillDisappear, A viewWillAppear, B viewDidDisappear, A viewDidAppear
// (animated ones finish after kTransitionDuration). A new push or pop first finishes
// a transition still under way. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
  virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  // Pushing a controller that is already in a stack (or has a parent) is refused.
  virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // Nullptr when only the root is left.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The controller the top one presents, else the top one.
  ViewController* visibleViewController() const;

  NavigationBar& navigationBar() { return *bar_; }
  bool isNavigationBarHidden() const { return bar_->isHidden(); }
  void setNavigationBarHidden(bool hidden, bool animated);
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadView() override;

 protected:
  void layoutChildViews() override;
  std::vector<ViewController*> childrenForAppearance() const override;
  bool managesChildAppearance() const override { return true; }

 private:
  // Moves from the shown top to the new top; `leaving` are taken off the stack.
  void transition(ViewController* from, ViewController* to, bool animated,
                  std::vector<std::shared_ptr<ViewController>> leaving);
  void finishTransition();
  void installView(ViewController& controller);
  void refreshBar();
  bool onScreen() const;

  std::shared_ptr<NavigationBar> bar_;
  std::vector<std::shared_ptr<ViewController>> stack_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::function<void()> pending_;
  std::uint64_t transitionId_ = 0;
};

}  // namespace platform
