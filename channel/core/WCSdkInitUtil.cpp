/*
 * Runs the launch sequence and keeps its one lasting result, the update address. The SDK-info
 * reply stores that address, and updateRequired and showAlterView work from it or after it, both
 * here and at later login attempts.
 */
#include "channel/core/WCSdkInitUtil.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/WCUpdateView.h"
#include "channel/core/doGetSdkInfo.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/net/URLCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace channel {

namespace {}  // namespace

WCSdkInitUtil::WCSdkInitUtil(platform::Process&) {}

WCSdkInitUtil& WCSdkInitUtil::sharedInstance() { return platform::Process::current().singleton<WCSdkInitUtil>(); }

// Text that is not a URL counts as no update, so a malformed reply does not block logins.
bool WCSdkInitUtil::updateRequired() const { return updateUrl_ && NSStringURLEncode::isURL(*updateUrl_); }

void WCSdkInitUtil::initDidFinishLaunchingWithOptions() {
  CORV_ASSERT_MAIN_THREAD();
  // The cache is installed before the request below goes out, so it is already the shared one by
  // then.
  platform::URLCache::setSharedURLCache(std::make_shared<platform::URLCache>(kMemoryCapacity, kDiskCapacity, kDiskPath));
  doGetSdkInfo(
      [](const platform::Value& data) {
        WCSdkInitUtil& util = WCSdkInitUtil::sharedInstance();
        const platform::Value& url = data["url"];
        // A reply without a text "url" clears an address kept earlier. The address must be stored
        // before updateRequired is asked, as that reads it.
        util.setUpdateUrl(url.isString() ? std::optional<std::string>(url.stringValue()) : std::nullopt);
        if (util.updateRequired()) util.showAlterView();
      },
      [](const std::string& message) { vorlixLog("errorStr = " + message); });
}

void WCSdkInitUtil::showAlterView() {
  CORV_ASSERT_MAIN_THREAD();
  auto view = WCUpdateView::fromNib();
  if (!view) return;
  auto window = platform::Application::sharedApplication().keyWindow();
  if (!window) {
    vorlixLog("no key window for the update view; it is not shown");
    return;
  }
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  // On a 320 by 568 screen the centre is (160, 284), so the 280 by 160 view spans x 20 to 300 and
  // y 204 to 364.
  view->setCenter(platform::Point{screen.size.width / 2, screen.size.height / 2});
  window->addSubview(view);
}

}  // namespace channel
