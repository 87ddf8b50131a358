/*
 * Keeps one badge and one cover per window and attaches or detaches them on request. Both calls
 * post their work to the main queue, so the process-wide list of entries is used there alone and
 * requests take effect in the order they were posted. Showing finds or makes the window's entry;
 * dismissing detaches the views but leaves the entry for reuse.
 */
#include "orvipay/views/APayWindowLoading.h"

#include <vector>

#include "orvipay/views/APayLoadView.h"
#include "orvipay/views/APayWindowLookup.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Window.h"

namespace orvipay {

namespace {

struct WindowBadge {
  // Weak, so a kept badge does not hold its window alive.
  std::weak_ptr<platform::Window> window;
  std::shared_ptr<platform::View> cover;
  std::shared_ptr<APayLoadView> badge;
};

// The badges hung on windows, as long as their windows live.
struct WindowBadges {
  std::vector<WindowBadge> entries;

  // The returned reference points into the vector and holds only until the next call, which may
  // erase or append entries.
  WindowBadge& forWindow(const std::shared_ptr<platform::Window>& window) {
    std::erase_if(entries, [](const WindowBadge& e) { return e.window.expired(); });
    for (auto& e : entries)
      if (e.window.lock() == window) return e;
    return entries.emplace_back(WindowBadge{window, nullptr, nullptr});
  }
};

}  // namespace

void APayWindowLoading::showLoading(const std::shared_ptr<platform::Window>& targetWindow) {
  platform::mainQueue()->async([targetWindow] {
    auto window = APayWindowLookup::apCurrentWindow(targetWindow);
    if (!window) return;
    auto& entry = platform::Process::current().singleton<WindowBadges>().forWindow(window);
    // Shows are not counted: a second one while the badge is up does nothing, and one dismissal
    // ends both.
    if (entry.badge && entry.badge->superview()) return;
    if (!entry.badge) {
      entry.badge = std::make_shared<APayLoadView>();
      entry.badge->setCenter(window->bounds().center());
    }
    if (!entry.cover) {
      entry.cover = std::make_shared<platform::View>(window->bounds());
      entry.cover->setBackgroundColor(platform::Color::clear());
    }
    // The cover goes on first so that the badge lies above it.
    window->addSubview(entry.cover);
    window->addSubview(entry.badge);
  });
}

void APayWindowLoading::dismissLoading() {
  platform::mainQueue()->async([] {
    // Every window's: the current window may have changed since the badge went up.
    for (auto& entry : platform::Process::current().singleton<WindowBadges>().entries) {
      if (entry.cover) entry.cover->removeFromSuperview();
      if (entry.badge) entry.badge->removeFromSuperview();
    }
  });
}

}  // namespace orvipay
