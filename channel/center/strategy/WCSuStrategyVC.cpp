/*
 * Sets up a two-page tab by handing the segment pager its titles and its child pages.
 */
#include "channel/center/strategy/WCSuStrategyVC.h"

#include <memory>

#include "channel/center/comment/WCPingVC.h"
#include "channel/center/strategy/WCStrategyVC.h"
#include "platform/ui/Storyboard.h"

namespace channel {

void WCSuStrategyVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuStrategyVC>(); });
}

WCSuStrategyVC::WCSuStrategyVC() : WCSegmentPagerVC(kScene, kTitle, {"攻略", "评论"}) {}

// Children are added in the order of the constructor's titles, articles then comments; change both
// together.
void WCSuStrategyVC::addVcs() {
  addChildViewController(std::make_shared<WCStrategyVC>());
  addChildViewController(std::make_shared<WCPingVC>());
}

}  // namespace channel
