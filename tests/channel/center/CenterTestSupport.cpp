/*
 * Puts the player and the server list in place before any window exists, then drives the helper
 * button through the window's touch events and the main loop's clock. SetUp must run before login,
 * which wires the shared button to the fixture's vectors and starts its timer. From there advance
 * makes ticks fall due, and the reports and failures they cause pile up for the test to read. A
 * drag or tap settles the driver before returning; a bare touch does not.
 */
#include "tests/channel/center/CenterTestSupport.h"

#include <algorithm>
#include <fstream>

#include "channel/core/ShareVale.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PropertyList.h"

namespace centertest {

void CenterTest::SetUp() {
  auto plist = platform::PropertyList::write(platform::Value{{"channel.api", kApiBase}},
                                             platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // later code can read it.
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
  auto& share = channel::ShareVale::sharedInstance();
  share.setUserName("player1");
  share.setGameID("1001");
  share.setAppID("7");
  share.setChanelid("ch01");
  share.setLoginStyle(channel::ShareVale::kLoginStyleLoggedIn);
  window = std::make_shared<platform::Window>();
  root = std::make_shared<platform::ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
}

void CenterTest::advance(double seconds) { platform::mainLoop().advance(platform::seconds(seconds)); }

std::shared_ptr<channel::CXRHelperBtn> CenterTest::login() {
  button = channel::CXRHelperBtn::shared();
  if (!button) return nullptr;
  if (!channel::ShareVale::sharedInstance().isHideSuspend()) channel::CXRHelperBtn::show();
  // This callback and the report below capture the fixture, while the button is a shared instance:
  // neither may be called once the fixture is gone.
  button->setFailedBlock([this](const std::string& message, const std::string& code) {
    failures.emplace_back(message, code);
  });
  channel::LoginResult result;
  result.userName = "player1";
  button->setLoginData(result);
  button->setOnlineTimeReport([this](std::function<void(const std::string&)> gameOver) {
    reports.push_back(std::move(gameOver));
  });
  button->startTimer();
  // The first tick is posted to the pool at once: let it run before any advance fires
  // the next one, which could otherwise overtake it on another worker.
  EXPECT_TRUE(platform::mainLoop().pumpUntilIdle());
  return button;
}

void CenterTest::touch(platform::TouchPhase phase, platform::Point at, platform::Point previous) {
  platform::Touch t;
  t.windowLocation = at;
  t.previousWindowLocation = previous;
  t.phase = phase;
  window->sendEvent(t);
}

void CenterTest::drag(platform::Point from, platform::Point to, bool cancel) {
  touch(platform::TouchPhase::Began, from, from);
  // One point left and one down: a drag from (100, 200) passes (99, 201) first. Each move carries
  // the position of the event before it, so the steps join up without a jump.
  platform::Point armed{from.x - 1, from.y + 1};
  touch(platform::TouchPhase::Moved, armed, from);
  touch(platform::TouchPhase::Moved, to, armed);
  touch(cancel ? platform::TouchPhase::Cancelled : platform::TouchPhase::Ended, to, to);
  driver.settle();
}

void CenterTest::tap(platform::Point at) {
  touch(platform::TouchPhase::Began, at, at);
  touch(platform::TouchPhase::Ended, at, at);
  driver.settle();
}

platform::Point CenterTest::visibleButtonPoint() const {
  // The part of the button inside the screen, whichever edge it rests at.
  platform::Rect f = button->frame();
  // A button centred at x = -5 gives 10, and one centred at 395 in a 390-wide window gives 380.
  // The clamp needs a window at least 20 points wide and high, or its bounds cross.
  double x = std::clamp(f.origin.x + f.size.width / 2, 10.0, button->keyWindowWidth() - 10);
  double y = std::clamp(f.origin.y + f.size.height / 2, 10.0, button->keyWindowHeight() - 10);
  return {x, y};
}

}  // namespace centertest
