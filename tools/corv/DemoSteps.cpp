#include "tools/corv/DemoSteps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"

namespace corv {

namespace {

std::function<void()> g_waitWatcher;

// A query longer than this is cut: the story names the page, the log keeps the rest.
constexpr std::size_t kShownQueryBytes = 40;

void watchWhileWaiting() {
  if (g_waitWatcher) g_waitWatcher();
}

}  // namespace

void step(const std::string& text) {
  std::printf("[demo] %s\n", text.c_str());
  std::fflush(stdout);
}

bool fail(const std::string& why) {
  step("!! " + why);
  return false;
}

std::string labelText(platform::UIDriver& driver, const std::string& identifier) {
  auto label = driver.find<platform::Label>(platform::Query::identifier(identifier));
  return label->attributedText().string().empty() ? label->text() : label->attributedText().string();
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  platform::RunLoop& loop = platform::mainLoop();
  platform::Clock& clock = platform::currentClock();
  if (!clock.isVirtual()) {
    return loop.runUntil(
        [&] {
          watchWhileWaiting();
          return done();
        },
        platform::seconds(seconds));
  }
  platform::Dispatch& dispatch = platform::Dispatch::current();
  const platform::TimePoint end = clock.now() + platform::seconds(seconds);
  for (;;) {
    // A server that is slow to answer holds the loop here in real time; one that
    // never answers is let go by its request's time-out, a timer like any other.
    loop.pumpUntilIdle(platform::seconds(10));
    watchWhileWaiting();
    if (done()) return true;
    const std::optional<platform::TimePoint> next = dispatch.nextDue();
    if (!next || *next > end) {
      // Nothing falls due in time: the time runs out as it would have.
      loop.advance(std::max(end - clock.now(), platform::Duration::zero()));
      loop.pumpUntilIdle(platform::seconds(10));
      watchWhileWaiting();
      return done();
    }
    loop.advance(std::max(*next - clock.now(), platform::Duration::zero()));
  }
}

void setWaitWatcher(std::function<void()> watcher) { g_waitWatcher = std::move(watcher); }

std::string stateName(platform::ApplicationState state) {
  switch (state) {
    case platform::ApplicationState::Active: return "active";
    case platform::ApplicationState::Inactive: return "inactive";
    case platform::ApplicationState::Background: return "background";
  }
  return "unknown";
}

std::string shortURL(const std::string& url) {
  auto parsed = platform::URL::parse(url);
  if (!parsed || !parsed->host()) return url;
  std::string shown;
  if (parsed->scheme() != "http" && parsed->scheme() != "https") shown = parsed->scheme() + "://";
  shown += *parsed->host();
  if (parsed->port()) shown += ":" + std::to_string(*parsed->port());
  shown += platform::percentDecode(parsed->path()).value_or(parsed->path());
  if (parsed->query() && !parsed->query()->empty()) {
    std::string query;
    // A decoded query may hold a whole JSON text: its line breaks and indents read as one space.
    for (char c : platform::percentDecode(*parsed->query()).value_or(*parsed->query())) {
      const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
      if (!space)
        query += c;
      else if (!query.empty() && query.back() != ' ')
        query += ' ';
    }
    if (query.size() > kShownQueryBytes) {
      std::size_t cut = kShownQueryBytes;
      // Never inside a character: back to the start of the one the limit falls in.
      while (cut > 0 && (static_cast<unsigned char>(query[cut]) & 0xC0) == 0x80) --cut;
      query = query.substr(0, cut) + "…";
    }
    shown += "?" + query;
  }
  return shown;
}

std::string tokenStory(bool obtained) {
  return obtained ? "the security module reported the device's fingerprint to the gateway and obtained a token for it"
                  : "the security module obtained no token from the gateway";
}

}  // namespace corv
