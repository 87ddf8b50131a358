/*
 * Fills a segmented pager with four child pages, three made from storyboard scenes and one
 * directly.
 */
#include "channel/center/welfare/WCSuWelfareVC.h"

#include <memory>

#include "channel/center/welfare/WCActivityVC.h"
#include "platform/ui/Storyboard.h"

namespace channel {

void WCSuWelfareVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuWelfareVC>(); });
}

WCSuWelfareVC::WCSuWelfareVC() : WCSegmentPagerVC(kScene, kTitle, {"福利", "活动", "礼包", "开服"}) {}

// The order must match the titles given to the constructor: the second page, WCActivityVC, belongs
// to "活动".
void WCSuWelfareVC::addVcs() {
  addChildViewController(scene("WCWelfareVC"));
  addChildViewController(std::make_shared<WCActivityVC>());
  addChildViewController(scene("WCGiftVC"));
  addChildViewController(scene("WCServerVC"));
}

}  // namespace channel
