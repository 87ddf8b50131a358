// Test helpers for the channel transport: the build's key table and a servers.plist in a
// test app's bundle, and a reference coder written from the protocol's description (not
// from the client's codec) that plays the server: it reads request bodies with or
// without line breaks and writes replies without them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"
#include "tests/support/TestProcess.h"

namespace chtest {

// Copies resources/WCCodecKeys.plist into the app's bundle; call before the app codes.
void installCodecKeys(const corvtest::TestProcess& app);
// Writes the app's servers.plist (name → URL); call before the app reads it.
void writeServers(const corvtest::TestProcess& app, const platform::Value& entries);

// The UTF-16 codes of the build's 64 keys, read from the resource file.
const std::vector<char16_t>& referenceKeys();

// "x" + (code of each character of `base64` + key i mod 64) joined by "_" + "y", gzipped.
platform::Bytes referenceEncodeText(std::string_view base64);
// A server reply carrying `json`: Base64 in one line.
platform::Bytes referenceReply(std::string_view json);
// The text between the frame characters of a coded body, after gunzip; "" when none.
std::string referenceNumbers(platform::ByteView body);
// The JSON text a coded body carries (Base64 line breaks allowed); "" when it does not decode.
std::string referenceDecode(platform::ByteView body);

}  // namespace chtest
