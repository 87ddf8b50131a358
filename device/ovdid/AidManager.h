// AidManager: decides between the stored aid (kept for one day) and a new request to
// the aid endpoint. One per process; stateless beyond the storage, thread-safe.
#pragma once

#include <memory>
#include <string>

namespace device {

class AidProtocolDelegate;

class AidManager {
 public:
  static AidManager& instance();

  // The aid; "" when any argument is empty. Blocks for up to 5 s when it must ask.
  std::string value(const std::string& appName, const std::string& token, const std::string& ovdid);
  // Does nothing unless every text is non-empty and a delegate is given.
  void requestAid(const std::string& appName, const std::string& token, const std::string& ovdid,
                  const std::shared_ptr<AidProtocolDelegate>& delegate);

  // Whether a time (seconds since 1970) lies fewer than `diffDay` days back; a future time does.
  static bool isUpToDate(double time, int diffDay);
};

}  // namespace device
