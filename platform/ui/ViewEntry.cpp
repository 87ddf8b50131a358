#include "platform/ui/ViewEntry.h"

#include <atomic>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// How many live processes have a listener: views of a process without one (every
// process but a narrating tool's) then skip the process's singleton lookup.
std::atomic<int> g_listening{0};

struct ViewEntryListeners {
  ViewEntryListener listener;
  ~ViewEntryListeners() {
    if (listener) g_listening.fetch_sub(1);
  }
};

}  // namespace

ViewEntryListener setViewEntryListener(ViewEntryListener listener) {
  CORV_ASSERT_MAIN_THREAD();
  auto& slot = Process::current().singleton<ViewEntryListeners>();
  if (listener && !slot.listener) g_listening.fetch_add(1);
  if (!listener && slot.listener) g_listening.fetch_sub(1);
  ViewEntryListener previous = std::move(slot.listener);
  slot.listener = std::move(listener);
  return previous;
}

void viewDidEnterWindow(View& view) {
  if (g_listening.load(std::memory_order_relaxed) == 0) return;
  // A copy: the listener may replace itself.
  ViewEntryListener listener = Process::current().singleton<ViewEntryListeners>().listener;
  if (listener) listener(view);
}

}  // namespace platform
