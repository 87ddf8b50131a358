/*
 * Checks how decoded server replies become model objects, and how the reply envelope's readers
 * take status, message and data from them. The tests build Values directly, with no network or
 * codec, pass them to a model's factory or a WCReplyEnvelope function, and compare the fields.
 * Much of the input is deliberately of the wrong type or missing, because the readers must then
 * give defaults. The tables keep the conversion rules side by side, and the last test holds the
 * envelope and four models to the same text rule.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "channel/core/model/GameDetail.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/HelpQQAndTel.h"
#include "channel/core/model/LoginOut.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/RegisterResult.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/model/rzResult.h"
#include "channel/login/subaccount/WCSubViewModel.h"
#include "channel/pay/coupons/WCCouponsModel.h"
#include "channel/pay/coupons/WCSuCouponModel.h"

using namespace channel;
using platform::Value;

namespace {

TEST(ResponseModelsTest, ALoginReplyFillsEveryField) {
  Value reply{{"z", 1},        {"b", "player01"}, {"c", "pw"},    {"d", "sig"},  {"e", 1700000000},
              {"x", "登录成功"}, {"sid", "s-9"},    {"rz", "1"},     {"ic", "0"},   {"isck", 2},
              {"frz", "1"},    {"nrz", "3"},      {"lmit", "90"}, {"url", "u"}};
  LoginResult r = LoginResult::responseWithDic(reply);
  EXPECT_EQ(r.code, "1");
  EXPECT_EQ(r.userName, "player01");
  EXPECT_EQ(r.urserPwd, "pw");
  EXPECT_EQ(r.sign, "sig");
  // Numbers are stored as their decimal text, so callers see strings whether the server sent
  // 1700000000 or "1700000000".
  EXPECT_EQ(r.sinceTime, "1700000000");
  EXPECT_EQ(r.mesage, "登录成功");
  EXPECT_EQ(r.sid, "s-9");
  EXPECT_EQ(r.rz, "1");
  EXPECT_EQ(r.isCancel, "0");
  EXPECT_EQ(r.isck, "2");
  EXPECT_TRUE(r.isMustRZ);
  EXPECT_EQ(r.rzStatus, "3");
  EXPECT_EQ(r.lmitTime, "90");

  // Keys the reply lacks leave empty strings and false, so a short failure reply can be read like
  // a full one.
  LoginResult bare = LoginResult::responseWithDic(Value{{"z", 0}});
  EXPECT_EQ(bare.rzStatus, "");
  EXPECT_EQ(bare.mesage, "");
  EXPECT_FALSE(bare.isMustRZ);
  // A reply that did not decode is an empty Value; it must give a blank model too.
  EXPECT_EQ(LoginResult::responseWithDic(Value()).code, "");
}

TEST(ResponseModelsTest, MandatoryRealNameFollowsThePlatformsTruthTest) {
  // Text is judged by its first meaningful character, as NSString's boolValue does: leading
  // spaces, a sign and zeros are skipped, then a digit 1 to 9 or a Y or T means true. So " +007"
  // reaches the 7 and is true, while "0" runs out and is false. Numbers are true when they are not
  // zero.
  struct Case {
    Value frz;
    bool expected;
  } cases[] = {{"0", false}, {"false", false}, {"NO", false}, {"", false},   {Value(), false},
               {0, false},   {"1", true},      {"true", true}, {"YES", true}, {" +007", true},
               {2, true},    {true, true},     {"-1", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoginResult::responseWithDic(Value{{"frz", c.frz}}).isMustRZ, c.expected) << c.frz.description();
    EXPECT_EQ(rzResult::responseWithDic(Value{{"frz", c.frz}}).isMustRZ, c.expected) << c.frz.description();
  }
}

TEST(ResponseModelsTest, EachModelReadsItsOwnKeys) {
  // Registration takes its message from "d", where a login reply has its signature; the "x" entry
  // is there to show that the login reply's message key is not used here.
  RegisterResult reg = RegisterResult::responseWithDic(Value{{"z", 1}, {"b", "u"}, {"c", "p"}, {"d", "注册成功"},
                                                             {"x", "not this"}});
  EXPECT_EQ(reg.code, "1");
  EXPECT_EQ(reg.userName, "u");
  EXPECT_EQ(reg.userPwd, "p");
  EXPECT_EQ(reg.mesage, "注册成功");
  // Nothing in a registration reply feeds these two fields, so they stay empty.
  EXPECT_EQ(reg.sign, "");
  EXPECT_EQ(reg.sinceTime, "");

  rzResult rz = rzResult::responseWithDic(Value{{"z", "1"}, {"b", "认证成功"}, {"nrz", 1}, {"lmit", "60"}});
  EXPECT_EQ(rz.code, "1");
  EXPECT_EQ(rz.mesage, "认证成功");
  EXPECT_EQ(rz.rzStatus, "1");
  EXPECT_EQ(rz.lmitTime, "60");

  LoginOut out = LoginOut::responseWithDic(Value{{"z", 1}, {"b", "bye"}});
  EXPECT_EQ(out.code, "1");
  EXPECT_EQ(out.mesage, "bye");

  // The same nested reply goes to two models. Both read inside "data", and the same letters mean
  // different things to each: "z" is a telephone number to one and an icon address to the other.
  Value nested{{"z", 9}, {"data", Value{{"z", "400-1"}, {"b", "12345"}, {"c", "10"}, {"d", "m"}, {"e", "1"},
                                        {"f", "Game"}}}};
  HelpQQAndTel help = HelpQQAndTel::responseWithDic(nested);
  // Neither the outer "z" of 9 nor the inner one is taken as a status code.
  EXPECT_EQ(help.code, "");
  EXPECT_EQ(help.TEL, "400-1");
  EXPECT_EQ(help.QQ, "12345");
  EXPECT_EQ(help.ttbRate, "10");
  EXPECT_EQ(help.mesage, "m");
  EXPECT_EQ(help.libaoShow, "1");
  GameDetail game = GameDetail::responseWithDic(nested);
  EXPECT_EQ(game.code, "");
  EXPECT_EQ(game.mesage, "");
  EXPECT_EQ(game.iconURL, "400-1");
  EXPECT_EQ(game.desc, "12345");
  EXPECT_EQ(game.downLoadURL, "1");
  EXPECT_EQ(game.gameName, "Game");
  // When "data" is text or an array, looking up a key in it finds nothing, and the fields are left
  // empty.
  EXPECT_EQ(GameDetail::responseWithDic(Value{{"data", "text"}}).gameName, "");
  EXPECT_EQ(HelpQQAndTel::responseWithDic(Value{{"data", Value::array({1})}}).TEL, "");

  // The base model fills nothing from these keys, even though the reply has entries under "z", "x"
  // and "code".
  WCBaseResponse base = WCBaseResponse::responseWithDic(Value{{"z", 1}, {"x", "m"}, {"code", 1}});
  EXPECT_EQ(base.code, "");
  EXPECT_EQ(base.mesage, "");
}

TEST(ResponseModelsTest, TheNoticeStatusIsTheValuesTextForm) {
  GetNotice n = GetNotice::responseWithDic(
      Value{{"code", 1}, {"msg", "ok"}, {"data", Value{{"content", "维护公告"}, {"status", 1}, {"id", 42}}}});
  EXPECT_EQ(n.code, "1");
  EXPECT_EQ(n.mesage, "ok");
  EXPECT_EQ(n.content, "维护公告");
  EXPECT_EQ(n.status, "1");
  EXPECT_EQ(n.noticeId, "42");

  // Unlike the other fields, a missing status becomes "(null)", the text that formatting a nil
  // object gives on Apple platforms. A caller therefore cannot test for an empty string; a status
  // of 0 is still "0".
  struct Case {
    Value reply;
    const char* status;
  } cases[] = {
      {Value{{"code", 1}, {"data", Value{{"content", "c"}}}}, "(null)"},
      {Value{{"code", 1}}, "(null)"},
      {Value{{"code", 1}, {"data", "not an object"}}, "(null)"},
      {Value{{"code", 1}, {"data", Value{{"status", "1"}}}}, "1"},
      {Value{{"code", 1}, {"data", Value{{"status", 0}}}}, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetNotice::responseWithDic(c.reply).status, c.status) << c.reply.toJSON();
  }
  // The content follows the usual rule and is empty when "data" is no object.
  EXPECT_EQ(GetNotice::responseWithDic(Value{{"data", "x"}}).content, "");
}

TEST(ReplyEnvelopeTest, StatusesAreIntegersFromNumbersOrTextAndMissingIsFailure) {
  // Text is read as its leading integer after spaces, so " 1" gives 1 and "abc" gives 0. Missing,
  // null and array values also give 0, which counts as a failure.
  struct Case {
    Value status;
    int expected;
  } cases[] = {{1, 1}, {"1", 1}, {1.0, 1}, {true, 1}, {"-2", -2}, {-2, -2}, {"0", 0},
               {Value(), 0}, {Value::null(), 0}, {"abc", 0}, {" 1", 1}, {Value::array({1}), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.description());
    EXPECT_EQ(WCReplyEnvelope::codedStatus(Value{{"z", c.status}}), c.expected);
    EXPECT_EQ(WCReplyEnvelope::codeStatus(Value{{"code", c.status}}), c.expected);
    EXPECT_EQ(WCReplyEnvelope::formStatus(Value{{"a", c.status}}), c.expected);
    // Success means exactly 1: a status of -2 is not zero but still fails.
    EXPECT_EQ(WCReplyEnvelope::codedSucceeded(Value{{"z", c.status}}), c.expected == 1);
  }
  // A reply that did not decode.
  EXPECT_FALSE(WCReplyEnvelope::codedSucceeded(Value()));
  EXPECT_FALSE(WCReplyEnvelope::codeSucceeded(Value()));
  EXPECT_FALSE(WCReplyEnvelope::formSucceeded(Value()));
  // The status is looked up in the top-level value; an object wrapped in an array is not searched.
  EXPECT_EQ(WCReplyEnvelope::codedStatus(Value::array({Value{{"z", 1}}})), 0);
}

TEST(ReplyEnvelopeTest, MessagesAndDataAreReadWhereTheyAre) {
  Value form{{"a", 1}, {"b", "已领取"}, {"c", Value::array({1, 2})}};
  EXPECT_EQ(WCReplyEnvelope::text(form, WCReplyEnvelope::kFormMessageKey), "已领取");
  EXPECT_EQ(WCReplyEnvelope::formData(form), Value::array({1, 2}));
  Value code{{"code", 0}, {"msg", 501}, {"data", Value{{"k", "v"}}}};
  // A message sent as a number is still shown, as its digits.
  EXPECT_EQ(WCReplyEnvelope::text(code, WCReplyEnvelope::kCodeMessageKey), "501");
  EXPECT_EQ(WCReplyEnvelope::codeData(code)["k"].stringValue(), "v");
  // Zero is a value like any other here and must not be taken for a missing text.
  EXPECT_EQ(WCReplyEnvelope::text(code, "code"), "0");
  // Nothing to show: the caller puts its own message instead.
  EXPECT_FALSE(WCReplyEnvelope::text(Value(), "x"));
  EXPECT_FALSE(WCReplyEnvelope::text(Value{{"x", Value::null()}}, "x"));
  EXPECT_FALSE(WCReplyEnvelope::text(Value{{"x", Value::dictionary()}}, "x"));
  EXPECT_TRUE(WCReplyEnvelope::codeData(Value()).isNone());
}

// Every model and screen reads a reply's texts by one rule; a row per kind of value,
// checked through the reader and through models of each part of the SDK.
TEST(ReplyEnvelopeTest, EveryReaderTakesATextByOneRule) {
  // The optional keeps two outcomes apart: an empty text the server did send, and no usable text
  // at all. Booleans read as "1" and "0", and containers count as no text.
  struct Case {
    const char* name;
    Value reply;
    std::optional<std::string> text;
  } cases[] = {
      {"text", Value{{"k", "星海"}}, "星海"},
      {"empty text", Value{{"k", ""}}, ""},
      {"whole number", Value{{"k", 42}}, "42"},
      {"fraction", Value{{"k", 2.5}}, "2.5"},
      {"true", Value{{"k", true}}, "1"},
      {"false", Value{{"k", false}}, "0"},
      {"null", Value{{"k", Value::null()}}, std::nullopt},
      {"missing", Value{{"other", "x"}}, std::nullopt},
      {"nested dictionary", Value{{"k", Value{{"k", "inner"}}}}, std::nullopt},
      {"nested array", Value{{"k", Value::array({"a"})}}, std::nullopt},
      {"reply not decoded", Value(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Model fields are plain strings, so both outcomes end up as an empty string there.
    const std::string expected = c.text.value_or("");
    EXPECT_EQ(WCReplyEnvelope::text(c.reply, "k"), c.text);
    EXPECT_EQ(WCReplyEnvelope::textOrEmpty(c.reply, "k"), expected);
    // The row's value is taken out and put under the key each model reads; in the rows without "k"
    // this is an empty Value.
    const Value& v = c.reply["k"];
    EXPECT_EQ(LoginResult::responseWithDic(Value{{"b", v}}).userName, expected);
    EXPECT_EQ(WCSubViewModel::mj_objectWithKeyValues(Value{{"nickname", v}}).nickname, expected);
    EXPECT_EQ(WCCouponsModel::initWithDictionary(Value{{"gamename", v}}).gamename, expected);
    EXPECT_EQ(WCSuCouponModel::mj_objectWithKeyValues(Value{{"gamename", v}}).gamename, expected);
  }
}

}  // namespace
