// APayWindowLoading: a loading badge hung on the current window itself (see
// APayWindowLookup), with a clear cover under it. Unlike APayLoadView's, the badge
// and cover are kept on dismissal and put back by the next show on that window;
// dismissal takes them off whichever window they were shown on. The calls may come
// from any thread; the work is posted to the main queue.
#pragma once

#include <memory>

namespace platform {
class Window;
}  // namespace platform

namespace orvipay {

class APayWindowLoading {
 public:
  static void showLoading(const std::shared_ptr<platform::Window>& targetWindow = nullptr);
  static void dismissLoading();
};

}  // namespace orvipay
