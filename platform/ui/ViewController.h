// ViewController: manages one view (loaded on first access: loadView, then
// viewDidLoad) and calls the appearance hooks in the system's order as it is shown
// in a window, presented, dismissed, pushed, popped or selected:
//   present (full screen):  B viewDidLoad, A viewWillDisappear, B viewWillAppear,
//                           B viewDidAppear, A viewDidDisappear
//   dismiss:                B viewWillDisappear, A viewWillAppear, A viewDidAppear,
//                           B viewDidDisappear
// Sheets (the default style) and over-full-screen presentations leave the presenting
// controller on screen, so it gets no hooks. Animated transitions finish after
// kTransitionDuration on the process clock, and no window takes a touch meanwhile;
// others finish at once. Child controllers
// whose views are inside this one's follow its appearance, and appear or disappear by
// themselves when their views enter or leave a window while the parent is shown.
//
// Controllers live in std::shared_ptrs: a controller owns its view, its children and
// the controller it presents; the links back (parent, presenting) are non-owning.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

class NavigationController;
class TabBarController;
class View;
class Window;

// Raw values as the system's.
enum class ModalPresentationStyle {
  Automatic = -2,  // a sheet
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
};

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  static constexpr Duration kTransitionDuration = seconds(0.35);

  ViewController();
  // Loads its view from the nib of that name (see Nib) when one is registered.
  explicit ViewController(std::string nibName);
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  std::string className() const;

  // The view.
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  void loadViewIfNeeded();
  const std::string& nibName() const { return nibName_; }
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  // Title and bar items. Setting the title sets the items' titles too.
  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);
  NavigationItem& navigationItem() { return navigationItem_; }
  TabBarItem& tabBarItem() { return tabBarItem_; }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  // Set by the storyboard that made this controller.
  std::string storyboardIdentifier;

  // Children.
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController*) {}
  virtual void didMoveToParentViewController(ViewController*) {}
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  ViewController* parentViewController() const { return parent_; }
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // Presentation. A controller presents from the top of its parent chain; presenting
  // while that one already presents, or while its view is not in a window, or
  // presenting a controller that is already presented or has a parent, is refused
  // with a log line (the completion is not called), as the phone does.
  ModalPresentationStyle modalPresentationStyle() const { return style_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { style_ = style; }
  virtual void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                     std::function<void()> completion = {});
  // Dismisses what this controller presents (and everything above it), or, when it
  // presents nothing, asks the controller that presented it (or its parent chain's)
  // to dismiss it. Refused with a log line while the presenter or any controller
  // above it is still on its way in or out. Answers whether the dismissal began (or,
  // not animated, took place): a screen that goes only counts as gone when it did.
  virtual bool dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  ViewController* presentingViewController() const;
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }

  // Appearance.
  Appearance appearance() const { return appearance_; }
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // Rotation answers, asked by containers and the application.
  virtual bool shouldAutorotate() const { return true; }
  virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::AllButUpsideDown; }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return InterfaceOrientation::Portrait;
  }

  Responder* nextResponder() const override;

 protected:
  // Children whose appearance follows this controller's: by default those whose
  // views are inside this one's.
  virtual std::vector<ViewController*> childrenForAppearance() const;
  // Containers that place their children's views themselves drive the children's
  // appearance explicitly.
  virtual bool managesChildAppearance() const { return false; }
  // Containers place their children's views here, before viewWillLayoutSubviews.
  virtual void layoutChildViews() {}
  // Runs finish at once, or after kTransitionDuration (counted by the Animator).
  static void runTransition(bool animated, std::function<void()> finish);

 private:
  friend class View;
  friend class Window;

  void viewWillMoveToWindow(Window* newWindow);
  void viewDidMoveToWindow(Window* oldWindow);
  // This controller and the controllers it presents that are on screen, bottom first.
  void collectVisibleControllers(std::vector<ViewController*>& out);
  void removePresentedViews();
  ViewController* presentationContext();
  bool coversPresenter() const;
  bool dismissPresented(bool animated, std::function<void()> completion);

  std::shared_ptr<View> view_;
  std::string nibName_;
  std::string title_;
  NavigationItem navigationItem_;
  TabBarItem tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  ModalPresentationStyle style_ = ModalPresentationStyle::Automatic;
  bool transitioning_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  bool autoAppearance_ = false;
  // Where this controller's view was before a full-screen presentation covered it.
  std::weak_ptr<View> coveredSuperview_;
  std::size_t coveredIndex_ = 0;
};

}  // namespace platform
