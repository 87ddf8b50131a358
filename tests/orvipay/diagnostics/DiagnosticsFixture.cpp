/*
 * Points the host app at a simulated gateway and gives tests the means to run a transaction and
 * watch its log record travel from disk to the log endpoint. A test normally calls
 * transactionWithTrack, which does not wait, then settle, and only then reads uploads or logFiles.
 */
#include "tests/orvipay/diagnostics/DiagnosticsFixture.h"

#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileManager.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

using namespace orvipay;

namespace orvtest {

void DiagnosticsFixture::SetUp() {
  ASSERT_TRUE(gateway.start());
  installBuildConfig(host.app);
  writeServers(host.app, platform::Value{{"orvipay.mgw", gateway.gatewayURL()},
                                         {"orvipay.sdklog", gateway.logURL()},
                                         {"gateway.mgw", gateway.gatewayURL()}});
}

// A directory that cannot be read, for instance because nothing was logged yet, counts as empty.
std::vector<std::string> DiagnosticsFixture::logFiles() {
  return platform::FileManager::defaultManager().contentsOfDirectoryAtPath(MQPTrackUtil::trackCachePath()).valueOr(
      std::vector<std::string>{});
}

std::vector<std::string> DiagnosticsFixture::uploads() {
  std::vector<std::string> texts;
  for (const sim::CashierCall& call : gateway.cashier().calls(sim::CashierKind::Log)) texts.push_back(call.params);
  return texts;
}

// An upload can reach the gateway before the manager drops its task, so both conditions are
// needed. Extra uploads also satisfy the count.
void DiagnosticsFixture::settle(std::size_t count) {
  bool settled = platform::mainLoop().runUntil(
      [&] { return gateway.cashier().calls(sim::CashierKind::Log).size() >= count && manager().uploadTasks().empty(); },
      platform::seconds(20));
  EXPECT_TRUE(settled) << "uploads: " << gateway.cashier().calls(sim::CashierKind::Log).size() << " of " << count;
}

void DiagnosticsFixture::transactionWithTrack(const std::string& order, const std::string& message) {
  manager().transactionWillStart(order);
  manager().onTrackBizError(message, "");
  manager().transactionDidFinish();
}

}  // namespace orvtest
