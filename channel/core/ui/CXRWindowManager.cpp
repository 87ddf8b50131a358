/*
 * Picks a window fit to carry the SDK's views and puts controllers or views on it. Both
 * presentFromTopWindow and addToTopWindow ask topWindow again at each call and keep nothing, so a
 * change of windows between calls is followed. Their bool answers tell the caller whether the
 * content was really placed.
 */
#include "channel/core/ui/CXRWindowManager.h"

#include "channel/core/VorlixLog.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace channel {

namespace {

// All three conditions must hold, and the bounds must match exactly: a window of 300 × 200 on a
// screen of 375 × 667 does not qualify.
bool coversScreen(const platform::Window& window) {
  return window.bounds() == platform::Screen::mainScreen().bounds() && !window.isHidden() && window.isOpaque();
}

}  // namespace

std::shared_ptr<platform::Window> CXRWindowManager::topWindow() {
  CORV_ASSERT_MAIN_THREAD();
  auto& app = platform::Application::sharedApplication();
  // The key window wins over windows in front of it, but only if it passes the same test as the
  // others.
  if (auto key = app.keyWindow(); key && coversScreen(*key)) {
    vorlixLog("keyWindow = " + key->className());
    return key;
  }
  auto windows = app.windows();
  // The list is walked from its end, so the last window that qualifies is taken as the front-most.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (coversScreen(**it)) return *it;
  vorlixLog("topWindow: no visible full-screen window to show over");
  return nullptr;
}

bool CXRWindowManager::presentFromTopWindow(std::shared_ptr<platform::ViewController> controller, bool animated,
                                            std::function<void()> completion) {
  CORV_ASSERT_MAIN_THREAD();
  if (!controller) return false;
  auto window = topWindow();
  // A missing window and a window without a root controller both end in the null branch below.
  auto root = window ? window->rootViewController() : nullptr;
  if (!root) {
    vorlixLog("present " + controller->className() + ": no top window controller to present from");
    return false;
  }
  // The root controller turns a presentation away while it presents another screen
  // (also one still on its way out); the caller must not take the controller for shown.
  const bool alreadyPresented = controller->presentingViewController() != nullptr;
  // The earlier presenter has to be read before this call, because afterwards a controller
  // presented just now and one presented before would look alike.
  root->presentViewController(controller, animated, std::move(completion));
  // A refusal shows in two ways: the controller had a presenter beforehand, or it still has none
  // now.
  if (alreadyPresented || !controller->presentingViewController()) {
    vorlixLog("present " + controller->className() + ": the presentation was refused");
    return false;
  }
  return true;
}

bool CXRWindowManager::addToTopWindow(const std::shared_ptr<platform::View>& view) {
  CORV_ASSERT_MAIN_THREAD();
  // Checked before the window lookup, as the log line below calls a method on the view.
  if (!view) return false;
  auto window = topWindow();
  if (!window) {
    vorlixLog("show " + view->className() + ": no top window to lay it on");
    return false;
  }
  window->addSubview(view);
  return true;
}

}  // namespace channel
