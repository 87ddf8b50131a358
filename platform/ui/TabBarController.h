// TabBarController: one child shown at a time, chosen by a tab bar at the bottom.
// Switching tabs on screen calls: A viewWillDisappear, B viewWillAppear,
// A viewDidDisappear, B viewDidAppear. A player's tap asks the delegate first and
// tells it after; tapping the selected tab of a navigation stack pops it to its root.
// The bar hides while the selected navigation stack holds a controller that hides
// the bottom bar when pushed. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
  virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
 public:
  TabBarController();
  ~TabBarController() override;

  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  std::size_t selectedIndex() const { return selected_; }
  void setSelectedIndex(std::size_t index);
  ViewController* selectedViewController() const;
  void setSelectedViewController(ViewController* controller);
  TabBar& tabBar() { return *bar_; }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void updateTabBarVisibility();
  void loadView() override;

 protected:
  std::vector<ViewController*> childrenForAppearance() const override;
  bool managesChildAppearance() const override { return true; }
  void layoutChildViews() override;

 private:
  void playerTapped(std::size_t index);
  Rect contentFrame() const;

  std::shared_ptr<TabBar> bar_;
  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::size_t selected_ = 0;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
