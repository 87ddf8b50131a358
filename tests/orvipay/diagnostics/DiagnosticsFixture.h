// A host app wired to the simulated mobile gateway for the diagnostics tests: the
// build's configuration, servers.plist naming the gateway and its log endpoint, and
// helpers that read the log directory and wait for uploads to settle.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvipay/diagnostics/MQPTrackManager.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace orvipay;

namespace orvtest {

class DiagnosticsFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  MQPTrackManager& manager() { return MQPTrackManager::shared(); }
  // Names in the log directory, sorted.
  std::vector<std::string> logFiles();
  // The record texts the log endpoint received, in arrival order.
  std::vector<std::string> uploads();
  // Runs the main loop until `count` uploads have arrived and none is under way.
  void settle(std::size_t count);
  // A transaction whose record gets one business track; its file is stored and sent.
  void transactionWithTrack(const std::string& order, const std::string& message);

  EntryTestHost host;
  sim::MobileGatewaySim gateway;
};

}  // namespace orvtest
