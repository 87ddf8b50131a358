#include "channel/core/ui/CXRWindowManager.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace channel {

namespace {

constexpr const char* kTag = "VorlixSDK";

bool coversScreen(const platform::Window& window) {
  return window.bounds() == platform::Screen::mainScreen().bounds() && !window.isHidden() && window.isOpaque();
}

}  // namespace

std::shared_ptr<platform::Window> CXRWindowManager::topWindow() {
  CORV_ASSERT_MAIN_THREAD();
  auto& app = platform::Application::sharedApplication();
  if (auto key = app.keyWindow(); key && coversScreen(*key)) {
    platform::log(kTag, "keyWindow = " + key->className());
    return key;
  }
  auto windows = app.windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (coversScreen(**it)) return *it;
  platform::log(kTag, "topWindow: no visible full-screen window to show over");
  return nullptr;
}

}  // namespace channel
