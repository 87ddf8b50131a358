// AidProtocolDelegate: what the asynchronous aid request tells its caller. The first
// event arrives on the requesting thread, the rest on the main queue. The request holds
// its delegate until the last event (any event but kRequestSent), so a caller need not.
#pragma once

#include <string>

namespace device {

class AidProtocolDelegate {
 public:
  static constexpr int kRequestSent = 1000;      // with the stored (old) aid
  static constexpr int kAidAvailable = 1001;     // a fresh stored aid, or the aid a reply gave
  static constexpr int kRequestFailed = 1002;    // with the old aid
  static constexpr int kRequestNotStarted = 1003;  // with the old aid

  virtual ~AidProtocolDelegate() = default;
  virtual void onAidEventChanged(int event, const std::string& aid) = 0;
};

}  // namespace device
