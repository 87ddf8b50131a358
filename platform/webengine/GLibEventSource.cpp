#include "platform/webengine/GLibEventSource.h"

#include <glib.h>

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// Ties the source to its process: made with the process's first engine, it ends the
// source when the process's singletons go.
struct Attachment {
  std::shared_ptr<GLibEventSource> source = std::make_shared<GLibEventSource>();
  Attachment() { mainLoop().setEventSource(source); }
  ~Attachment() { source->end(); }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
};

// One pump serves at most this many batches, so a page that keeps GLib busy cannot
// starve the run loop's own work.
constexpr int kBatchesPerPump = 64;

}  // namespace

std::shared_ptr<GLibEventSource> GLibEventSource::attach() { return Process::current().singleton<Attachment>().source; }

void GLibEventSource::pump() {
  if (ended_) return;
  ++depth_;
  for (int i = 0; i < kBatchesPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  --depth_;
  if (depth_ > 0 || ended_) return;
  // Callbacks may add or remove callbacks: run over a copy, skipping the removed.
  auto callbacks = afterPump_;
  for (auto& callback : callbacks) {
    bool live =
        std::any_of(afterPump_.begin(), afterPump_.end(), [&](const auto& c) { return c.first == callback.first; });
    if (live && !ended_) callback.second();
  }
}

void GLibEventSource::wait(Duration limit) {
  if (ended_) return;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
  if (ms <= 0) return pump();
  // The limit is an event of the context too; it ends the blocking iteration at the
  // latest, as does wake() or any event of the engine.
  GSource* timeout = g_timeout_source_new(static_cast<guint>(ms));
  g_source_set_callback(
      timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
  g_source_attach(timeout, nullptr);
  g_main_context_iteration(nullptr, TRUE);
  g_source_destroy(timeout);
  g_source_unref(timeout);
}

void GLibEventSource::wake() { g_main_context_wakeup(nullptr); }

void GLibEventSource::end() {
  ended_ = true;
  afterPump_.clear();
}

GLibEventSource::Token GLibEventSource::addAfterPump(std::function<void()> fn) {
  Token token = next_++;
  if (!ended_) afterPump_.emplace_back(token, std::move(fn));
  return token;
}

void GLibEventSource::removeAfterPump(Token token) {
  std::erase_if(afterPump_, [&](const auto& c) { return c.first == token; });
}

}  // namespace platform
