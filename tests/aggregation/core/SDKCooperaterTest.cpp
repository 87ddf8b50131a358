/*
 * Drives the cooperater between a fake channel adapter, the verification reply, the plug-ins and
 * the game, and checks what each side hears. Adapter notifications go in through adapterPosts and
 * come out as game notifications with the game's own codes, and plug-ins are told along the way.
 * Login results take a second road: loginVerifyReply is called directly with a server reply and
 * the adapter's login data. The recorders for game notifications, plug-in events and adapter calls
 * gather entries until cleared, so the table loops reset the ones they compare in full.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aggregation/core/SDKCooperater.h"
#include "tests/aggregation/core/FacadeFixture.h"

using aggregation::SDKCooperater;
using aggtest::plugEvents;
using aggtest::plugSelectors;
using platform::Value;

namespace {

using Selectors = std::vector<std::string>;

class SDKCooperaterTest : public aggtest::FacadeFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with this product code and
  // adapter user and may overwrite them.
  SDKCooperaterTest() {
    shared().channelCfg = Value{{"product_code", "P1"}};
    channel->user = "u1";
    channel->nick = "Nick";
    channel->session = "sess";
  }
};

TEST_F(SDKCooperaterTest, ChannelLoginFailuresReachTheGameWithItsCodes) {
  // Known adapter codes are translated, for instance -3 to -2 and -21 to -301. The row with 7
  // shows that a code without a translation falls back to -1.
  struct {
    int channel;
    int game;
  } cases[] = {{-3, -2}, {-4, -10}, {-20, -20}, {-21, -301}, {-22, -302}, {7, -1}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    heard.clear();
    plugEvents().clear();
    adapterPosts(aggregation::kTesselTCLoginNotification, Value{{"error", c.channel}, {"msg", "x"}});
    // The adapter's own message "x" does not get through; the game hears the fixed text "login
    // fail" with the translated code.
    EXPECT_EQ(posted(aggregation::kTesselTPLoginNotification),
              (std::vector<Value>{Value{{"error", c.game}, {"msg", "login fail"}}}));
    EXPECT_EQ(plugSelectors(), Selectors{"loginDone:"});
    // Plug-ins, in contrast to the game, receive the adapter's untranslated code.
    EXPECT_EQ(aggregation::plugValue(plugEvents()[0].args, 1)["error"], Value(c.channel));
    EXPECT_FALSE(shared().isCheckLogining);
  }
}

TEST_F(SDKCooperaterTest, VerifiedLoginStoresTheServerFactsAndTellsTheGame) {
  // The adapter's extInfo carries a user_token that differs from the server's "tok", so the checks
  // below can tell which of the two ends up where.
  Value login{{"error", 0}, {"extInfo", Value{{"user_token", "ext-token"}, {"vip", 3}}}};
  // Both flags start as true so that the first reply has to clear them: a reply without stop
  // fields sets stopCreateRole to false, and a verified login ends the logged-out state.
  shared().stopCreateRole = true;
  shared().isLogout = true;
  struct {
    const char* name;
    Value data;
    bool stopCreateRole;
    std::string stopCreateTime;
  } cases[] = {
      {"no stop fields", Value{{"uid", 1001}, {"user_name", "Nick"}, {"user_token", "tok"}}, false, "0"},
      {"stop fields",
       Value{{"uid", "1001"},
             {"user_name", "Nick"},
             {"user_token", "tok"},
             {"stopCreateRole", 1},
             {"stopCreateTime", "1700000000"}},
       true, "1700000000"},
      {"null stop flag keeps it, empty time is 0",
       Value{{"uid", "1001"},
             {"user_name", "Nick"},
             {"user_token", "tok"},
             {"stopCreateRole", nullptr},
             {"stopCreateTime", ""}},
       true, "0"},
  };
  // The order of the rows matters. stopCreateRole is not reset between them, so the last row's
  // null flag can only read true because the row before it set the flag from 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    channel->calls.clear();
    // Both flags are preset to the opposite of what a verified login leaves, so each row proves
    // that the reply itself clears them.
    shared().isCheckLogining = true;
    shared().lastVerifyRefused = true;
    shared().loginVerifyReply(Value{{"result", true}, {"data", c.data}}, login);
    EXPECT_FALSE(shared().isCheckLogining);
    EXPECT_FALSE(shared().lastVerifyRefused);
    EXPECT_FALSE(shared().isLogout);
    // The stored token is the server's, even though the notification to the game carries
    // "ext-token" from the adapter's extras.
    EXPECT_EQ(shared().lastUserToken, "tok");
    EXPECT_EQ(sdk().userToken(), "tok");
    EXPECT_EQ(shared().stopCreateRole, c.stopCreateRole);
    EXPECT_EQ(shared().stopCreateTime, c.stopCreateTime);
    // The adapter hears id, nick and dictionary in this order. The numeric uid 1001 of the first
    // row reaches it as text, but the dictionary is the server data unchanged.
    EXPECT_EQ(channel->calls, (Selectors{"updateUserId:1001", "updateUserNick:Nick", "updateUserDict:"}));
    EXPECT_EQ(channel->dict, c.data);
    // The adapter's extras come last and win over the SDK's own keys.
    EXPECT_EQ(posted(aggregation::kTesselTPLoginNotification), (std::vector<Value>{Value{{"error", 0},
                                                                                         {"msg", "login success"},
                                                                                         {"uid", "1001"},
                                                                                         {"user_name", "Nick"},
                                                                                         {"user_token", "ext-token"},
                                                                                         {"vip", 3}}}));
    // Plug-in events are not cleared in this loop, so only the latest one is compared.
    EXPECT_EQ(plugSelectors().back(), "checkLoginResult:");
  }
}

TEST_F(SDKCooperaterTest, RefusedOrUnansweredVerificationFailsTheLogin) {
  // Builds the reply of a server that refuses by name. The id is a Value so that rows can give it
  // as a number or as text.
  auto refused = [](Value id) {
    return Value{{"result", false}, {"error", Value{{"id", std::move(id)}, {"message", "refused"}}}};
  };
  // Id 30001 and the non-numeric "banned" leave the adapter logged in, while 1001 logs it out;
  // digits in text count like the number. lastVerifyRefused is true only for replies with an error
  // id, so an absent answer or a bare false result does not count as a refusal.
  struct {
    const char* name;
    Value reply;
    bool adapterLoggedOut;
    bool refusedByName;
  } cases[] = {
      {"disabled channel, number", refused(30001), false, true},
      {"no server answered", Value(), false, false},
      {"disabled channel, text", refused("30001"), false, true},
      {"other refusal", refused(1001), true, true},
      {"a page instead of JSON", Value{{"result", false}}, false, false},
      {"other refusal as text", refused("1001"), true, true},
      {"a refusal with a text id", refused("banned"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    plugEvents().clear();
    channel->calls.clear();
    shared().isCheckLogining = true;
    // lastVerifyRefused is not reset by the loop. Both rows that expect false follow a row that
    // left it true, which shows that an unanswered verification clears it.
    shared().loginVerifyReply(c.reply, Value{{"error", 0}});
    EXPECT_FALSE(shared().isCheckLogining);
    // The game cannot tell the causes apart: each of these failures arrives as -3 with the same
    // text.
    EXPECT_EQ(posted(aggregation::kTesselTPLoginNotification),
              (std::vector<Value>{Value{{"error", -3}, {"msg", "login fail"}}}));
    EXPECT_EQ(channel->calls, c.adapterLoggedOut ? Selectors{"logout"} : Selectors{});
    EXPECT_EQ(shared().lastVerifyRefused, c.refusedByName);
    ASSERT_EQ(plugSelectors(), Selectors{"checkLoginResult:"});
    // An absent reply is handed to plug-ins as an empty dictionary, so they find a dictionary in
    // that place in each of these cases.
    EXPECT_EQ(aggregation::plugValue(plugEvents()[0].args, 1), c.reply.isNone() ? Value::dictionary() : c.reply);
    EXPECT_EQ(shared().lastUserToken, "");
  }
}

// An adapter is told and asked only what it offers, on every road of the verification.
TEST_F(SDKCooperaterTest, AnAdapterIsToldAndAskedOnlyWhatItOffers) {
  shared().channelCfg = Value{{"product_code", "P1"}, {"checkkey", "ck"}};
  // With only login on offer, the calls for id, nick, dictionary and logout seen in the tests
  // above must all stay away.
  channel->offered = {"login"};
  shared().loginVerifyReply(Value{{"result", true}, {"data", Value{{"uid", "1001"}, {"user_token", "tok"}}}},
                            Value{{"error", 0}});
  EXPECT_EQ(channel->calls, Selectors{}) << "no user facts told, no tool bar shown";
  // The game still gets the user id, because it comes from the server reply and does not depend on
  // what the adapter offers.
  EXPECT_EQ(posted(aggregation::kTesselTPLoginNotification).back()["uid"], Value("1001"));

  // Without the adapter's user id there is no local token to build, and a refusal logs
  // out only an adapter that offers logout.
  heard.clear();
  shared().loginVerifyReply(Value{{"result", false}, {"error", Value{{"id", 1001}, {"message", "refused"}}}},
                            Value{{"error", 0}});
  // No server answered here, and with no local token to build the login fails just like the
  // refusal before it.
  shared().loginVerifyReply(Value(), Value{{"error", 0}});
  EXPECT_EQ(channel->calls, Selectors{});
  // The parentheses select the count constructor: two equal notifications, one for each failed
  // reply.
  EXPECT_EQ(posted(aggregation::kTesselTPLoginNotification),
            (std::vector<Value>(2, Value{{"error", -3}, {"msg", "login fail"}})));
}

TEST_F(SDKCooperaterTest, PaymentsReachTheGameWithItsCodes) {
  // Codes -30 and -31 share the game code -400 and differ only in the message, and the unlisted 5
  // is treated like -31. Plug-ins hear of a payment only when it succeeds.
  struct {
    int adapter;
    int game;
    const char* msg;
    bool plugHears;
  } cases[] = {
      {0, 0, "Pay success", true},      {-30, -400, "Pay params error", false}, {-31, -400, "Pay failed", false},
      {-32, -401, "Pay cancel", false}, {5, -400, "Pay failed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    heard.clear();
    plugEvents().clear();
    adapterPosts(aggregation::kTesselTCRechargeResultNotification,
                 Value{{"error", c.adapter}, {"orderId", "o1"}, {"cpOrderId", "cp1"}, {"extra", "dropped"}});
    // The notification is built anew from the two order ids, so the adapter's "extra" entry must
    // not appear in it.
    EXPECT_EQ(posted(aggregation::kTesselTPNotiRecharge),
              (std::vector<Value>{Value{{"error", c.game}, {"msg", c.msg}, {"orderId", "o1"}, {"cpOrderId", "cp1"}}}));
    EXPECT_EQ(plugSelectors(), c.plugHears ? Selectors{"rechargeOver:"} : Selectors{});
  }
}

TEST_F(SDKCooperaterTest, OtherAdapterNotificationsAreRelayed) {
  adapterPosts(aggregation::kTesselTCLogoutNotification, Value{{"error", 0}, {"msg", "logout"}});
  EXPECT_TRUE(shared().isLogout);
  // This payload is translated, not passed on: realResumeGame arrives as resumeGame and the unused
  // key is dropped. The leave and pause payloads below go through unchanged.
  adapterPosts(aggregation::kTesselTCRealAuthNotification,
               Value{{"age", 16}, {"realName", true}, {"realResumeGame", true}, {"unused", 1}});
  adapterPosts(aggregation::kTesselTCLeavedNotification, Value{{"a", 1}});
  adapterPosts(aggregation::kTesselTCPauseDidExitNotification, Value{{"b", 2}});
  // Stops the test when a relay is absent, since the indexed reads below would otherwise run past
  // the end.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].name, aggregation::kTesselTPLogoutNotification);
  EXPECT_EQ(heard[0].userInfo, (Value{{"error", 0}, {"msg", "logout"}}));
  EXPECT_EQ(heard[1].name, aggregation::kTesselTPRealAuthNotification);
  EXPECT_EQ(heard[1].userInfo, (Value{{"age", 16}, {"realName", true}, {"resumeGame", true}}));
  EXPECT_EQ(heard[2].name, aggregation::kTesselTPLeavedNotification);
  EXPECT_EQ(heard[2].userInfo, (Value{{"a", 1}}));
  EXPECT_EQ(heard[3].name, aggregation::kTesselTPPauseOverNotification);
  EXPECT_EQ(heard[3].userInfo, (Value{{"b", 2}}));

  // Observers are registered once per app.
  shared().addPlatformNotifications();
  heard.clear();
  adapterPosts(aggregation::kTesselTCLeavedNotification, Value{{"a", 1}});
  // Had the repeated call above added a second set of observers, this one post would be heard
  // twice.
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
