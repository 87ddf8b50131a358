/*
 * Posts the input bar's text and handles the answer. send raises a flag, takes a copy of the text
 * and posts it; success and transport failure meet in one handler, which lowers the flag before
 * anything else.
 */
#include "channel/center/comment/WCPingSender.h"

#include <string>

#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "platform/dispatch/MainThread.h"

namespace channel {

using platform::Value;

void WCPingSender::send(const std::shared_ptr<platform::ViewController>& page, const std::shared_ptr<WCInputView>& bar,
                        std::optional<std::int64_t> pid) {
  CORV_ASSERT_MAIN_THREAD();
  // Tested before the flag is raised, so a missing page or bar cannot block later posts.
  if (*posting_ || !page || !bar) return;
  *posting_ = true;
  const std::string text = bar->plainText();
  Value parameters = userCenterParameters();
  parameters.set("content", text);
  if (pid) parameters.set("pid", *pid);

  std::weak_ptr<platform::ViewController> weakPage = page;
  std::weak_ptr<WCInputView> weakBar = bar;
  // The flag is shared with the closure, so it can be lowered even after the sender is gone.
  auto answered = [posting = posting_, weakPage, weakBar, text](std::optional<Value> reply) {
    *posting = false;
    auto page = weakPage.lock();
    auto bar = weakBar.lock();
    if (!page || !bar) return;
    CXRMessage::showMessage(reply ? (*reply)["b"].stringValue() : std::string(kServerError), page->view());
    // If "hi" was sent and the bar now holds "hi all", the text stays.
    if (reply && (*reply)["a"].intValue() == 1 && bar->plainText() == text) bar->clearText();
  };
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kCommitPath, parameters, [answered](const Value& reply) { answered(reply); },
      [answered](const platform::HttpError&) { answered(std::nullopt); });
}

}  // namespace channel
