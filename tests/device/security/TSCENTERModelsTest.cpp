// The security service's models are known to the JSON decoder by name from the start of
// the program, as a runtime knows every class it carries, not only after a first call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"
#include "device/rpc/GWJsonDecoder.h"
#include "device/rpc/GWModelRegistry.h"
#include "platform/foundation/Value.h"

using namespace device;

namespace {

// Decodes a report's answer by class name, as a gateway call naming that return type does.
bool decodesAReportAnswerByName() {
  auto json = platform::Value::fromJSON(R"({"success":true,"sdid":"S-1","token":"T-1","appListVer":"4"})");
  if (!json) return false;
  auto result = GWJsonDecoder::decoder()
                    .decodeWithClassName("@\"TSCENTERDeviceDataReportResult\"", nullptr, *json)
                    .objectAs<TSCENTERDeviceDataReportResult>();
  if (!result || result->sdid != "S-1" || result->token != "T-1" || result->appListVer != "4") return false;
  for (std::string_view name : {TSCENTERDeviceDataReportRequest::kClassName, TSCENTERAppListCmdRequest::kClassName,
                                TSCENTERAppListCmdResult::kClassName, TSCENTERBaseResult::kClassName}) {
    if (!GWModelRegistry::shared().classNamed(name)) return false;
  }
  return true;
}

// The registry is program-wide, so an earlier test's call would hide the fault: the check
// runs in a fresh run of this binary (the "threadsafe" style re-executes it).
TEST(TSCENTERModelsDeathTest, TheDecoderFindsThemBeforeAnyCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(decodesAReportAnswerByName() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
