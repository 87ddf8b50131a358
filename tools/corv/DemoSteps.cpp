#include "tools/corv/DemoSteps.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"

namespace corv {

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
  if (!clock.isVirtual()) return loop.runUntil(done, platform::seconds(seconds));
  platform::Dispatch& dispatch = platform::Dispatch::current();
  const platform::TimePoint end = clock.now() + platform::seconds(seconds);
  for (;;) {
    // A server that is slow to answer holds the loop here in real time; one that
    // never answers is let go by its request's time-out, a timer like any other.
    loop.pumpUntilIdle(platform::seconds(2));
    if (done()) return true;
    const std::optional<platform::TimePoint> next = dispatch.nextDue();
    if (!next || *next > end) {
      // Nothing falls due in time: the time runs out as it would have.
      loop.advance(std::max(end - clock.now(), platform::Duration::zero()));
      loop.pumpUntilIdle(platform::seconds(2));
      return done();
    }
    loop.advance(std::max(*next - clock.now(), platform::Duration::zero()));
  }
}

}  // namespace corv
