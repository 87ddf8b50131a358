// The channel adapter's payloads, records, orientation conversions and fixed answers:
// what the aggregation core reads off each notification, what the role record makes of
// missing or numeric values, and how the configuration's switches become orientations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aggregation/channel/TesselChanneLoginNotifyInfo.h"
#include "aggregation/channel/TesselChannel.h"
#include "aggregation/channel/TesselChannelCooperater.h"
#include "aggregation/channel/TesselChannelRechargeNotiInfo.h"
#include "aggregation/channel/TesselRoleInfo.h"
#include "aggregation/channel/TesselchannelInitNotifyInfo.h"
#include "aggregation/core/Extend.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/aggregation/channel/AdapterFixture.h"
#include "tests/support/TestProcess.h"

using aggregation::TesselChannel;
using aggregation::TesselChannelCooperater;
using aggregation::TesselchannelInitNotifyInfo;
using aggregation::TesselChanneLoginNotifyInfo;
using aggregation::TesselChannelRechargeNotiInfo;
using aggregation::TesselRoleInfo;
using platform::InterfaceOrientation;
using platform::Value;

namespace {

// The name labels a case in failure output and stays empty in the payloads built by the helpers;
// only the notification and the dictionary are compared.
struct Payload {
  const char* name;
  std::string notification;
  Value userInfo;
};

// The nickname is filled in on purpose: none of the expected dictionaries holds it, so a payload
// that began to send it would fail the comparison.
Payload login(std::string uid, std::string sessionId) {
  TesselChanneLoginNotifyInfo p = TesselChanneLoginNotifyInfo::info();
  p.uid = std::move(uid);
  p.userNick = "nick-not-sent";
  p.sessionId = std::move(sessionId);
  return {"", p.getNotifyName(), p.getNotifyDic()};
}

// An empty order id and a missing one are different here. The default "" is sent as an empty
// "cpOrderId", while std::nullopt leaves the key out of the dictionary.
Payload recharge(std::int64_t state, std::optional<std::string> cpOrderId = "") {
  TesselChannelRechargeNotiInfo p = TesselChannelRechargeNotiInfo::info();
  p.state = state;
  p.cpOrderID = std::move(cpOrderId);
  return {"", p.getNotifyName(), p.getNotifyDic()};
}

TEST(TesselChannelPayloads, GiveTheCoreTheNamesAndKeysItReads) {
  TesselchannelInitNotifyInfo failedInit = TesselchannelInitNotifyInfo::info();
  failedInit.state = 0;
  // The logout record is given a uid as well, yet the expected dictionary has only the error and
  // the message: a logout does not tell the core which user left.
  TesselChanneLoginNotifyInfo logout = TesselChanneLoginNotifyInfo::zhuxiaoInfo();
  logout.uid = "u-1";
  // Empty values are treated differently by the two kinds of payload: a login drops an empty
  // userId or sessionId, while a recharge keeps its empty order ids as keys. The error is 0 for
  // success, -1 for a failed init, -32 for a cancelled payment and -31 for a failed one.
  const Payload cases[] = {
      {"init success", TesselchannelInitNotifyInfo::kNotificationName,
       Value{{"error", 0}, {"msg", "channel init success"}}},
      {"init failure", failedInit.getNotifyName(), Value{{"error", -1}, {"msg", "channel init fail"}}},
      {"login", TesselChanneLoginNotifyInfo::kLoginNotificationName,
       Value{{"error", 0}, {"msg", "login success"}, {"userId", "u-1"}, {"sessionId", "s-1"}}},
      {"login with empty ids", TesselChanneLoginNotifyInfo::kLoginNotificationName,
       Value{{"error", 0}, {"msg", "login success"}}},
      {"login with an empty sign", TesselChanneLoginNotifyInfo::kLoginNotificationName,
       Value{{"error", 0}, {"msg", "login success"}, {"userId", "u-1"}}},
      {"logout", "kTesselTCLogoutNotification", Value{{"error", 0}, {"msg", "logout"}}},
      {"paid", TesselChannelRechargeNotiInfo::kNotificationName,
       Value{{"error", 0}, {"msg", "recharge message"}, {"orderId", ""}, {"cpOrderId", ""}, {"sdkOrderId", ""}}},
      {"cancelled", TesselChannelRechargeNotiInfo::kNotificationName,
       Value{{"error", -32}, {"msg", "recharge message"}, {"orderId", ""}, {"cpOrderId", ""}, {"sdkOrderId", ""}}},
      {"failed, no game order id", TesselChannelRechargeNotiInfo::kNotificationName,
       Value{{"error", -31}, {"msg", "recharge message"}, {"orderId", ""}, {"sdkOrderId", ""}}},
  };
  // Row i here is compared with row i of the expected cases, so a new case has to go into both
  // arrays at the same position.
  const Payload built[] = {
      {"", TesselchannelInitNotifyInfo::successInfo().getNotifyName(),
       TesselchannelInitNotifyInfo::successInfo().getNotifyDic()},
      {"", failedInit.getNotifyName(), failedInit.getNotifyDic()},
      login("u-1", "s-1"),
      login("", ""),
      login("u-1", ""),
      {"", logout.getNotifyName(), logout.getNotifyDic()},
      recharge(TesselChannelRechargeNotiInfo::kStatePaid),
      recharge(TesselChannelRechargeNotiInfo::kStateCancelled),
      recharge(TesselChannelRechargeNotiInfo::kStateFailed, std::nullopt),
  };
  // Catches a row added to one array only; it cannot notice two rows that have changed places.
  static_assert(std::size(cases) == std::size(built));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(built[i].notification, cases[i].notification);
    EXPECT_EQ(built[i].userInfo, cases[i].userInfo) << built[i].userInfo.toJSON();
  }
  EXPECT_EQ(TesselchannelInitNotifyInfo::info().message, "init message");
}

// A missing or null value becomes "0" for the fight power and the creation time but "" for the
// party and the profession. Text that was given passes unchanged, so an empty string stays empty
// in all four and does not turn into "0". Numbers become their plain text: 12345 gives "12345" and
// 2.5 gives "2.5".
TEST(TesselRoleInfo, NormalisesMissingAndNumericValuesOfItsFourLooseFields) {
  struct Case {
    const char* name;
    Value given;
    const char* fightPowerAndCreatTime;
    const char* partyAndProfession;
  } cases[] = {
      {"none", Value(), "0", ""},
      {"null", Value::null(), "0", ""},
      {"number", Value(12345), "12345", "12345"},
      {"decimal", Value(2.5), "2.5", "2.5"},
      {"text", Value("战神"), "战神", "战神"},
      {"empty text", Value(""), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TesselRoleInfo role;
    role.setFightPower(c.given);
    role.setRoleCreatTime(c.given);
    role.setPartyName(c.given);
    role.setProfession(c.given);
    EXPECT_EQ(role.fightPower(), c.fightPowerAndCreatTime);
    EXPECT_EQ(role.roleCreatTime(), c.fightPowerAndCreatTime);
    EXPECT_EQ(role.partyName(), c.partyAndProfession);
    EXPECT_EQ(role.profession(), c.partyAndProfession);
  }
  // The normalising happens when a value is set, not when it is read, so a role whose setters were
  // not called still answers std::nullopt rather than "0".
  TesselRoleInfo untouched;
  EXPECT_EQ(untouched.fightPower(), std::nullopt) << "only a setter normalises";
  EXPECT_EQ(untouched.gameRoleName, std::nullopt);
}

// Each switch set to "1" adds one bit: portrait 2, upside down 4, home right 8, home left 16.
// Portrait with home left is therefore 2 + 16 = 18. All four present and "0" is the special case
// that allows everything, 2 + 4 + 8 + 16 = 30, but it needs all four keys: with one missing the
// mask is 0. When a mask is reduced to one orientation, landscape wins over portrait (18 gives
// LandscapeRight), portrait wins over upside down (6 gives Portrait), and an empty mask falls back
// to LandscapeRight.
TEST(TesselChannelCooperater, TurnsTheOrientationSwitchesIntoAMaskAndAMaskIntoOneOrientation) {
  struct Case {
    const char* name;
    Value config;
    unsigned mask;
    InterfaceOrientation orientation;
    std::size_t count;
  } cases[] = {
      {"all four off: every orientation",
       Value{{"orientationPotrait", "0"},
             {"orientationPotraitDown", "0"},
             {"orientationHomeLeft", "0"},
             {"orientationHomeRight", "0"}},
       30, InterfaceOrientation::LandscapeRight, 4},
      {"only home left",
       Value{{"orientationPotrait", "0"},
             {"orientationPotraitDown", "0"},
             {"orientationHomeLeft", "1"},
             {"orientationHomeRight", "0"}},
       16, InterfaceOrientation::LandscapeRight, 1},
      {"portrait and upside down",
       Value{{"orientationPotrait", "1"},
             {"orientationPotraitDown", "1"},
             {"orientationHomeLeft", "0"},
             {"orientationHomeRight", "0"}},
       6, InterfaceOrientation::Portrait, 2},
      {"only upside down",
       Value{{"orientationPotrait", "0"},
             {"orientationPotraitDown", "1"},
             {"orientationHomeLeft", "0"},
             {"orientationHomeRight", "0"}},
       4, InterfaceOrientation::PortraitUpsideDown, 1},
      {"home right, the rest missing", Value{{"orientationHomeRight", "1"}}, 8, InterfaceOrientation::LandscapeRight,
       1},
      {"three off, one missing: no mask at all",
       Value{{"orientationPotrait", "0"}, {"orientationPotraitDown", "0"}, {"orientationHomeLeft", "0"}}, 0,
       InterfaceOrientation::LandscapeRight, 0},
      {"no configuration", Value(), 0, InterfaceOrientation::LandscapeRight, 0},
      {"numbers count by their text", Value{{"orientationPotrait", 1}, {"orientationHomeLeft", 1}}, 18,
       InterfaceOrientation::LandscapeRight, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other two functions are fed the mask computed here, not the expected one, so a wrong
    // mask can show up as failures in all three checks.
    const unsigned mask = TesselChannelCooperater::intValueToInterfaceOrientationMask(c.config);
    EXPECT_EQ(mask, c.mask);
    EXPECT_EQ(TesselChannelCooperater::interfaceOrientationMaskToInterfaceOrientation(mask), c.orientation);
    EXPECT_EQ(TesselChannelCooperater::countOfUIinterfaceOrientationMask(mask), c.count);
  }
}

TEST(TesselChannelCooperater, CopiesTheUserBeforePostingAndIgnoresAnUnknownState) {
  corvtest::TestProcess app;
  TesselChannelCooperater& cooperater = TesselChannelCooperater::defaultCooperater();
  // Both dictionaries start out as empty dictionaries, not as null values.
  EXPECT_EQ(cooperater.userDict, Value::dictionary());
  EXPECT_EQ(cooperater.payDict, Value::dictionary());
  std::vector<std::string> seen;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Only the adapter's own posts: the core relays them to the game under other names.
  platform::NotificationObservation observation(center, center.addObserver("", [&](const platform::Notification& n) {
    if (n.name.rfind("kTesselTC", 0) != 0) return;
    // The line is put together during the post, from the cooperater's own fields. It can only show
    // the new user if the fields were stored before the notification went out, which is what the
    // core relies on when it asks the adapter from its handler.
    seen.push_back(n.name + " " + cooperater.userId.value_or("(none)") + " " + (cooperater.isLogin ? "in" : "out"));
  }));

  TesselChanneLoginNotifyInfo odd = TesselChanneLoginNotifyInfo::info();
  // With a state it does not know, loginStateChange neither stores the uid nor posts. The second
  // half is proved further down, where the list of posts holds just the login and the logout.
  odd.state = 7;
  odd.uid = "u-7";
  cooperater.loginStateChange(odd);
  EXPECT_EQ(cooperater.userId, std::nullopt);

  TesselChanneLoginNotifyInfo in = TesselChanneLoginNotifyInfo::info();
  in.uid = "u-1";
  in.userNick = "n-1";
  in.sessionId = "s-1";
  cooperater.loginStateChange(in);
  EXPECT_EQ(cooperater.userNick, "n-1");
  EXPECT_EQ(cooperater.sessionId, "s-1");
  cooperater.loginStateChange(TesselChanneLoginNotifyInfo::zhuxiaoInfo());
  // The two spaces in the logout line enclose an empty user id. After a logout the id is "", not
  // std::nullopt, which would have been printed as "(none)".
  EXPECT_EQ(seen, (std::vector<std::string>{"kTesselTCLoginNotification u-1 in", "kTesselTCLogoutNotification  out"}));
  EXPECT_EQ(cooperater.userNick, "");

  // Stores the same user and sets the login flag but stays silent, so the number of posts is still
  // the two from before.
  cooperater.updateLoginInfo(in);
  EXPECT_TRUE(cooperater.isLogin);
  EXPECT_EQ(cooperater.userId, "u-1");
  EXPECT_EQ(seen.size(), 2u) << "updateLoginInfo posts nothing";
}

TEST(TesselChannel, IsTheProgramsRegisteredAdapterAndOffersWhatItImplements) {
  corvtest::TestProcess app;
  std::shared_ptr<aggregation::TesselChannelProtocol> found = aggregation::TesselChannelProtocol::defaultChannel();
  ASSERT_TRUE(found);
  // Compares the pointers: the adapter found through the protocol's registry and the one from the
  // class itself have to be the same object, since both are used to reach the same user.
  EXPECT_EQ(found, TesselChannel::defaultChannel()) << "one adapter per process";
  EXPECT_EQ(found->channelName(), "Pexa_iOS");
  EXPECT_EQ(found->channelVersion(), "3.2");
  EXPECT_EQ(found->frameworkVersion(), "v1");
  // Joining the three strings tests them in one go: the result is empty only if each of them is.
  EXPECT_EQ(found->appId() + found->appKey() + found->appName(), "");
  EXPECT_EQ(found->loginCheckLevel(), 1);
  for (const char* offered :
       {"login", "logout", "isLogined:", "userId", "userNick", "sessionId", "realNameInfo",
        "updateUserDict:", "updatePayDict:", "updateRoleInfoWith:isCreate:", "buyOrderId:productInfo:roleInfo:",
        "initWithDictionary:application:didFinishLaunchingWithOptions:", "openURL:application:options:",
        "openURL:sourceApplication:application:annotation:", "application:supportedInterfaceOrientationsForWindow:"})
    EXPECT_TRUE(found->respondsToSelector(offered)) << offered;
  // These optional calls are not offered, so a caller that asks respondsToSelector first can tell
  // them apart from the implemented ones above.
  for (const char* missing : {"showToolBar:", "hideToolBar", "enterUserCenter", "getPaayParams", "cpsChannelId",
                              "realAuth", "pause", "callSDKShare:", "userExtInfo", "defaultChannel"})
    EXPECT_FALSE(found->respondsToSelector(missing)) << missing;

  EXPECT_EQ(found->userId(), std::nullopt) << "none before the first login report";
  // An update replaces the whole dictionary instead of merging into it: after the second call the
  // "tesselonly" entry of the first is gone.
  found->updateUserDict(Value{{"uid", "u-1"}, {"tesselonly", true}});
  found->updateUserDict(Value{{"uid", "u-2"}});
  EXPECT_EQ(TesselChannelCooperater::defaultCooperater().userDict, (Value{{"uid", "u-2"}})) << "emptied first";
  found->updatePayDict(Value{{"order_id", "T-1"}});
  EXPECT_EQ(TesselChannelCooperater::defaultCooperater().payDict, (Value{{"order_id", "T-1"}}));
  found->updateUserId(Value("u-9"));
  // Only non-empty text is taken as a user id. An empty string, a number, a missing value and null
  // leave "u-9" in place; the number is not turned into text, unlike in the role record.
  for (const Value& ignored : {Value(""), Value(42), Value(), Value::null()}) found->updateUserId(ignored);
  EXPECT_EQ(found->userId(), "u-9");

  // Pairs are split at "&" and then at "=", and the last piece becomes the value. "b=2=3"
  // therefore gives "3" for b, and "c", which has no "=", is both key and value.
  EXPECT_EQ(TesselChannel::defaultChannel()->praramsDicFromAtEqualStr("a=1&b=2=3&c"),
            (Value{{"a", "1"}, {"b", "3"}, {"c", "c"}}));
}

// The bytes of `text` under DES-ECB with the key "qelbarvi", made with the openssl command line.
const platform::Bytes kOpensslSealed = {0xd2, 0xc7, 0x06, 0xe3, 0xd7, 0x20, 0x3f, 0x36, 0xfc, 0x52, 0x36, 0xe8,
                                        0x61, 0xce, 0x2e, 0x1b, 0xb1, 0x2c, 0x84, 0x56, 0xa7, 0x36, 0x90, 0x84};

void writeFileBytes(const std::filesystem::path& path, const platform::Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // bytes are in the file before the adapter reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The configuration file as the packaging writes it: a keyed archive, encrypted.
platform::Bytes sealedConfig(const Value& settings) {
  auto archive = platform::KeyedArchive::archive(settings);
  EXPECT_TRUE(archive.ok());
  // The key has nine characters although DES takes eight bytes; the ninth plays no part in the
  // cipher.
  std::optional<platform::Bytes> sealed = aggregation::Extend::des128Encryptt(*archive, "qelbarvix");
  EXPECT_TRUE(sealed);
  // If sealing failed, the expectation above has already recorded it, and the caller gets an empty
  // file body instead of reading an empty optional.
  return sealed.value_or(platform::Bytes{});
}

// The code is taken from the first source that can be read. A file that can be read but has no
// "channel_type" gives no value at all, while a missing, damaged or empty file gives the default
// 977. Only the damaged and the empty one log a failure, because a missing file is a normal state.
TEST(TesselChannel, TakesItsChannelCodeFromItsStartThenFromTheConfigurationFileThenDefaultsTo977) {
  corvtest::TestProcess app;
  const std::filesystem::path file = app.bundleDir() / "tesselChannel.cfg";
  auto adapter = TesselChannel::defaultChannel();
  TesselChannelCooperater& cooperater = TesselChannelCooperater::defaultCooperater();

  // The cases share one file path, so each carries a function that removes or rewrites the file
  // just before its own read; otherwise a case would meet what the previous one left there.
  struct Case {
    const char* name;
    Value started;  // the configuration of the adapter's start
    std::function<void()> file;
    Value code;
    bool failureLogged;  // once for the read, and only when there is a file that gives nothing
  } cases[] = {
      {"nothing anywhere", Value(), [&] { std::filesystem::remove(file); }, Value("977"), false},
      {"the start's configuration", Value{{"channel_type", "301"}}, [&] { std::filesystem::remove(file); },
       Value("301"), false},
      {"a plain file without the marks getConfigValue wants", Value(),
       [&] {
         adaptertest::writePlist(file, Value{{"channel_type", "501"}, {"checkkey", "k"}});
       },
       Value("501"), false},
      {"the start's configuration lacks it: the file's", Value{{"product_code", "p"}},
       [&] {
         adaptertest::writePlist(file, Value{{"channel_type", "502"}});
       },
       Value("502"), false},
      {"a file without it: none", Value::dictionary(),
       [&] {
         adaptertest::writePlist(file, Value{{"x", "1"}});
       },
       Value(), false},
      {"an encrypted file", Value(),
       [&] {
         writeFileBytes(file, sealedConfig(Value{{"channel_type", "702"}}));
       },
       Value("702"), false},
      {"a damaged file", Value(),
       [&] {
         // Eight bytes are one whole DES block, so the length alone does not rule the file out; it
         // is its content that gives no configuration.
         writeFileBytes(file, platform::Bytes{1, 2, 3, 4, 5, 6, 7, 8});
       },
       Value("977"), true},
      {"an empty plain dictionary", Value(), [&] { adaptertest::writePlist(file, Value::dictionary()); }, Value("977"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly on the shared cooperater instead of through a start, so a case can stand for an
    // adapter that was never started or was started without the entry.
    cooperater.channelCfgDic = c.started;
    c.file();
    // A new capture for each case, opened after the file has been prepared, so only messages of
    // this one read are counted.
    platform::LogCapture log;
    EXPECT_EQ(adapter->channelCode(), c.code);
    std::size_t failures = 0;
    for (const platform::LogLine& line : log.lines())
      failures += line.tag == "TSLog:" && line.message == "参数配置文件读取失败";
    EXPECT_EQ(failures, c.failureLogged ? 1u : 0u);
  }
  EXPECT_TRUE(adapter->respondsToSelector("channelCode"));
}

// The sealed bytes were made with the eight-character key and are opened here with the
// nine-character one, which works only if the extra character is dropped. The plain text has 16
// characters, two full blocks, so the padding fills a third block and the sealed form has 24
// bytes.
TEST(TesselChannel, DecryptsTheConfigurationWithTheFirstEightBytesOfItsKey) {
  corvtest::TestProcess app;
  auto adapter = TesselChannel::defaultChannel();
  std::optional<platform::Bytes> plain = adapter->DES128DecryptData(kOpensslSealed, "qelbarvix");
  ASSERT_TRUE(plain);
  EXPECT_EQ(platform::toString(*plain), "channel_type=702");
  EXPECT_EQ(adapter->DES128DecryptData(kOpensslSealed, "wrongkey"), std::nullopt) << "the padding does not check out";
  // Three bytes cannot be a DES-ECB result, whose length is a multiple of eight. The answer is
  // std::nullopt, the same as for a wrong key, so a caller cannot tell the two apart.
  EXPECT_EQ(adapter->DES128DecryptData(platform::Bytes{1, 2, 3}, "qelbarvix"), std::nullopt) << "not whole blocks";

  adaptertest::writePlist(app.bundleDir() / "tesselChannel.cfg", Value{{"channel_type", "501"}});
  // A plain property list is returned as it stands, so the configuration need not be encrypted for
  // findConfigDict to read it.
  EXPECT_EQ(adapter->findConfigDict(), (Value{{"channel_type", "501"}}));
  EXPECT_TRUE(adapter->respondsToSelector("findConfigDict"));
  EXPECT_TRUE(adapter->respondsToSelector("DES128DecryptData:withKey:"));
}

}  // namespace
