// Test helpers for the channel SDK's configuration: property lists and channel files
// written into a test app's bundle before the app reads them.
#pragma once

#include <string_view>

#include "platform/foundation/Value.h"
#include "tests/support/TestProcess.h"

namespace wctest {

// The URL scheme the test game registers, under which the wallet app returns to it.
constexpr const char* kGameScheme = "VorlixOrviPayScheme2001";

// Writes `contents` as the bundle's "WC.plist".
void writeWCPlist(const corvtest::TestProcess& app, const platform::Value& contents);
// Writes the bundle's Info.plist.
void writeInfoPlist(const corvtest::TestProcess& app, const platform::Value& contents);
// Puts an empty file named `channel` into the bundle folder "WCAppInfo/Channel".
void addChannelFile(const corvtest::TestProcess& app, std::string_view channel);

}  // namespace wctest
