// Window: the root of a view tree on screen. A window is hidden until shown; showing
// it installs its root view controller's view (loading it) and makes the controller
// appear, hiding it makes the controller disappear. The application lists the live
// windows by level and order and keeps the key window; it does not own them, so a
// window lives as long as its owner keeps it. A window holds the first responder of
// its tree and delivers touches (gesture recognizers first, then the hit view).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class Application;
class GestureRecognizer;
class ViewController;

constexpr double WindowLevelNormal = 0;
constexpr double WindowLevelStatusBar = 1000;
constexpr double WindowLevelAlert = 2000;

class Window : public View {
 public:
  Window();  // the main screen's bounds
  explicit Window(Rect frame);
  ~Window() override;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }

  void setHidden(bool hidden) override;
  bool isKeyWindow() const;
  void makeKeyWindow();
  void makeKeyAndVisible();
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  // The first responder of this window's tree.
  View* firstResponderView() const;
  // Switches the first responder to `view`; false when the current one refuses to go.
  bool makeFirstResponder(View* view);
  void clearFirstResponder(View* view);
  bool isHandingOverFirstResponder() const { return handingOver_; }

  // One touch, as a finger makes it (locations in window coordinates). A touch that
  // begins where nothing is hit is dropped, and so is every touch while a screen slides
  // in or out (Application::isIgnoringInteractionEvents); one under way then ends cancelled.
  void sendEvent(const Touch& touch);
  // Lays the tree out on the next turn of the main queue.
  void scheduleLayout();

 private:
  friend class Application;
  struct Tracking {
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
  };
  void installRootView();
  void setRootAppearance(bool appearing);
  void deliver(Tracking& tracking, const Touch& touch);

  Application* app_ = nullptr;
  std::shared_ptr<ViewController> root_;
  double level_ = WindowLevelNormal;
  std::uint64_t order_ = 0;
  std::weak_ptr<View> firstResponder_;
  bool handingOver_ = false;
  bool layoutScheduled_ = false;
  std::optional<Tracking> tracking_;
};

}  // namespace platform
