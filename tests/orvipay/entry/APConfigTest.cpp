/*
 * Checks how a settings object from the gateway changes three stored defaults. Each test seeds old
 * values, calls APConfig::updateConfig and compares the three entries as one Stored value. The
 * entries react differently to a missing setting: the return page keeps its old value, the
 * interval goes back to "10", and the scheme list is removed. An answer that is no object, or that
 * carries an error, leaves them untouched.
 */
#include "orvipay/entry/APConfig.h"

#include <gtest/gtest.h>

#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestProcess.h"

using namespace orvipay;

namespace {

using platform::Value;
namespace Keys = APayDefaultsKeys;

struct Stored {
  Value tbreturl, interval, schemes;
  bool operator==(const Stored&) const = default;
};

class APConfigTest : public ::testing::Test {
 protected:
  platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  Stored stored() {
    return {defaults().objectForKey(Keys::kTbReturnUrl), defaults().objectForKey(Keys::kFetchConfigInterval),
            defaults().objectForKey(Keys::kLaunchSchemes)};
  }
  // The old values differ from the fallbacks, so kept, reset and removed can be told apart. The
  // cases share one store, hence the call before each.
  void seed() {
    defaults().setObject("https://old.example/return", Keys::kTbReturnUrl);
    defaults().setObject("30", Keys::kFetchConfigInterval);
    defaults().setObject(Value::array({"oldscheme"}), Keys::kLaunchSchemes);
  }

  corvtest::TestProcess app;
};

TEST_F(APConfigTest, WritesEachSettingFromTheGatewaysObject) {
  // Only w1 and w2 survive: the others are no object, have no scheme, or have a number for it.
  const Value kLaunch = Value::array({Value{{"scheme", "w1"}}, "notanobject", Value{{"name", "noscheme"}},
                                      Value{{"scheme", 5}}, Value{{"scheme", "w2"}}});
  struct Case {
    const char* name;
    Value config;
    Stored expected;
  };
  // The interval is stored as text: 60 becomes "60" and "45" stays, while "soon", "-45" and ""
  // give "10". An empty scheme list is stored as such, unlike a missing one.
  const Case cases[] = {
      {"all three", Value{{"tbreturl", "https://new.example/r"}, {"configQueryInterval", 60}, {"launchAppSwitch", kLaunch}},
       {"https://new.example/r", "60", Value::array({"w1", "w2"})}},
      {"none of them", Value::dictionary(), {"https://old.example/return", "10", Value()}},
      {"empty return page and empty scheme list", Value{{"tbreturl", ""}, {"launchAppSwitch", Value::array()}},
       {"https://old.example/return", "10", Value::array()}},
      {"interval as digits text", Value{{"configQueryInterval", "45"}}, {"https://old.example/return", "45", Value()}},
      {"interval of another kind", Value{{"configQueryInterval", "soon"}}, {"https://old.example/return", "10", Value()}},
      {"interval as signed text", Value{{"configQueryInterval", "-45"}}, {"https://old.example/return", "10", Value()}},
      {"interval as empty text", Value{{"configQueryInterval", ""}}, {"https://old.example/return", "10", Value()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed();
    APConfig::updateConfig(c.config);
    EXPECT_EQ(stored(), c.expected);
  }
}

TEST_F(APConfigTest, AFailedFetchOrAnythingButAnObjectChangesNothing) {
  for (const Value& answer : {Value{{"error", Value{{"code", 1000}}}}, Value(), Value("settings"), Value::array()}) {
    seed();
    Stored before = stored();
    APConfig::updateConfig(answer);
    EXPECT_EQ(stored(), before) << answer.description();
  }
}

}  // namespace
