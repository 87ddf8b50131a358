/*
 * Drives the token module through a first report, a relaunch and a report a day later, against the
 * simulated gateway. Each stage compares the result handed to the callback with the device record
 * the gateway holds, and the first also with what was written to storage. The stages build on each
 * other: the relaunch is answered without a new report only because the first stage stored its
 * sdid and token.
 */
#include <gtest/gtest.h>

#include "SecurityGatewayTest.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "device/ovdid/ROZerari.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"

using namespace device;

namespace {

using platform::Value;

class ASSTokenFlowEndToEndTest : public sectest::SecurityGatewayTest {};

TEST_F(ASSTokenFlowEndToEndTest, IdentifierReportTokenStoredAndARelaunchAnswersFromStorage) {
  std::string ovdid = ROZerari::ovdid();
  ASSERT_EQ(ovdid.size(), 24u);
  ASSERT_NE(ovdid, ROZerari::kNoIdentifier);
  EXPECT_EQ(ASSSecureSdk::getOvdid(), ovdid);

  // The payment SDK's way in: queue a task, read the result at once (the state before it).
  ASSSecureSdk::initToken(0, Value{{"tid", ""}, {"userid", ""}}, nullptr);
  ASSTokenResult before = ASSSecureSdk::getTokenResult();
  // Until the gateway has given an sdid, the client's own key stands in as wkeyid and the token
  // stays empty.
  EXPECT_EQ(before.wkeyid, before.clientKey);
  EXPECT_EQ(before.wkeyidToken, "");

  auto first = runTokenTask();
  ASSERT_TRUE(first);
  ASSERT_EQ(reports().size(), 1u);  // the second task found the first one's answer fresh
  auto devices = gateway.security().devices();
  ASSERT_EQ(devices.size(), 1u);
  // Refers into the local copy `devices`, so it keeps the first report's values for the later
  // stages to compare with.
  const sim::SecurityDevice& server = devices[0];
  EXPECT_EQ(first->wkeyid, server.sdid);
  EXPECT_EQ(first->wkeyidToken, server.token);
  EXPECT_EQ(first->clientKey, before.clientKey);
  EXPECT_EQ(server.lastReport["dataMap"]["ID4"], Value(ovdid));
  EXPECT_EQ(server.lastReport["dataMap"]["IC4"], Value(first->clientKey));

  auto stored = ASSStorageAccesser::loadStorageModelFromKeychain();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->sdid, server.sdid);
  EXPECT_EQ(stored->localToken, server.token);
  EXPECT_TRUE(ASSStorageAccesser::loadLastLoginTime());

  app.relaunch();
  ASSTokenResult afterRelaunch = ASSSecureSdk::getTokenResult();
  EXPECT_EQ(afterRelaunch.wkeyid, server.sdid);
  EXPECT_EQ(afterRelaunch.wkeyidToken, server.token);
  EXPECT_EQ(afterRelaunch.clientKey, first->clientKey);
  auto again = runTokenTask();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->wkeyid, server.sdid);
  EXPECT_EQ(again->wkeyidToken, server.token);
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(ROZerari::ovdid(), ovdid);

  // A day later the device reports again and the gateway knows it: same sdid and token.
  platform::mainLoop().advance(platform::seconds(86401));
  // 86401 seconds is one more than a day's 86400, enough for the stored answer to stop counting as
  // fresh.
  auto nextDay = runTokenTask();
  ASSERT_TRUE(nextDay);
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[1].firstParam()["sdid"], Value(server.sdid));
  EXPECT_EQ(nextDay->wkeyid, server.sdid);
  EXPECT_EQ(nextDay->wkeyidToken, server.token);
  EXPECT_EQ(gateway.security().device(server.sdid)->reports, 2);
}

}  // namespace
