/*
 * Checks the user agent string and the device identifiers that feed it, against a simulated device
 * profile, keychain, defaults and gateway. Most tests put values into one of those stores, call
 * UIDeviceAPEX, and then look at the agent's 24 fields or at what the stores hold afterwards. The
 * stores belong to the running test app, so steps within a test build on each other, and some
 * getters also replace or clear what they find. Building an agent queues security work that has to
 * finish before the app and gateway go away.
 */
#include "orvipay/device/UIDeviceAPEX.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "orvipay/support/PDKeychainBindings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "tests/orvipay/device/SecurityTasks.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TextForms.h"

using namespace orvipay;

namespace {

using platform::DeviceProfile;

// Cuts off the 12-character head and the closing bracket, then splits at each semicolon. Empty
// fields keep their place, so off Wi-Fi fields 22 and 23 are "" and the count is still 24.
std::vector<std::string> fieldsOf(const std::string& agent) {
  const std::string head = "Osp/15.5.7 (";
  EXPECT_TRUE(agent.starts_with(head) && agent.ends_with(")")) << agent;
  return platform::componentsSeparatedByString(agent.substr(head.size(), agent.size() - head.size() - 1), ";");
}

bool fromAlphabet(const std::string& text) { return corvtest::isAllOf(text, "0123456789abcdefghijklmnopqrstuvwxyz"); }

class UIDeviceAPEXTest : public ::testing::Test {
 protected:
  // The user agent asks the security module for its sdid, which reports to the gateway.
  void SetUp() override {
    // The gateway has to be running before its URL is written into the servers file.
    ASSERT_TRUE(gateway.start());
    orvtest::writeServers(app, platform::Value{{"gateway.mgw", gateway.gatewayURL()}});
  }
  // TearDown runs before the members are destroyed, so queued token tasks still find the app and
  // the gateway alive. A task that does not finish in time fails the test.
  void TearDown() override { EXPECT_TRUE(orvtest::settleSecurityTasks()); }

  void setProfile(const std::function<void(DeviceProfile&)>& change) {
    platform::DeviceInfo::current().update(change);
  }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  PDKeychainBindings& keychain() { return PDKeychainBindings::sharedKeychainBindings(); }

  corvtest::TestProcess app;
  sim::MobileGatewaySim gateway;
};

// Fields by their 1-based number in the agent.
struct AgentCase {
  const char* name;
  std::function<void(DeviceProfile&)> profile;
  // Only the fields listed here are compared, so a case names just what its profile change
  // affects.
  std::vector<std::pair<int, std::string>> expected;
};

TEST_F(UIDeviceAPEXTest, UserAgentFieldsFollowTheDeviceProfile) {
  // Field 2 follows the system version: 16.6 and 16.1 give Darwin 14.0.0, 6.1.3 gives 13.0.0 and
  // 5.1 gives 11.0.0. Field 7 prefers Wi-Fi, then a short name for the radio technology, then the
  // raw technology name, and is "unknown" with neither Wi-Fi nor carrier. Separators are removed
  // from names: kept, the semicolon in "Cafe;(5G)" would add a 25th field and move the later ones.
  const std::vector<AgentCase> cases = {
      {"phone on Wi-Fi",
       [](DeviceProfile& p) {
         p.systemVersion = "16.6";
         p.localeIdentifier = "zh_CN";
         p.screen.width = 375;
         p.screen.height = 667;
         p.machine = "iPhone14,2";
         p.wifi = platform::WifiFacts{"Corv-Home", "a4:5e:60:c1:22:3b"};
       },
       {{1, "iOS 16.6"}, {2, "Darwin 14.0.0"}, {3, "zh_CN"}, {4, "http"}, {5, "375*667"}, {6, "16.0"},
        {7, "wifi"}, {8, "-1"}, {9, "-1"}, {10, "1"}, {14, "APPLE"}, {15, "iPhone14,2"},
        {16, "00:00:00:00:00:00"}, {17, "-1"}, {18, "-1"}, {19, "sdk-ios-lite"}, {22, "Corv-Home"},
        {23, "a4:5e:60:c1:22:3b"}}},
      {"iPad on 16.1",
       [](DeviceProfile& p) {
         p.idiom = platform::UserInterfaceIdiom::Pad;
         p.systemVersion = "16.1";
         p.screen.width = 820.4;
         p.screen.height = 1180;
       },
       {{1, "iPad 16.1"}, {2, "Darwin 14.0.0"}, {5, "820*1180"}}},
      {"system 6 off Wi-Fi",
       [](DeviceProfile& p) {
         p.systemVersion = "6.1.3";
         p.wifi.reset();
       },
       {{1, "iOS 6.1.3"}, {2, "Darwin 13.0.0"}, {7, "3g"}, {22, ""}, {23, ""}}},
      {"system 5", [](DeviceProfile& p) { p.systemVersion = "5.1"; }, {{2, "Darwin 11.0.0"}}},
      {"LTE",
       [](DeviceProfile& p) {
         p.wifi.reset();
         p.carrier = platform::CarrierFacts{};
         p.carrier->radioAccessTechnology = "CTRadioAccessTechnologyLTE";
       },
       {{7, "lte"}}},
      {"CDMA EV-DO Rev. A",
       [](DeviceProfile& p) {
         p.wifi.reset();
         p.carrier = platform::CarrierFacts{};
         p.carrier->radioAccessTechnology = "CTRadioAccessTechnologyCDMAEVDORevA";
       },
       {{7, "cdmaeva"}}},
      {"a technology without a short name",
       [](DeviceProfile& p) {
         p.wifi.reset();
         p.carrier = platform::CarrierFacts{};
         p.carrier->radioAccessTechnology = "CTRadioAccessTechnologyNRNSA";
       },
       {{7, "CTRadioAccessTechnologyNRNSA"}}},
      {"no SIM, no Wi-Fi",
       [](DeviceProfile& p) {
         p.wifi.reset();
         p.carrier.reset();
       },
       {{7, "unknown"}}},
      {"an SSID with separators",
       [](DeviceProfile& p) { p.wifi = platform::WifiFacts{"Cafe;(5G)", "(aa;bb)"}; },
       {{7, "wifi"}, {22, "Cafe5G"}, {23, "aabb"}}},
      {"a model name with separators", [](DeviceProfile& p) { p.machine = "iPhone(14;2)"; }, {{15, "iPhone142"}}},
  };
  for (const AgentCase& c : cases) {
    SCOPED_TRACE(c.name);
    setProfile([&](DeviceProfile& p) {
      // Starting from a default profile keeps a case from inheriting changes, such as the Wi-Fi
      // that an earlier case removed.
      p = DeviceProfile{};
      c.profile(p);
    });
    std::vector<std::string> fields = fieldsOf(UIDeviceAPEX::userAgent());
    // Stops here on a wrong count, because the lookups below index the vector without a check.
    ASSERT_EQ(fields.size(), 24u);
    for (const auto& [number, text] : c.expected) EXPECT_EQ(fields[number - 1], text) << "field " << number;
  }
}

TEST_F(UIDeviceAPEXTest, UserAgentCarriesTheKeptIdsAndTheStoredClientKey) {
  defaults().setObject("hk", "orv_paymenttype");
  // The second argument is the client key, which comes back as field 13. The indexes below start
  // at 0, so fields[12] is that field.
  UIDeviceAPEX::saveTid("T-1", "ck12345678");
  ASSERT_TRUE(orvtest::settleSecurityTasks());  // the module now holds the gateway's sdid
  const std::optional<std::string> sdid = ASSSecureSdk::getTokenResult().wkeyid;
  ASSERT_TRUE(sdid && !sdid->empty());
  std::vector<std::string> fields = fieldsOf(UIDeviceAPEX::userAgent());
  ASSERT_EQ(fields.size(), 24u);
  // The 30 characters are split in half: the first 15 fill field 11 and the other 15 fill field
  // 12.
  const std::string udid = UIDeviceAPEX::udid();
  EXPECT_EQ(fields[10], udid.substr(0, 15));
  EXPECT_EQ(fields[11], udid.substr(15));
  EXPECT_EQ(fields[12], "ck12345678");
  EXPECT_EQ(fields[18], "sdk-ios-lite_hk");
  EXPECT_EQ(fields[19], UIDeviceAPEX::virtualImsi());
  EXPECT_EQ(fields[20], UIDeviceAPEX::virtualImei());
  EXPECT_EQ(fields[23], UIDeviceAPEX::getSafeString(*sdid));
}

TEST_F(UIDeviceAPEXTest, IdsAreMadeOnceFromTheAlphabetAndSurviveARelaunch) {
  const std::string udid = UIDeviceAPEX::udid();
  const std::string vimei = UIDeviceAPEX::virtualImei();
  const std::string vimsi = UIDeviceAPEX::virtualImsi();
  EXPECT_EQ(udid.size(), 30u);
  EXPECT_EQ(vimei.size(), 15u);
  EXPECT_EQ(vimsi.size(), 15u);
  EXPECT_TRUE(fromAlphabet(udid) && fromAlphabet(vimei) && fromAlphabet(vimsi));
  EXPECT_EQ(UIDeviceAPEX::imsi(), udid.substr(0, 15));
  EXPECT_EQ(UIDeviceAPEX::imei(), udid.substr(15));
  EXPECT_EQ(keychain().objectForKey("udid"), udid);

  // After the relaunch the getters must find the stored ids; making new ones would change the
  // values.
  app.relaunch();
  EXPECT_EQ(UIDeviceAPEX::udid(), udid);
  EXPECT_EQ(UIDeviceAPEX::virtualImei(), vimei);
  EXPECT_EQ(UIDeviceAPEX::virtualImsi(), vimsi);
}

TEST_F(UIDeviceAPEXTest, AStoredUdidOfTheWrongFormIsReplaced) {
  // Length alone does not decide: the first and last entries both have 36 characters, but only the
  // one with "-" is replaced. The 15-character entry is too short, and 30 characters are kept as
  // they are.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", true},  // 36 characters with "-"
      {"short0123456789", true},
      {"abcdefghijklmnopqrstuvwxyz0123", false},
      {"abcdefghijklmnopqrstuvwxyz0123456789", false},  // longer, without "-", is kept
  };
  for (const auto& [stored, replaced] : cases) {
    SCOPED_TRACE(stored);
    // This works only because udid() looks at the keychain again on each call and does not hold on
    // to the previous case's id.
    keychain().setObject(stored, "udid");
    const std::string udid = UIDeviceAPEX::udid();
    if (replaced) {
      EXPECT_EQ(udid.size(), 30u);
      EXPECT_TRUE(fromAlphabet(udid));
      EXPECT_EQ(keychain().objectForKey("udid"), udid);
      std::vector<std::string> fields = fieldsOf(UIDeviceAPEX::userAgent());
      EXPECT_EQ(fields[10], udid.substr(0, 15));
      EXPECT_EQ(fields[11], udid.substr(15));
    } else {
      EXPECT_EQ(udid, stored);
    }
  }
}

TEST_F(UIDeviceAPEXTest, TerminalIdHoldsOnlyWithItsClientKey) {
  UIDeviceAPEX::saveTid("T-1", "ck12345678");
  EXPECT_EQ(UIDeviceAPEX::tid(), "T-1");
  EXPECT_EQ(UIDeviceAPEX::clientKey(), "ck12345678");

  // Empty values leave what is stored.
  UIDeviceAPEX::saveTid("", std::nullopt);
  EXPECT_EQ(UIDeviceAPEX::tid(), "T-1");

  // A client key too short to belong to a terminal id clears both.
  defaults().setObject("short", "clientKey");
  // Reading the terminal id is what does the clearing, so this call has to come before the two
  // store checks.
  EXPECT_EQ(UIDeviceAPEX::tid(), std::nullopt);
  EXPECT_EQ(keychain().objectForKey("tid"), std::nullopt);
  EXPECT_TRUE(defaults().objectForKey("clientKey").isNone());

  // With no client key stored, the terminal id goes and every client key is fresh.
  keychain().setObject("T-2", "tid");
  EXPECT_EQ(UIDeviceAPEX::tid(), std::nullopt);
  std::set<std::string> keys;
  // Without a stored key, each call makes a new 10-character one and does not save it. With 36
  // possible characters per place, a chance repeat among five is negligible.
  for (int i = 0; i < 5; ++i) {
    std::string key = UIDeviceAPEX::clientKey();
    EXPECT_EQ(key.size(), 10u);
    EXPECT_TRUE(fromAlphabet(key));
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_TRUE(defaults().objectForKey("clientKey").isNone());
}

TEST_F(UIDeviceAPEXTest, SafeFormOfAValue) {
  // Only text passes through, so the number 12 gives "" and not "12". Removing ASCII separators
  // leaves UTF-8 characters whole, since their bytes never equal an ASCII one.
  const std::vector<std::pair<platform::Value, std::string>> cases = {
      {platform::Value("a;b(c)d"), "abcd"},
      {platform::Value(""), ""},
      {platform::Value(), ""},
      {platform::Value(12), ""},
      {platform::Value::dictionary(), ""},
      {platform::Value("中;文"), "中文"},
  };
  for (const auto& [value, safe] : cases) EXPECT_EQ(UIDeviceAPEX::getSafeString(value), safe) << value.description();
}

}  // namespace
