// Test helpers for the payment SDK: the build's bundle configuration copied into a
// test app, its servers.plist, and the simulated gateway's private key.
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "tests/support/TestProcess.h"

namespace orvtest {

// Copies resources/orvipay.plist into the app's bundle; call before the app reads it.
void installBuildConfig(const corvtest::TestProcess& app);
// Copies the SDK bundle's bridge script (VuvazuZOD.bundle/bridge.js) into the app's bundle.
void installBridgeScript(const corvtest::TestProcess& app);
// Writes the app's servers.plist (name → URL); call before the app reads it.
void writeServers(const corvtest::TestProcess& app, const platform::Value& entries);
// The PEM private key matching the build's public key, held by the simulated gateway.
std::string gatewayPrivateKeyPem();

}  // namespace orvtest
