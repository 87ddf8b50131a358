// The game's application delegate in the channel SDK's tests: every URL the
// application is opened with goes to the channel SDK, as a game hands them on.
#pragma once

#include <string>

#include "channel/core/VorlixSDK.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"

namespace wctest {

class GameURLDelegate : public platform::ApplicationDelegate {
 public:
  bool openURL(platform::Application& app, const std::string& url, const platform::Value& options) override {
    channel::VorlixSDK::application_openURL_options(app, url, options);
    return true;
  }
};

}  // namespace wctest
